#include "files/pool_file.h"

#include <cstring>

#include <QByteArrayView>
#include <QFileInfo>
#include <QStringDecoder>

#include <engine/error.h>

#include "files/file_io.h"

namespace qingshu {
namespace {

// Length of the valid UTF-8 sequence at `p`, or 0 when none starts there.
int utf8_sequence_length(const unsigned char* p, qsizetype left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (int k = 2; k < length; ++k) {
    if (p[k] < 0x80 || p[k] > 0xBF) return 0;
  }
  return length;
}

QString utf8_dropping_invalid(const QByteArray& bytes) {
  if (QByteArrayView(bytes).isValidUtf8()) return QString::fromUtf8(bytes);
  QByteArray clean(bytes.size(), Qt::Uninitialized);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  qsizetype kept = 0;
  for (qsizetype i = 0; i < size;) {
    qsizetype ascii = i;
    while (ascii < size && p[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      std::memcpy(clean.data() + kept, p + i, static_cast<std::size_t>(ascii - i));
      kept += ascii - i;
      i = ascii;
      continue;
    }
    const int length = utf8_sequence_length(p + i, size - i);
    if (length == 0) {
      ++i;
      continue;
    }
    std::memcpy(clean.data() + kept, p + i, static_cast<std::size_t>(length));
    kept += length;
    i += length;
  }
  clean.truncate(kept);
  return QString::fromUtf8(clean);
}

QString utf16(const QByteArray& bytes, QStringDecoder::Encoding encoding) {
  // The byte-order mark goes; an odd last byte or a lone surrogate becomes nothing.
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
  text.remove(QChar::ReplacementCharacter);
  return text;
}

}  // namespace

QString read_pool_file(const QString& path) {
  const QString shown = shown_path(path);
  const FileBytes file = read_file_bytes(path, kMaxPoolFileBytes);
  QString reason;
  switch (file.problem) {
    case ReadProblem::none:
      return decode_pool_text(file.bytes);
    case ReadProblem::directory:
      reason = QStringLiteral("%1 是一个文件夹").arg(shown);
      break;
    case ReadProblem::not_regular:
      reason = QStringLiteral("%1 不是普通文件").arg(shown);
      break;
    case ReadProblem::too_large:
      reason = QStringLiteral("%1 超过 256 MB").arg(shown);
      break;
    case ReadProblem::missing:
      reason = QStringLiteral("%1（找不到文件）").arg(shown);
      break;
    case ReadProblem::open_failed:
    case ReadProblem::read_failed:
      reason = QStringLiteral("%1（%2）").arg(shown, file.system_reason);
      break;
  }
  throw engine::EngineError(reason.toStdString());
}

QString pool_name_from_file(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  // Leading dots belong to the name, as in ".txt".
  qsizetype start = 0;
  while (start < file.size() && file[start] == QLatin1Char('.')) ++start;
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot > start ? file.left(dot) : file;
}

QString decode_pool_text(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return utf16(bytes, QStringDecoder::Utf16LE);
  if (bytes.startsWith("\xFE\xFF")) return utf16(bytes, QStringDecoder::Utf16BE);
  if (bytes.startsWith("\xEF\xBB\xBF")) return utf8_dropping_invalid(bytes.sliced(3));
  return utf8_dropping_invalid(bytes);
}

}  // namespace qingshu
