#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;

namespace qingshu {

/// Splits text into lines at every line-break character; a final break adds no empty line.
QStringList help_lines(const QString& text);
/// Renders the manual's Markdown subset (headings 1-3, tables, inline code) into `area`.
void fill_help(QTextEdit* area, const QString& text);

}  // namespace qingshu
