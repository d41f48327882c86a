#pragma once

#include <string>

#include <QString>

namespace qingshu {

/// The engine's UTF-8 text as a QString.
inline QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace qingshu
