/*
 * Turns the main window's place into JSON text and back, and finds where a saved place can be
 * shown on the screens present now. Reading trusts nothing in the file: one bad coordinate or size
 * drops the whole record, while a bad maximized or divider only falls back to its default. Fitting
 * is a separate step, so a place that was read may still lie off every screen.
 */
#include "window/window_place.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <engine/numbers.h>

#include "window/app_info.h"

namespace qingshu {

namespace {

// The record is a few dozen bytes; anything much larger is not one of ours.
constexpr qint64 kMaxBytes = 4096;
// Beyond any screen arrangement: such values come from a damaged file.
constexpr long long kMaxCoordinate = 100000;

// Both ends are inclusive: with `low` 1, a width of 0 or 100001 gives nothing, 100000 passes. A
// fraction such as 800.5 is refused, not rounded.
std::optional<int> whole(const engine::json& record, const char* key, long long low) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<long long>();
  if (value < low || value > kMaxCoordinate) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

QString window_place_path() { return QDir(data_dir()).filePath(QStringLiteral("window.json")); }

std::optional<WindowPlace> read_window_place(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return std::nullopt;
  // One byte past the limit is asked for, so a file longer than its reported size is still caught
  // below.
  const QByteArray bytes = file.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) return std::nullopt;
  // With exceptions off, malformed text yields a discarded value, which the next check turns into
  // nothing.
  const engine::json record =
      engine::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  const auto x = whole(record, "x", -kMaxCoordinate);
  const auto y = whole(record, "y", -kMaxCoordinate);
  const auto width = whole(record, "width", 1);
  const auto height = whole(record, "height", 1);
  if (!x || !y || !width || !height) return std::nullopt;
  WindowPlace place;
  place.geometry = QRect(*x, *y, *width, *height);
  const auto maximized = record.find("maximized");
  place.maximized = maximized != record.end() && maximized->is_boolean() && maximized->get<bool>();
  place.divider = whole(record, "divider", 0).value_or(0);
  return place;
}

std::string window_place_text(const WindowPlace& place) {
  engine::json record = engine::json::object();
  record["x"] = place.geometry.x();
  record["y"] = place.geometry.y();
  record["width"] = place.geometry.width();
  record["height"] = place.geometry.height();
  record["maximized"] = place.maximized;
  record["divider"] = place.divider;
  return record.dump();
}

std::optional<QRect> fitted_on_screens(const QRect& saved, const QSize& minimum,
                                      const QMargins& frame) {
  std::optional<QRect> best_area;
  long long best_overlap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = screen->availableGeometry().intersected(saved);
    // Area decides: 300×200 (60000) beats 500×100 (50000). On a tie the earlier screen stays.
    const long long size = static_cast<long long>(overlap.width()) * overlap.height();
    if (!overlap.isEmpty() && size > best_overlap) {
      best_overlap = size;
      best_area = screen->availableGeometry();
    }
  }
  if (!best_area) return std::nullopt;
  // The frame (title bar, borders) has to be on the screen too.
  const QSize frame_size(frame.left() + frame.right(), frame.top() + frame.bottom());
  // Fitting works on outer sizes, so the minimum grows by the frame too: margins of 8, 31, 8 and 8
  // make 1100×700 into 1116×739. The frame is taken off again at the end.
  return fit_into(saved.marginsAdded(frame), *best_area,
                  minimum_within(minimum, *best_area, frame) + frame_size)
      .marginsRemoved(frame);
}

}  // namespace qingshu
