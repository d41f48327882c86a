#pragma once

#include <vector>

#include <QString>

class QAbstractItemModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QWidget;

namespace qingshu {

class WrapBar;

// Small builders shared by the tabs after the condition pages.

/// An entry `chars` average characters wide, with its object and accessible names.
QLineEdit* tab_entry(QWidget* parent, const QString& id, const QString& caption, int chars,
                     const QString& text = {});
/// A read-only drop-down `chars` average characters wide; it takes the wheel only when focused.
QComboBox* tab_combo(QWidget* parent, const QString& id, const QString& caption, int chars);
/// Widens a combo box made by tab_combo, once its items are in, so that the longest shows whole.
void fit_to_items(QComboBox* combo);
/// A plain caption beside an entry; a screen reader reads its text.
QLabel* caption_label(QWidget* parent, const QString& text);
/// A caption added to `bar`, `height` high so that its text sits level with the entries
/// beside it, with `gap` pixels after it.
QLabel* bar_caption(WrapBar* bar, const QString& text, int height, int gap);
/// A read-only table of whole rows whose rows all have one height, so that views of ten
/// thousand rows neither measure every row nor wrap cells; columns `widths_in_chars` wide.
QTableView* row_table(QWidget* parent, const QString& id, const QString& caption,
                      QAbstractItemModel* model, const std::vector<int>& widths_in_chars);
/// A scrolled text area `lines` lines high in the number font.
QPlainTextEdit* number_area(QWidget* parent, const QString& id, const QString& caption, int lines,
                            bool read_only);

}  // namespace qingshu
