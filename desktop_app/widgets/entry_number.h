#pragma once

#include <QString>

namespace qingshu {

/// Reads a whole-number entry: the empty text gives `fallback`; any other text
/// must be a decimal integer, optionally signed and surrounded by white space
/// (full-width digits count). Throws engine::EngineError naming the entry and the text.
long long read_entry_number(const QString& text, long long fallback, const QString& entry_name);

}  // namespace qingshu
