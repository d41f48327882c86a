/*
 * Keeps a top-level window, frame included, within the usable part of a screen. fit_on_screen
 * measures the frame, picks the screen, lowers the minimum to what fits there and then moves the
 * window. It hands fit_into sizes with the frame and takes the frame off the result again.
 */
#include "widgets/screen_fit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qingshu {

QSize minimum_within(const QSize& minimum, const QRect& area, const QMargins& frame) {
  const int width = area.width() - frame.left() - frame.right();
  const int height = area.height() - frame.top() - frame.bottom();
  // At least 1, since the frame margins can exceed a tiny area.
  return {std::max(1, std::min(minimum.width(), width)),
          std::max(1, std::min(minimum.height(), height))};
}

QRect fit_into(const QRect& saved, const QRect& area, const QSize& minimum) {
  // The minimum beats the area: saved 1200, area 1000 and minimum 1100 give 1100.
  const int width = std::max(std::min(saved.width(), area.width()), minimum.width());
  const int height = std::max(std::min(saved.height(), area.height()), minimum.height());
  // Right and bottom edges first, so a window wider than the area keeps its left edge on it.
  const int x = std::max(std::min(saved.x(), area.right() + 1 - width), area.x());
  const int y = std::max(std::min(saved.y(), area.bottom() + 1 - height), area.y());
  return {x, y, width, height};
}

QRect usable_area(const QScreen* screen) {
  const QRect area = screen->availableGeometry();
  const qreal ratio = screen->devicePixelRatio();
  // 2.0 survives the cast and keeps the area; 1.5 becomes 1 and differs.
  if (ratio == static_cast<qreal>(static_cast<int>(ratio))) return area;
  return area.adjusted(0, 0, -1, -1);
}

QMargins frame_margins(QWidget* window) {
  // winId() makes the native window, without which there may be no handle.
  window->winId();
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

void fit_on_screen(QWidget* window, const QSize& minimum) {
  const QMargins frame = frame_margins(window);
  const QRect outer = window->geometry().marginsAdded(frame);
  const QScreen* screen = QGuiApplication::screenAt(outer.center());
  // The centre may lie on no screen at all.
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) return;
  const QRect area = usable_area(screen);
  const QSize fitted_minimum = minimum_within(minimum, area, frame);
  const QSize frame_size(frame.left() + frame.right(), frame.top() + frame.bottom());
  // Set before the geometry, which a larger old minimum would hold back.
  window->setMinimumSize(fitted_minimum);
  window->setGeometry(fit_into(outer, area, fitted_minimum + frame_size).marginsRemoved(frame));
}

}  // namespace qingshu
