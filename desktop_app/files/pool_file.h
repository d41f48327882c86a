#pragma once

#include <QByteArray>
#include <QString>

namespace qingshu {

/// The largest pool file that is read, in bytes.
inline constexpr qint64 kMaxPoolFileBytes = qint64{256} * 1024 * 1024;

/// Reads a base-pool text file: UTF-16 with a byte-order mark, or else UTF-8 with every
/// invalid byte dropped. Throws engine::EngineError with the reason that follows
/// "无法读取大底文件：".
QString read_pool_file(const QString& path);

/// The pool name a file gives: its name without the last extension ("a.b.txt" gives
/// "a.b"; ".txt" stays whole).
QString pool_name_from_file(const QString& path);

/// The bytes of a text file as text: UTF-16 LE or BE when they start with its byte-order
/// mark, else UTF-8 (a byte-order mark skipped) with every invalid byte dropped.
QString decode_pool_text(const QByteArray& bytes);

}  // namespace qingshu
