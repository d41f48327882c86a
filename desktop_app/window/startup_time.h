#pragma once

#include <optional>

class QWidget;

namespace qingshu {

/// The environment variable that asks for the start-up time: any value writes
/// "start-up: N ms" to standard error when the main window is first exposed (mapped on
/// the screen); "quit" then ends the program, leaving the data folder as it was.
inline constexpr char kStartupTimeVariable[] = "QINGSHU_STARTUP_TIME";

/// Milliseconds since the process started, as the system counts them: to the tenth of a
/// microsecond on Windows, to the clock tick (10 ms) on Linux, so a Linux figure can be up
/// to a tick high. Empty where the system does not say.
std::optional<double> ms_since_process_start();

/// When kStartupTimeVariable is set, watches `window` for its first expose and reports
/// the time from the process's start to that moment.
void watch_startup_time(QWidget* window);

}  // namespace qingshu
