#pragma once

#include <QString>

class QTextEdit;

namespace qingshu {

/// Renders the manual's Markdown subset (headings 1-3, tables, inline code) into `area`.
void fill_help(QTextEdit* area, const QString& text);

}  // namespace qingshu
