// An empty main window, timed the way the program times its own start: the part of the
// program's start-up figure that starting Qt costs on this machine before any of the
// program's own windows exist.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include "window/startup.h"
#include "window/startup_time.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("start-up floor"));
  // As large as the program's window on this screen: filling the window's first frame is
  // part of what Qt costs.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  window.resize(qingshu::place_geometry(screen.width(), screen.height()).size());
  qingshu::watch_startup_time(&window);
  window.show();
  return QApplication::exec();
}
