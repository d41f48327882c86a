#pragma once

#include <functional>

#include <QRect>
#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace qingshu {

class DesktopApp;

/// The main window's size and position on a screen `screen_width` × `screen_height`
/// pixels, before the minimum size is applied.
QRect place_geometry(int screen_width, int screen_height);
/// The main window's minimum size (1100×700) where the screen can show it.
QSize main_window_minimum();
/// Gives `window` the minimum size, yielding where the screen area `available` cannot
/// show it whole, frame and all.
void limit_to_screen(QWidget* window, const QRect& available);
/// Sizes, centres and limits a top-level window on its screen.
void place_window(QWidget* window);

/// Gives Qt's own texts (message-box buttons, file dialogs) in Chinese: loads
/// qtbase_zh_CN.qm from the folder translations beside the program, else from Qt's
/// installation. Returns false when neither has it; the texts then stay English.
bool install_qt_translation();

/// Makes the process DPI-aware on Windows; elsewhere it does nothing.
void set_dpi_awareness();

/// Records a failed start in startup.log in the data folder and shows "软件没有打开：" and `text`;
/// writes to standard error when no box can be shown.
void report_startup_failure(const QString& text);

/// The start-up steps from the engine to a shown main window. On failure the failure is
/// reported, every window of the attempt is gone and the result is null. `after_build`
/// runs once DesktopApp is built; what it throws counts as a failed start.
QMainWindow* start_shell(const std::function<void(DesktopApp&)>& after_build = {});

/// The whole program: start-up, event loop, and exit status 0.
int run_app(int argc, char** argv);

}  // namespace qingshu
