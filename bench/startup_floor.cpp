// An empty main window, timed the way the program times its own start: the part of the
// program's start-up figure that starting Qt costs on this machine before any of the
// program's own windows exist.
#include <QApplication>
#include <QMainWindow>

#include "window/startup_time.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("start-up floor"));
  window.resize(1280, 800);
  qingshu::watch_startup_time(&window);
  window.show();
  return QApplication::exec();
}
