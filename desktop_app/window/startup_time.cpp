#include "window/startup_time.h"

#include <cstdio>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <time.h>
#include <unistd.h>
#endif

#include "widgets/first_frame.h"

namespace qingshu {

namespace {

#ifdef Q_OS_WIN
// FILETIME as a count of 100-nanosecond units.
double units_of(const FILETIME& time) {
  return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                             time.dwLowDateTime);
}
#endif

}  // namespace

std::optional<double> ms_since_process_start() {
#if defined(Q_OS_WIN)
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return {};
  FILETIME now{};
  // The precise clock exists from Windows 8 on; before it the ordinary one is used.
  using PreciseTimeFn = void(WINAPI*)(LPFILETIME);
  static const auto precise = reinterpret_cast<PreciseTimeFn>(
      QLibrary::resolve(QStringLiteral("kernel32"), "GetSystemTimePreciseAsFileTime"));
  if (precise != nullptr) {
    precise(&now);
  } else {
    GetSystemTimeAsFileTime(&now);
  }
  return (units_of(now) - units_of(created)) / 10000.0;
#elif defined(Q_OS_LINUX)
  // Field 22 of /proc/self/stat: the start in clock ticks after boot, suspends included.
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.readAll();
  // The command name (field 2) may hold spaces; the fields after it start past its ')'.
  const qsizetype name_end = line.lastIndexOf(')');
  if (name_end < 0) return {};
  const QList<QByteArray> fields = line.mid(name_end + 2).split(' ');
  constexpr qsizetype kStartField = 22 - 3;
  if (fields.size() <= kStartField) return {};
  bool ok = false;
  const double ticks = fields[kStartField].toDouble(&ok);
  const long per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!ok || per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return {};
  const double now_ms =
      static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return now_ms - ticks * 1000.0 / static_cast<double>(per_second);
#else
  return {};
#endif
}

void watch_startup_time(QWidget* window) {
  if (window == nullptr || !qEnvironmentVariableIsSet(kStartupTimeVariable)) return;
  const bool quit = qEnvironmentVariable(kStartupTimeVariable) == QStringLiteral("quit");
  on_first_expose(window, [quit] {
    if (const std::optional<double> ms = ms_since_process_start()) {
      std::fprintf(stderr, "start-up: %.0f ms\n", *ms);
    } else {
      std::fprintf(stderr, "start-up: unknown on this system\n");
    }
    std::fflush(stderr);
    // exit() rather than quit(): quit() closes the window, which saves its place. The
    // frame is still painted before the event loop ends.
    if (quit) QCoreApplication::exit(0);
  });
}

}  // namespace qingshu
