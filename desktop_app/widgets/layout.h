#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QString>

#include <engine/schema.h>

class QBoxLayout;
class QCheckBox;
class QColor;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qingshu {

/// The option variables of a grid: each option's value text and its check box, in option order.
using OptionVars = std::vector<std::pair<QString, QCheckBox*>>;

/// One "average character" of `widget`'s font for widths given in characters: the width of "0".
int char_width(const QWidget* widget);

/// Puts `widget` into a row: a WrapBar's `add`, else after its predecessors with `gap` px each
/// side.
QWidget* inline_widget(QWidget* parent, QWidget* widget, int gap = 4);

/// A push button 2 × chars + 2 average characters wide; style "primary" makes it bold.
QPushButton* action_button(QWidget* parent, const QString& caption, std::function<void()> command,
                           const QString& style = {});

/// A vertically scrolling area filling `parent`; returns the container for the content.
QWidget* scrollable(QWidget* parent);

/// Whole wheel units a rotation of `delta` makes on its own: trunc(−delta / 120), positive is
/// down. The scrolling areas carry what is left over to the next event (WheelSteps).
int wheel_units(int delta);
/// Pixels one wheel unit scrolls in a view `visible_height` high: a tenth of it, at least 1.
int wheel_unit_pixels(int visible_height);

/// The "全选" / "全不选" / "反选" row over `vars`; buttons are named name_prefix + all/none/invert.
void tool_row(QWidget* parent, const OptionVars& vars, const QString& name_prefix = {});

/// Columns of an option grid: by the longest label and whether it fills half a row.
int check_columns(const std::vector<engine::SchemaOption>& options, bool half);

/// A grid of option check boxes, named name_prefix + value; returns the option variables.
OptionVars check_grid(QWidget* parent, const std::vector<engine::SchemaOption>& options,
                      bool default_on, int columns = 8, const QString& name_prefix = {});

/// The vertical stack of `parent`, made on first use: editors pile up in it top to bottom.
QVBoxLayout* stack_of(QWidget* parent);
/// Adds `widget` to the stack of `parent` with space above, below and at each side;
/// `fill` lets it take spare height.
QWidget* stack(QWidget* parent, QWidget* widget, int above = 0, int below = 0, int sides = 0,
               bool fill = false);

/// A label in the hint colour, wrapped at `wrap` px (0: not wrapped).
QLabel* hint_label(QWidget* parent, const QString& text, int wrap);

/// Sets the colour of a label's text.
void set_text_color(QLabel* label, const QColor& color);

/// A row at the foot of `layout` with a "关闭" button at its right; the caller connects it.
QPushButton* close_button_row(QWidget* parent, QBoxLayout* layout, const QString& name);

}  // namespace qingshu
