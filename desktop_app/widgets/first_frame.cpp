#include "widgets/first_frame.h"

#include <utility>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qingshu {
namespace {

// Watches the window of its owner: its native window exists from the first show on (or
// earlier, when someone asked for its id), and is exposed some time after that.
class FirstFrame : public QObject {
 public:
  FirstFrame(QWidget* owner, std::function<void()> task, bool after_paint)
      : QObject(owner), top_(owner->window()), task_(std::move(task)), after_paint_(after_paint) {
    top_->installEventFilter(this);
    watch_handle();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == top_ && event->type() == QEvent::Show) {
      watch_handle();
    } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
      fire(after_paint_);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void watch_handle() {
    QWindow* handle = top_->windowHandle();
    if (handle == nullptr || handle == handle_) return;
    handle_ = handle;
    handle->installEventFilter(this);
    if (handle->isExposed()) fire(true);
  }

  // `later`: at the next turn of the event loop; the expose being filtered is handled, and
  // the frame painted, before that.
  void fire(bool later) {
    if (fired_) return;
    fired_ = true;
    if (top_ != nullptr) top_->removeEventFilter(this);
    if (handle_ != nullptr) handle_->removeEventFilter(this);
    if (later) {
      QTimer::singleShot(0, this, [this] { run(); });
    } else {
      run();
    }
  }

  void run() {
    const std::function<void()> task = std::move(task_);
    deleteLater();
    task();
  }

  QPointer<QWidget> top_;
  QPointer<QWindow> handle_;
  std::function<void()> task_;
  bool after_paint_;
  bool fired_ = false;
};

}  // namespace

void on_first_expose(QWidget* widget, std::function<void()> task) {
  if (widget == nullptr || !task) return;
  new FirstFrame(widget, std::move(task), false);
}

void after_first_frame(QWidget* widget, std::function<void()> task) {
  if (widget == nullptr || !task) return;
  new FirstFrame(widget, std::move(task), true);
}

}  // namespace qingshu
