#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace qingshu {

/// `minimum` made to yield where `area` cannot hold it together with the window's frame;
/// unchanged wherever the area is large enough.
QSize minimum_within(const QSize& minimum, const QRect& area, const QMargins& frame);

/// `saved` made to lie inside `area`: no larger than it, though never below `minimum`,
/// and moved on where it stands partly outside.
QRect fit_into(const QRect& saved, const QRect& area, const QSize& minimum);

/// The part of `screen` a window may cover. At a fractional scale (150 %) Qt's units round
/// the area up to a pixel that is not all there, so it ends one unit short.
QRect usable_area(const QScreen* screen);

/// The frame around a top-level window's contents; it is known once the native window exists.
QMargins frame_margins(QWidget* window);

/// Moves and shrinks a top-level window, frame and all, onto the available area of the
/// screen it stands on most, with `minimum` yielding to a screen too small for it.
void fit_on_screen(QWidget* window, const QSize& minimum);

}  // namespace qingshu
