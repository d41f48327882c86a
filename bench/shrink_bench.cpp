#include <benchmark/benchmark.h>

#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include "base/data_paths.h"
#include "engine/json_io.h"
#include "files/conditions_file.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"
#include "window/startup.h"

namespace {

using engine::json;

json max_request() {
  QFile file(QStringLiteral(QINGSHU_FIXTURES "/max_request.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return engine::parse_json(file.readAll().toStdString());
}

// The main window started as the program starts it, in a scratch install folder, with the
// heaviest request applied; gone with the object.
class MaxWindow {
 public:
  MaxWindow() {
    qingshu::override_install_dir(install_.path());
    qingshu::Dialogs::set_answer_mode(true);
    window_ = qingshu::start_shell();
    app_ = qobject_cast<qingshu::DesktopApp*>(window_);
    const json request = max_request();
    if (app_ == nullptr || request.empty()) {
      app_ = nullptr;
      return;
    }
    app_->apply_payload(request);
    QCoreApplication::processEvents();
  }
  ~MaxWindow() {
    delete window_;
    qingshu::Dialogs::set_answer_mode(false);
    qingshu::override_install_dir({});
  }
  MaxWindow(const MaxWindow&) = delete;
  MaxWindow& operator=(const MaxWindow&) = delete;

  /// Null when the window or the request could not be set up.
  qingshu::DesktopApp* app() const { return app_; }
  /// The text of the label of that object name.
  std::string label(const char* name) const {
    return window_->findChild<QLabel*>(QString::fromLatin1(name))->text().toStdString();
  }

 private:
  QTemporaryDir install_;
  QMainWindow* window_ = nullptr;
  qingshu::DesktopApp* app_ = nullptr;
};

// From the click on "开始缩水" to the result painted, with the heaviest request set in the window.
void shrink_click_to_result(benchmark::State& state) {
  MaxWindow window;
  if (window.app() == nullptr) {
    state.SkipWithError("the window or the request could not be set up");
    return;
  }
  auto* run = window.app()->findChild<QPushButton*>(QStringLiteral("run_shrink"));

  for (auto _ : state) {
    run->click();
    QCoreApplication::processEvents();
  }

  if (!qingshu::Dialogs::take_errors().isEmpty()) state.SkipWithError("the shrink failed");
  state.SetLabel(window.label("count_label"));
}
BENCHMARK(shrink_click_to_result)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// What the live count does after an edit: collect the request from the window's parts and
// count it, with the heaviest request set in the window.
void live_count_max(benchmark::State& state) {
  MaxWindow window;
  if (window.app() == nullptr) {
    state.SkipWithError("the window or the request could not be set up");
    return;
  }

  for (auto _ : state) window.app()->update_live_count();

  state.SetLabel(window.label("live_count"));
}
BENCHMARK(live_count_max)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// The session write alone: QSaveFile syncs the file to disk before the rename.
void session_write(benchmark::State& state) {
  QTemporaryDir install;
  qingshu::override_install_dir(install.path());
  if (!QDir().mkpath(qingshu::data_dir())) state.SkipWithError("no data folder");
  const json request = max_request();
  for (auto _ : state) qingshu::write_session(request);
  qingshu::override_install_dir({});
}
BENCHMARK(session_write)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Reading a hostile session at start: a 50 MB file whose mask lists 8.7 million entries
// (every number over and over, with junk between), as a copy that crashed mid-write or a
// tampering tool could leave it. The window must still start within a second.
void session_read_50mb(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("session.json"));
  {
    std::string text = R"({"shrink":{"options":{},"mask":[)";
    text.reserve(52u << 20);
    for (int i = 0; i < 8'700'000; ++i) {
      if (i != 0) text += ',';
      const int n = i % 1000;
      if (i % 7 == 6) {
        text += "\"x\"";
      } else {
        text += {'"', char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10), '"'};
      }
    }
    text += "]}}";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
      state.SkipWithError("cannot write the session");
  }
  for (auto _ : state) benchmark::DoNotOptimize(qingshu::read_session_file(path));
}
BENCHMARK(session_read_50mb)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
