/*
 * Loads a base pool's text under a size limit and derives a pool name from its path. Reading
 * failures become an engine::EngineError, while decoding goes through the engine to UTF-8 and then
 * to a QString.
 */
#include "files/pool_file.h"

#include <string>
#include <string_view>

#include <QFileInfo>

#include <engine/error.h>
#include <engine/text.h>

#include "files/file_io.h"

namespace qingshu {

QString read_pool_file(const QString& path) {
  const FileBytes file = read_file_bytes(path, kMaxPoolFileBytes);
  if (!file.ok()) {
    throw engine::EngineError(read_problem_text(file, path, kMaxPoolFileBytes).toStdString());
  }
  return decode_pool_text(file.bytes);
}

QString pool_name_from_file(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  // Leading dots belong to the name, as in ".txt".
  qsizetype start = 0;
  while (start < file.size() && file[start] == QLatin1Char('.')) ++start;
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  // For ".a.txt" start is 1 and dot is 2, giving ".a"; without a dot lastIndexOf gives -1 and the
  // name stays whole.
  return dot > start ? file.left(dot) : file;
}

QString decode_pool_text(const QByteArray& bytes) {
  const std::string text = engine::decode_text(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace qingshu
