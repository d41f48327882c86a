#pragma once

#include <vector>

#include <QString>

#include <engine/schema.h>

class QMargins;
class QVBoxLayout;
class QWidget;

namespace qingshu {

// Where widgets go: rows, stacks, scrolling and margins. The widgets themselves are made
// in factories.h.

/// One "average character" of `widget`'s font for widths given in characters: the width of "0".
int char_width(const QWidget* widget);

/// Puts `widget` into a row: a WrapBar's `add`, else after its predecessors with `gap` px each
/// side.
QWidget* inline_widget(QWidget* parent, QWidget* widget, int gap = 4);

/// A scrolling area filling `parent`, sideways only when it is narrower than the content;
/// returns the container for the content.
QWidget* scrollable(QWidget* parent);

/// Whole wheel units a rotation of `delta` makes on its own: trunc(−delta / 120), positive is
/// down. The scrolling areas carry what is left over to the next event (WheelSteps).
int wheel_units(int delta);
/// Pixels one wheel unit scrolls in a view `visible_height` high: a tenth of it, at least 1.
int wheel_unit_pixels(int visible_height);

/// Columns of an option grid: by the longest label and whether it fills half a row.
int check_columns(const std::vector<engine::SchemaOption>& options, bool half);

/// The vertical stack of `parent`, made on first use: editors pile up in it top to bottom.
QVBoxLayout* stack_of(QWidget* parent);
/// Adds `widget` to the stack of `parent` with space above, below and at each side;
/// `fill` lets it take spare height.
QWidget* stack(QWidget* parent, QWidget* widget, int above = 0, int below = 0, int sides = 0,
               bool fill = false);
/// `child` moved into a new widget of `parent` that keeps `margins` around it.
QWidget* with_margins(QWidget* parent, QWidget* child, const QMargins& margins);
/// `layout` without margins and with `spacing` px between its items: the layouts that only
/// line up the widgets of a row or a column, such as `bare(new QHBoxLayout(row))`.
template <class Layout>
Layout* bare(Layout* layout, int spacing = 0) {
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace qingshu
