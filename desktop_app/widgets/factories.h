#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include <engine/schema.h>

class QAbstractItemModel;
class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QColor;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace qingshu {

class WrapBar;

// The controls of the window, made one way everywhere: each with its object name and a
// name a screen reader can announce.

/// The check boxes of an option grid: each option's value text and its box, in option order.
using OptionBoxes = std::vector<std::pair<QString, QCheckBox*>>;

/// A caption beside an entry, named `name` when given. Its text is what a screen reader
/// reads, also after the text changes.
QLabel* caption_label(QWidget* parent, const QString& text, const QString& name = {});
/// A caption added to `bar`, as high as `level_with` (an entry beside it) so that their
/// texts sit level, with `gap` pixels after it.
QLabel* bar_caption(WrapBar* bar, const QString& text, const QWidget* level_with, int gap);
/// A label whose text reports a state: a screen reader reads the text, and `description`
/// says what it reports.
QLabel* live_label(QWidget* parent, const QString& text, const QString& name,
                   const QString& description);
/// A label in the hint colour, wrapped at `wrap` px (0: not wrapped).
QLabel* hint_label(QWidget* parent, const QString& text, int wrap);
/// Sets the colour of a label's text.
void set_text_color(QLabel* label, const QColor& color);

/// An entry holding `text`, `chars` average characters wide (0: no fixed width), named and
/// announced as `accessible`.
QLineEdit* make_entry(QWidget* parent, const QString& name, const QString& accessible,
                      int chars = 0, const QString& text = {});
/// A read-only drop-down `chars` average characters wide; it takes the wheel only when focused.
QComboBox* tab_combo(QWidget* parent, const QString& id, const QString& caption, int chars);
/// Widens a combo box made by tab_combo, once its items are in, so that the longest shows whole.
void fit_to_items(QComboBox* combo);

/// A check box with its caption as accessible name.
QCheckBox* make_check(QWidget* parent, const QString& caption, const QString& name, bool on);
/// A radio button with its caption as accessible name, added to `group` under `id` when given.
QRadioButton* make_radio(QWidget* parent, const QString& caption, const QString& name,
                         QButtonGroup* group = nullptr, int id = -1);
/// A grid of option check boxes, named name_prefix + value, added to the stack of `parent`.
OptionBoxes check_grid(QWidget* parent, const std::vector<engine::SchemaOption>& options,
                       bool default_on, int columns = 8, const QString& name_prefix = {});
/// The "全选" / "全不选" / "反选" row over `boxes`; buttons are named name_prefix +
/// all/none/invert.
void tool_row(QWidget* parent, const OptionBoxes& boxes, const QString& name_prefix = {});

/// A push button 2 × chars + 2 average characters wide; style "primary" makes it bold.
QPushButton* action_button(QWidget* parent, const QString& caption, std::function<void()> command,
                           const QString& style = {});
/// An action_button for `action`: its text, a click triggers it, and it is enabled and
/// shown while the action is.
QPushButton* command_button(QWidget* parent, QAction* action, const QString& name,
                            const QString& style = {});
/// A row at the foot of `layout` with a "关闭" button at its right; the caller connects it.
QPushButton* close_button_row(QWidget* parent, QBoxLayout* layout, const QString& name);

/// A read-only table of whole rows whose rows all have one height, so that views of ten
/// thousand rows neither measure every row nor wrap cells; columns `widths_in_chars` wide.
QTableView* row_table(QWidget* parent, const QString& id, const QString& caption,
                      QAbstractItemModel* model, const std::vector<int>& widths_in_chars);
/// A scrolled text area `lines` lines high in the number font.
QPlainTextEdit* number_area(QWidget* parent, const QString& id, const QString& caption, int lines,
                            bool read_only);
/// A text area that wraps at its width, in `font`; Tab moves the focus on.
QPlainTextEdit* text_area(QWidget* parent, const QString& name, const QString& caption,
                          const QFont& font);
/// Replaces a text area's whole text and leaves it read-only.
void set_read_only_text(QPlainTextEdit* area, const QString& text);

}  // namespace qingshu
