/*
 * Keeps the window's place, remembered folders and on/off flags together in one small JSON
 * settings file. Each change goes through update_window_settings, which reads the whole record,
 * alters it and writes it back, so settings that a caller does not touch survive. Reading is
 * forgiving: a missing, oversized or damaged file acts as an empty record, and a value of the
 * wrong type counts as absent. At start a saved place is first fitted to the screens present now,
 * since they may differ from those it was saved on.
 */
#include "files/window_place.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <engine/numbers.h>

#include "base/data_paths.h"
#include "files/file_io.h"

namespace qingshu {

namespace {

// The record is a few hundred bytes; anything much larger is not one of ours.
constexpr qint64 kMaxBytes = 64 * 1024;
// Beyond any screen arrangement: such values come from a damaged file.
constexpr long long kMaxCoordinate = 100000;
// The keys of the window's place; every other key of the file is kept as it is.
const char* const kPlaceKeys[] = {"x", "y", "width", "height", "maximized", "divider"};

// Accepts only a JSON integer from low to kMaxCoordinate, so 10.5, "10" or a width of 0 (low is 1)
// gives nullopt. The bound also keeps the cast to int from overflowing.
std::optional<int> whole(const engine::json& record, const char* key, long long low) {
  const auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<long long>();
  if (value < low || value > kMaxCoordinate) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

// The result is always an object, empty on any failure, so callers can use find() on it without
// checking first.
engine::json read_window_settings(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return engine::json::object();
  // Asks for one byte over the limit, 65537, so that a file which grew after the size check is
  // still noticed.
  const QByteArray bytes = file.read(kMaxBytes + 1);
  if (bytes.size() > kMaxBytes) return engine::json::object();
  engine::json record = engine::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (record.is_discarded() || !record.is_object()) return engine::json::object();
  return record;
}

// A file that did not read starts again as an empty object and is replaced by this write. A failed
// write is not reported.
void update_window_settings(const std::function<void(engine::json&)>& change) {
  const QString path = window_place_path();
  engine::json settings = read_window_settings(path);
  change(settings);
  write_file_atomic(path, settings.dump(-1, ' ', false, engine::json::error_handler_t::replace),
                    nullptr);
}

std::optional<WindowPlace> read_window_place(const QString& path) {
  const engine::json record = read_window_settings(path);
  const auto x = whole(record, "x", -kMaxCoordinate);
  const auto y = whole(record, "y", -kMaxCoordinate);
  const auto width = whole(record, "width", 1);
  const auto height = whole(record, "height", 1);
  // The four numbers stand or fall together; maximized and divider are optional and default to
  // false and 0.
  if (!x || !y || !width || !height) return std::nullopt;
  WindowPlace place;
  place.geometry = QRect(*x, *y, *width, *height);
  const auto maximized = record.find("maximized");
  place.maximized = maximized != record.end() && maximized->is_boolean() && maximized->get<bool>();
  place.divider = whole(record, "divider", 0).value_or(0);
  return place;
}

void save_window_place(const WindowPlace& place) {
  update_window_settings([&place](engine::json& settings) {
    engine::json record = engine::json::parse(window_place_text(place));
    // Copies over just the keys that are not part of the place; the place's own keys come from the
    // new record, so old values cannot override them.
    for (auto& [key, value] : settings.items()) {
      if (std::find(std::begin(kPlaceKeys), std::end(kPlaceKeys), key) == std::end(kPlaceKeys)) {
        record[key] = value;
      }
    }
    settings = std::move(record);
  });
}

QString remembered_folder(const QString& kind) {
  const engine::json settings = read_window_settings(window_place_path());
  const auto folders = settings.find("folders");
  if (folders == settings.end() || !folders->is_object()) return {};
  const auto folder = folders->find(kind.toStdString());
  if (folder == folders->end() || !folder->is_string()) return {};
  return QString::fromStdString(folder->get<std::string>());
}

void remember_folder(const QString& kind, const QString& folder) {
  update_window_settings([&](engine::json& settings) {
    // Indexing a non-object value by a string key throws, so a damaged "folders" is replaced
    // before use.
    if (!settings.contains("folders") || !settings["folders"].is_object()) {
      settings["folders"] = engine::json::object();
    }
    settings["folders"][kind.toStdString()] = QDir::toNativeSeparators(folder).toStdString();
  });
}

bool read_flag_setting(const char* key) {
  const engine::json settings = read_window_settings(window_place_path());
  const auto flag = settings.find(key);
  return flag != settings.end() && flag->is_boolean() && flag->get<bool>();
}

void write_flag_setting(const char* key, bool on) {
  update_window_settings([&](engine::json& settings) { settings[key] = on; });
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

// Picks the screen that shows the largest part of the saved rectangle: with 300 of 1000 pixels on
// the left screen and 700 on the right, at equal height, the right one wins. On a tie the first
// screen stays. Gives nullopt when no usable area overlaps.
std::optional<QRect> fitted_on_screens(const QRect& saved, const QSize& minimum,
                                       const QMargins& frame) {
  std::optional<QRect> best_area;
  long long best_overlap = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect overlap = usable_area(screen).intersected(saved);
    // Widened before multiplying so that the area of a large overlap cannot overflow int.
    const long long size = static_cast<long long>(overlap.width()) * overlap.height();
    if (!overlap.isEmpty() && size > best_overlap) {
      best_overlap = size;
      best_area = usable_area(screen);
    }
  }
  if (!best_area) return std::nullopt;
  // The frame (title bar, borders) has to be on the screen too.
  const QSize frame_size(frame.left() + frame.right(), frame.top() + frame.bottom());
  // The saved geometry excludes the frame, so it is added for the fit and removed afterwards. With
  // borders of 8 and a title bar of 31, an 800 by 600 window is fitted as 816 by 639.
  return fit_into(saved.marginsAdded(frame), *best_area,
                  minimum_within(minimum, *best_area, frame) + frame_size)
      .marginsRemoved(frame);
}

WindowPlace place_of(const QWidget* window) {
  WindowPlace place;
  place.maximized = window->isMaximized();
  // A maximized window's geometry fills the screen; normalGeometry is the size it returns to when
  // restored. The divider keeps its default here.
  place.geometry = place.maximized ? window->normalGeometry() : window->geometry();
  return place;
}

// Returns false without moving or resizing the window when the saved place lies on no current
// screen.
bool put_back(QWidget* window, const WindowPlace& saved, const QSize& minimum) {
  // The native window knows its frame once it exists.
  const QMargins frame = frame_margins(window);
  const std::optional<QRect> fitted = fitted_on_screens(saved.geometry, minimum, frame);
  if (!fitted) return false;
  if (const QScreen* screen = QGuiApplication::screenAt(fitted->center())) {
    // Set before the geometry, because Qt enlarges a window that is given a size below its
    // minimum.
    window->setMinimumSize(minimum_within(minimum, usable_area(screen), frame));
  }
  window->setGeometry(*fitted);
  // Comes after setGeometry, so the fitted rectangle is what the window returns to when it is
  // restored.
  if (saved.maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
  return true;
}

}  // namespace qingshu
