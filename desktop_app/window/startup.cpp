#include "window/startup.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

#include <engine/numbers.h>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/conditions_file.h"
#include "files/file_io.h"
#include "files/window_place.h"
#include "widgets/dialogs.h"
#include "widgets/first_frame.h"
#include "window/desktop_app.h"
#include "window/startup_time.h"

namespace qingshu {

namespace {

constexpr int kMinWidth = 1100;
constexpr int kMinHeight = 700;
// Below this width the window takes the screen's width but for a margin: on a 1366 px laptop
// the condition tabs then show every title beside a result pane of useful width.
constexpr int kRoomyWidth = 1326;

// Floor division, also for the negative differences of a tiny screen.
int floor_div(int value, int divisor) {
  const int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Builds ALL, ALL_GROUPS and FEAT ahead of the first shrink, which would otherwise wait for them.
void load_engine() {
  (void)engine::all_numbers();
  (void)engine::all_groups();
  (void)engine::feat();
}

bool display_available() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
  return true;
#else
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

QString describe(const std::exception& failure) {
  const QString text = QString::fromUtf8(failure.what());
  return text.isEmpty() ? QStringLiteral("出现了未知错误。") : text;
}

}  // namespace

QRect place_geometry(int screen_width, int screen_height) {
  const int width = std::min(screen_width - 40,
                             std::max(kRoomyWidth, static_cast<int>(screen_width * 86LL / 100)));
  const int height = std::min(screen_height - 80,
                              std::max(kMinHeight, static_cast<int>(screen_height * 86LL / 100)));
  const int x = std::max(0, floor_div(screen_width - width, 2));
  const int y = std::max(0, floor_div(screen_height - height, 2) - 24);
  return {x, y, width, height};
}

QSize main_window_minimum() { return {kMinWidth, kMinHeight}; }

void limit_to_screen(QWidget* window, const QRect& available) {
  window->setMinimumSize(minimum_within(main_window_minimum(), available, frame_margins(window)));
}

void place_window(QWidget* window) {
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  QScreen* screen =
      window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1920, 1080);
  const QRect available = screen != nullptr ? usable_area(screen) : area;
  const QRect placed = place_geometry(area.width(), area.height());
  const QMargins frame = frame_margins(window);
  QWindow* handle = window->windowHandle();
  // The minimum prevails over a computed size that is too small, but yields to a screen
  // that cannot show it whole (a small or highly scaled display), where the window's
  // content scrolls instead.
  const QSize minimum = minimum_within(main_window_minimum(), available, frame);
  const QSize frame_size(frame.left() + frame.right(), frame.top() + frame.bottom());
  // The placed corner is the frame's, as move() takes it.
  const QRect wanted(area.topLeft() + placed.topLeft(),
                     placed.size().expandedTo(minimum) + frame_size);
  const QRect shown = fit_into(wanted, available, minimum + frame_size);
  window->resize(shown.size() - frame_size);
  window->move(shown.topLeft());
  window->setMinimumSize(minimum);
  if (handle != nullptr) {
    // Moved to another screen, the window takes that screen's limit.
    QObject::connect(handle, &QWindow::screenChanged, window, [window](QScreen* now) {
      if (now != nullptr) limit_to_screen(window, usable_area(now));
    });
  }
}

bool install_qt_translation() {
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString name = QStringLiteral("qtbase_zh_CN");
  if (translator->load(name, QDir(install_dir()).filePath(QStringLiteral("translations"))) ||
      translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
    return true;
  }
  delete translator;
  return false;
}

void set_dpi_awareness() {
#ifdef Q_OS_WIN
  // Looked up at run time: shcore exists only from Windows 8.1 on. Qt has already
  // made the process per-monitor aware, so these calls are refused and change
  // nothing; the result codes are not examined on purpose.
  using SetProcessDpiAwarenessFn = long(__stdcall*)(int);
  using SetProcessDpiAwareFn = int(__stdcall*)();
  if (auto set_awareness = reinterpret_cast<SetProcessDpiAwarenessFn>(
          QLibrary::resolve(QStringLiteral("shcore"), "SetProcessDpiAwareness"))) {
    set_awareness(1);
    return;
  }
  if (auto set_aware = reinterpret_cast<SetProcessDpiAwareFn>(
          QLibrary::resolve(QStringLiteral("user32"), "SetProcessDPIAware"))) {
    set_aware();
  }
#endif
}

// The largest file taken over from a portable copy's folder: the session's limit.
constexpr qint64 kMaxTakenOverBytes = 64LL * 1024 * 1024;

// Copies into the data folder in use each of the program's files that it lacks from `from`,
// a portable copy's data folder that cannot be written, so that the draws and the session
// on a read-only medium stay in sight; `from` is only read. Returns what the status line
// says of it: empty when nothing was copied.
QString take_over_files(const QString& from) {
  const QStringList histories = {history_path(Game::fc3d), history_path(Game::pl3),
                                 old_history_path()};
  bool history = false;
  bool other = false;
  for (const QString& target : kept_data_paths()) {
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
    const QString source = QDir(from).filePath(QFileInfo(target).fileName());
    if (!QFileInfo::exists(source)) continue;
    const FileBytes bytes = read_file_bytes(source, kMaxTakenOverBytes);
    if (!bytes.ok()) continue;
    const std::string text(bytes.bytes.constData(), static_cast<std::size_t>(bytes.bytes.size()));
    if (!write_file_atomic(target, text, nullptr)) continue;
    (histories.contains(target) ? history : other) = true;
  }
  if (history) return QStringLiteral("原来的开奖历史已复制过来");
  if (other) return QStringLiteral("原来的数据已复制过来");
  return {};
}

void report_startup_failure(const QString& text) {
  if (!QFileInfo(data_dir()).isDir()) QDir().mkpath(data_dir());
  const QByteArray bytes = text.toUtf8();
  write_file_atomic(startup_log_path(),
                    std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    nullptr);
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    // A throwaway owner: the failed start's own window is never reused.
    QWidget owner;
    Dialogs::error(&owner, QStringLiteral("软件没有打开：") + text);
    return;
  }
  std::cerr << bytes.constData() << '\n';
  std::cerr.flush();
}

QMainWindow* start_shell(const std::function<void(DesktopApp&)>& after_build) {
  QPointer<QMainWindow> window;
  QString failure;
  try {
    failure = settle_data_folder();
    if (failure.isEmpty()) {
      // Before the window reads the session and the history.
      const DataFolder folder = data_folder();
      const QString taken_over = folder.fell_back ? take_over_files(folder.unwritable) : QString();
      set_dpi_awareness();
      auto* app = new DesktopApp;
      window = app;
      app->setAttribute(Qt::WA_DeleteOnClose);
      // Decoding the icon's sizes and building the engine's tables are no part of the
      // first frame; the window and the task bar take the icon right after it.
      after_first_frame(app, [] {
        QApplication::setWindowIcon(app_icon());
        load_engine();
      });
      if (folder.fell_back) {
        QString said = QStringLiteral("data 文件夹不能写入，已改用 %1")
                           .arg(QDir::toNativeSeparators(folder.path));
        if (!taken_over.isEmpty()) said += QStringLiteral("；") + taken_over;
        app->set_status(said);
      }
      if (after_build) after_build(*app);
      window->show();
      return window;
    }
  } catch (const std::exception& error) {
    failure = describe(error);
  } catch (...) {
    failure = QStringLiteral("出现了未知错误。");
  }
  delete window;
  report_startup_failure(failure);
  return nullptr;
}

int run_app(int argc, char** argv) {
  if (!display_available()) {
    // Without a display the widget toolkit cannot start; the report goes to the log
    // and to standard error.
    QCoreApplication core(argc, argv);
    set_application_names();
    settle_data_folder();  // where the report goes; a failure here is not the one to report
    report_startup_failure(
        QStringLiteral("没有图形显示：DISPLAY 和 WAYLAND_DISPLAY 都没有设置，窗口无法打开。"));
    return 0;
  }
  QApplication app(argc, argv);
  set_application_names();
  install_qt_translation();
  QPointer<QMainWindow> window = start_shell();
  if (window.isNull()) return 0;
  watch_startup_time(window);
  // Secondary windows must not keep the program alive once the main window is gone.
  QObject::connect(window.data(), &QObject::destroyed, &app, &QCoreApplication::quit);
  QApplication::exec();
  delete window;
  return 0;
}

}  // namespace qingshu
