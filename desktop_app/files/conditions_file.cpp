#include "files/conditions_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "window/app_info.h"
#include "engine/error.h"
#include "engine/json_io.h"

namespace qingshu {
namespace {

using engine::json;

std::string scalar_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_one_line(const json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += scalar_text(json(key));
      out += ": ";
      append_one_line(member, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ", ";
      first = false;
      append_one_line(element, out);
    }
    out += ']';
  } else {
    out += scalar_text(value);
  }
}

[[noreturn]] void fail(const QString& reason) { throw engine::EngineError(reason.toStdString()); }

QString shown_path(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

std::string conditions_file_text(const json& payload, bool crlf) {
  const std::string text = payload.dump(2, ' ', false, json::error_handler_t::replace);
  if (!crlf) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string session_file_text(const json& payload) {
  json wrapper = json::object();
  wrapper["shrink"] = payload;
  std::string out;
  append_one_line(wrapper, out);
  return out;
}

bool write_file_atomic(const QString& path, const std::string& bytes, QString* error) {
  QSaveFile file(path);
  auto failed = [&] {
    if (error != nullptr) {
      *error = QStringLiteral("写不进文件 %1（%2）。").arg(shown_path(path), file.errorString());
    }
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return failed();
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size) return failed();
  // commit() flushes the buffered bytes but does not look at the outcome: on a full disk
  // it would put a cut-off file in place of the old one.
  if (!file.flush()) return failed();
  if (!file.commit()) return failed();
  return true;
}

json read_json_file(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) fail(QStringLiteral("找不到文件 %1。").arg(shown_path(path)));
  if (info.isDir()) fail(QStringLiteral("%1 是文件夹，不是文件。").arg(shown_path(path)));
  if (!info.isFile()) fail(QStringLiteral("%1 不是普通文件。").arg(shown_path(path)));
  const QString too_large =
      QStringLiteral("文件 %1 超过 %2 MB，不是本软件的条件文件。")
          .arg(shown_path(path))
          .arg(MAX_JSON_FILE_BYTES / (1024 * 1024));
  if (info.size() > MAX_JSON_FILE_BYTES) fail(too_large);

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(QStringLiteral("打不开文件 %1（%2）。").arg(shown_path(path), file.errorString()));
  }
  // Reading one byte past the limit catches files that grew after the size check.
  const QByteArray bytes = file.read(MAX_JSON_FILE_BYTES + 1);
  if (file.error() != QFileDevice::NoError) {
    fail(QStringLiteral("读不完文件 %1（%2）。").arg(shown_path(path), file.errorString()));
  }
  if (bytes.size() > MAX_JSON_FILE_BYTES) fail(too_large);

  if (bytes.startsWith("\xEF\xBB\xBF")) {
    fail(QStringLiteral("文件以字节顺序标记（BOM）开头，不是本软件的条件文件格式。"));
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) fail(QStringLiteral("文件不是有效的 UTF-8 文本。"));
  if (decoded.trimmed().isEmpty()) fail(QStringLiteral("文件是空的，不是有效的 JSON。"));
  return engine::parse_json(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void write_session(const json& payload) {
  // A missing or read-only data folder must not spoil a shrink that succeeded.
  write_file_atomic(session_path(), session_file_text(payload), nullptr);
}

}  // namespace qingshu
