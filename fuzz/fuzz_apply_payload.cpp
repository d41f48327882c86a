// Any JSON loaded as a conditions file reaches the window's records without
// crashing, and the window can still collect and shrink afterwards.
#include <cstddef>
#include <cstdint>

#include <QApplication>
#include <QTemporaryDir>

#include <engine/engine.h>

#include "base/data_paths.h"
#include "files/conditions_file.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"

namespace {

struct Window {
  Window() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_apply_payload";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    dir = new QTemporaryDir();
    qingshu::override_install_dir(dir->path());
    qingshu::Dialogs::set_answer_mode(true);
    desktop = new qingshu::DesktopApp;
  }
  QApplication* app;
  QTemporaryDir* dir;
  qingshu::DesktopApp* desktop;
};

Window& window() {
  static Window* w = new Window();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& w = window();
  engine::json payload;
  try {
    // The window's own reading of a conditions file: the checks it makes before applying.
    payload = qingshu::conditions_from_bytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  } catch (const engine::EngineError&) {
    return 0;
  }
  w.desktop->apply_payload(payload);
  try {
    (void)engine::evaluate(w.desktop->collect_shrink());
  } catch (const engine::EngineError&) {
    // Entries that hold no whole number are refused when the request is collected.
  }
  (void)qingshu::Dialogs::take_errors();
  return 0;
}
