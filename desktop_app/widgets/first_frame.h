#pragma once

#include <functional>

class QWidget;

namespace qingshu {

/// Runs `task` once, when `widget`'s window is first exposed (mapped on the screen), just
/// before that first frame is painted; at the next turn of the event loop when the window
/// is on the screen already. Nothing runs once `widget` is gone.
void on_first_expose(QWidget* widget, std::function<void()> task);

/// Runs `task` once, as the event loop turns after that first expose, the first frame
/// painted: for work the first screen does not need.
void after_first_frame(QWidget* widget, std::function<void()> task);

}  // namespace qingshu
