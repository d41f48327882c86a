/*
 * Turns the manual's text into formatted blocks of a QTextEdit. The text is split into lines, and
 * each line loses its backquotes, is rewritten if it is a table row, is matched against the
 * heading markers and is then inserted as one block. Table alignment rows are dropped, and a line
 * that matches no marker is inserted in the plain format.
 */
#include "help/fill_help.h"

#include <algorithm>
#include <optional>

#include <QScrollBar>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "base/app_info.h"

namespace qingshu {
namespace {

struct HeadingStyle {
  QString marker;
  int level;
  int point_size;
  int space_above;
  int space_below;
};

// Each marker ends in a blank, so at most one fits a line whatever their order: "## A" does not
// start with "# ", and "#A" stays plain text.
const HeadingStyle kHeadings[] = {
    {QStringLiteral("### "), 3, 11, 8, 2},
    {QStringLiteral("## "), 2, 13, 12, 4},
    {QStringLiteral("# "), 1, 16, 0, 8},
};

bool is_line_break(char16_t c) {
  switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// An empty cell does not count as alignment, so a table row with only empty cells is kept as a
// line.
bool is_alignment_cell(const QString& cell) {
  if (cell.isEmpty()) return false;
  for (QChar c : cell) {
    if (c != u'-' && c != u':' && c != u' ') return false;
  }
  return true;
}

// A table row as its cells joined by four blanks; nothing for an alignment row.
std::optional<QString> table_line(const QString& line) {
  // The outer bars go first, or they would yield empty cells at both ends: "| a | b |" becomes "a"
  // and "b", joined as "a    b".
  QString row = line.trimmed();
  qsizetype first = 0;
  qsizetype last = row.size();
  while (first < last && row[first] == u'|') ++first;
  while (last > first && row[last - 1] == u'|') --last;
  QStringList cells = row.mid(first, last - first).split(u'|');
  for (QString& cell : cells) cell = cell.trimmed();
  if (std::all_of(cells.cbegin(), cells.cend(), is_alignment_cell)) return std::nullopt;
  return cells.join(QStringLiteral("    "));
}

// Lines end at every line-break character; a final break adds no empty line.
QStringList help_lines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (!is_line_break(c)) continue;
    lines.append(text.mid(start, i - start));
    // A carriage return followed by a line feed is one break; without the skip it would add an
    // empty line.
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Only a non-empty rest is a line: "a\nb" gives two lines, "a\n" gives one.
  if (start < n) lines.append(text.mid(start));
  return lines;
}

}  // namespace

void fill_help(QTextEdit* area, const QString& text) {
  area->setReadOnly(false);
  area->clear();

  QTextCursor cursor(area->document());
  // Grouping the insertions into one edit block spares the document an update after each line.
  cursor.beginEditBlock();
  const QTextBlockFormat plain_block;
  const QTextCharFormat plain_chars;
  for (QString line : help_lines(text)) {
    // Done before the tests below, so a line that begins with a backquote can still be a table row
    // or a heading.
    line.remove(u'`');
    if (line.startsWith(u'|')) {
      const auto row = table_line(line);
      if (!row) continue;
      line = *row;
    }
    QTextBlockFormat block = plain_block;
    QTextCharFormat chars = plain_chars;
    for (const HeadingStyle& style : kHeadings) {
      if (!line.startsWith(style.marker)) continue;
      line = line.mid(style.marker.size());
      block.setHeadingLevel(style.level);
      block.setTopMargin(style.space_above);
      block.setBottomMargin(style.space_below);
      chars.setFont(ui_font(style.point_size, true), QTextCharFormat::FontPropertiesAll);
      break;
    }
    // Every line ends with its own break, so a heading's spacing covers its block only.
    cursor.setBlockFormat(block);
    cursor.insertText(line, chars);
    cursor.insertBlock(plain_block, plain_chars);
  }
  cursor.endEditBlock();

  area->setReadOnly(true);
  area->moveCursor(QTextCursor::Start);
  area->verticalScrollBar()->setValue(0);
}

}  // namespace qingshu
