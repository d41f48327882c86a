/*
 * Tests how the program starts: where its window goes, which data folder it picks, and what it
 * shows and logs when a start fails. Most cases go through AppFixture; building it with false
 * holds the start back, so a test can first put a file, a link or old data at the data path and
 * then call start(). A failed start is judged by a null result, the messages drained from
 * Dialogs::take_errors() and the bytes of the log. The last test runs a copy of the built program
 * as a separate process, since it needs an environment without a display.
 */
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "widgets/dialogs.h"
#include "window/desktop_app.h"
#include "window/startup.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

// Put before the reason in the error dialog only; the log holds the bare reason.
const QString kFailed = QStringLiteral("软件没有打开：");

// The log sits inside the data folder, so a start that cannot make that folder leaves no log
// there.
QString log_path(const AppFixture& fx) { return QDir(fx.data_dir()).filePath("startup.log"); }

// Searches the application's top-level widgets instead of asking the fixture, so a window left
// behind by a failed start is found even though start() returned null.
bool main_window_alive() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(widget) != nullptr) return true;
  }
  return false;
}

// Makes `path` a folder nobody may write, not even root: a link to /proc. False where
// there is no such folder (Windows).
bool make_unwritable_folder(const QString& path) {
#ifdef Q_OS_WIN
  // A link there is a shortcut file, not a folder; Wine has no /proc to point at anyway.
  Q_UNUSED(path);
  // Callers turn false into a skipped test, not a failure.
  return false;
#else
  // The link passes for an existing folder, and only creating a file in it fails. That sets this
  // case apart from a plain file in the way, which is expected to be an error. QFile::link does
  // not overwrite, so nothing may exist at the path yet.
  return QFileInfo(QStringLiteral("/proc/self")).isDir() &&
         QFile::link(QStringLiteral("/proc/self"), path);
#endif
}

}  // namespace

// Qt Test feeds the rows of a slot ending in _data to the slot of the same name. The tests share
// one process, so those that change the application name, the standard-paths test mode or the
// folder override set it back as their last steps.
class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  // The rectangles are x, y, width, height. With room to spare, each side is 86 percent of the
  // screen, rounded down, and the window is centred, then raised by 24. For 1920x1080 that is 1651
  // by 928, x = (1920 - 1651) / 2 = 134 and y = (1080 - 928) / 2 - 24 = 52.
  void place_geometry_worked_values_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("placed");
    // clang-format off
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(134, 52, 1651, 928);
    QTest::newRow("2560x1440") << QSize(2560, 1440) << QRect(179, 77, 2201, 1238);
    QTest::newRow("1600x900") << QSize(1600, 900) << QRect(112, 39, 1376, 774);
    // 86 percent of 1440 is only 1238, but the expected width is 1326: the width has a floor. x
    // follows from it, (1440 - 1326) / 2 = 57, while the height is still 86 percent of 900.
    QTest::newRow("1440x900") << QSize(1440, 900) << QRect(57, 39, 1326, 774);
    // From this row down the screen sets the limit: width is the screen less 40 and height the
    // screen less 80, here 1326 and 688. That leaves x = 20 and y = 80 / 2 - 24 = 16.
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(20, 16, 1326, 688);
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(20, 16, 1240, 640);
    // 760 by 520 is below the 1100 by 700 minimum that place_window sets, so the calculation
    // itself must not enforce that minimum.
    QTest::newRow("tiny screen") << QSize(800, 600) << QRect(20, 16, 760, 520);
    // clang-format on
  }

  void place_geometry_worked_values() {
    QFETCH(QSize, screen);
    QFETCH(QRect, placed);
    QCOMPARE(place_geometry(screen.width(), screen.height()), placed);
  }

  // The final size depends on the screen the test runs on, so only the lower bounds are checked;
  // exact values are covered by place_geometry, which takes plain numbers.
  void place_window_holds_the_minimum_size() {
    QWidget window;
    place_window(&window);
    QCOMPARE(window.minimumSize(), QSize(1100, 700));
    QVERIFY(window.width() >= 1100);
    QVERIFY(window.height() >= 700);
  }

  // Nothing is compared: the test passes when the call returns.
  void set_dpi_awareness_is_harmless() { set_dpi_awareness(); }

  void good_start_shows_the_window() {
    AppFixture fx;
    QVERIFY(fx.window() != nullptr);
    QVERIFY(fx.app() != nullptr);
    QVERIFY(fx.window()->isVisible());
    QVERIFY(QFileInfo(fx.data_dir()).isDir());
    // A log stands for a failed start, so a good one must not create it.
    QVERIFY(!QFile::exists(log_path(fx)));
    QCOMPARE(Dialogs::take_errors(), QStringList());
  }

  void data_folder_blocked_by_a_file() {
    AppFixture fx(false);
    // A file with the folder's name keeps the folder from being made.
    QVERIFY(write_bytes(fx.data_dir(), "not a folder"));
    QCOMPARE(fx.start(), nullptr);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(kFailed + QStringLiteral("无法创建数据文件夹 ")),
             qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(QDir::toNativeSeparators(fx.data_dir())), qPrintable(errors[0]));
    // The file in the way must survive with its content unchanged.
    QCOMPARE(read_bytes(fx.data_dir()), QByteArray("not a folder"));
    QVERIFY(!main_window_alive());
  }

  void failed_build_writes_exactly_its_text_and_a_later_start_keeps_it() {
    AppFixture fx(false);
    const QString reason = QStringLiteral("会话无法恢复：第 3 行不是记录");
    // The callback runs during the start and throws, standing in for a failure while the window is
    // being built.
    QCOMPARE(fx.start([&reason](DesktopApp&) { throw std::runtime_error(reason.toStdString()); }),
             nullptr);
    QCOMPARE(Dialogs::take_errors(), QStringList{kFailed + reason});
    // Compares the whole file, so the prefix or a trailing newline in the log would fail here.
    QCOMPARE(read_bytes(log_path(fx)), reason.toUtf8());
    QVERIFY(!main_window_alive());

    // A stale log is replaced, never appended to.
    QVERIFY(fx.start([](DesktopApp&) { throw std::runtime_error("二次失败"); }) == nullptr);
    QCOMPARE(read_bytes(log_path(fx)), QStringLiteral("二次失败").toUtf8());
    // Drops the message of the second failure, so that the last check sees only what the good
    // start reports.
    Dialogs::take_errors();

    QVERIFY(fx.start() != nullptr);
    // A good start does not delete the log of an earlier failure.
    QCOMPARE(read_bytes(log_path(fx)), QStringLiteral("二次失败").toUtf8());
    QCOMPARE(Dialogs::take_errors(), QStringList());
  }

  void application_names_give_the_per_user_folder() {
    // The name is process-wide and set_application_names() changes it, so it is kept here and
    // restored at the end.
    const QString name = QCoreApplication::applicationName();
    set_application_names();
#ifdef Q_OS_WIN
    const QString expected = qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/青枢号匣");
#else
    // An unset variable reads as an empty string, so unset and empty both lead to .local/share
    // under the home folder.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString expected =
        (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg) +
        QStringLiteral("/qingshu");
#endif
    QCOMPARE(QDir::cleanPath(per_user_data_dir()),
             QDir::cleanPath(QDir::fromNativeSeparators(expected)));
    QCoreApplication::setApplicationName(name);
  }

  // The marker decides; the two folders are never merged; only a real fault fails.
  void choose_data_folder_cases_data() {
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("beside");    // what is at data beside the program
    QTest::addColumn<QString>("per_user");  // what is at the per-user folder
    QTest::addColumn<QString>("chosen");    // "beside", "per_user" or "failure"
    QTest::addColumn<bool>("fell_back");
    // clang-format off
    QTest::newRow("portable") << true << "" << "" << "beside" << false;
    QTest::newRow("portable with data") << true << "folder" << "folder" << "beside" << false;
    // A file in the way is a real fault: it fails instead of falling back to the per-user folder,
    // unlike the unwritable folder in the next row.
    QTest::newRow("portable, data is a file") << true << "file" << "" << "failure" << false;
    QTest::newRow("portable, cannot write") << true << "unwritable" << "" << "per_user" << true;
    QTest::newRow("installed") << false << "" << "" << "per_user" << false;
    // Without the marker, a data folder beside the program is ignored even when it holds a
    // session.
    QTest::newRow("installed, data beside") << false << "folder" << "" << "per_user" << false;
    QTest::newRow("installed, per-user is a file") << false << "" << "file" << "failure" << false;
    // The fallback is itself blocked, so the failure must name the per-user folder. The last
    // column is not checked in failure rows.
    QTest::newRow("fallback, per-user is a file") << true << "unwritable" << "file" << "failure"
                                                   << false;
    // clang-format on
  }

  void choose_data_folder_cases() {
    QFETCH(bool, marker);
    QFETCH(QString, beside);
    QFETCH(QString, per_user);
    QFETCH(QString, chosen);
    QFETCH(bool, fell_back);
    QTemporaryDir dir;
    const QString program = dir.filePath("program");
    const QString data = program + "/data";
    const QString user = dir.filePath("home/.local/share/qingshu");
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(dir.filePath("home/.local/share")));
    if (marker) QVERIFY(write_bytes(program + '/' + kPortableMarker, "portable\n"));
    for (const auto& [what, path] : {std::pair{beside, data}, std::pair{per_user, user}}) {
      if (what == "folder") {
        QVERIFY(QDir().mkpath(path));
        // A known content that shows afterwards whether the folder was touched.
        QVERIFY(write_bytes(path + "/session.json", "{}"));
      }
      if (what == "file") QVERIFY(write_bytes(path, "not a folder"));
      if (what == "unwritable" && !make_unwritable_folder(path)) QSKIP("no unwritable folder here");
    }

    QString failure;
    const DataFolder folder = choose_data_folder(program, user, failure);
    if (chosen == "failure") {
      // In both rows with a per-user file, that file is the obstacle, even when the folder beside
      // the program is unwritable too.
      const QString blocked = per_user == "file" ? user : data;
      QCOMPARE(failure, QStringLiteral("无法创建数据文件夹 %1：同名的文件已经存在")
                            .arg(QDir::toNativeSeparators(blocked)));
      QCOMPARE(read_bytes(blocked), QByteArray("not a folder"));
      return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(folder.path, chosen == "beside" ? data : user);
    QCOMPARE(folder.portable, chosen == "beside");
    QCOMPARE(folder.fell_back, fell_back);
    QVERIFY(QFileInfo(folder.path).isDir());
    // The other folder is neither made nor touched.
    if (chosen == "beside") QCOMPARE(QFileInfo::exists(user), per_user == "folder");
    // Checked only where the row put nothing there; otherwise the path exists by the test's own
    // doing.
    if (chosen == "per_user" && beside == "") QVERIFY(!QFileInfo::exists(data));
    if (beside == "folder") QCOMPARE(read_bytes(data + "/session.json"), QByteArray("{}"));
  }

  // A portable copy that cannot write beside itself starts all the same, and says where.
  void fallback_is_told_in_the_status_line() {
    AppFixture fx(false);
    if (!make_unwritable_folder(fx.data_dir())) QSKIP("no unwritable folder here");
    // Must come before per_user_data_dir() is asked, so that the start and the removal below work
    // on a test location, not on the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    const QString user = per_user_data_dir();
    QVERIFY(fx.start() != nullptr);
    QCOMPARE(data_dir(), QDir::cleanPath(user));
    QVERIFY(data_folder().fell_back);
    const QString status = fx.find<QLabel>("status")->text();
    QCOMPARE(status, QStringLiteral("data 文件夹不能写入，已改用 %1")
                         .arg(QDir::toNativeSeparators(QDir::cleanPath(user))));
    QCOMPARE(Dialogs::take_errors(), QStringList());
    fx.stop();
    QDir(user).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
  }

  // A portable copy on a read-only medium keeps its draws and session in sight: what the
  // per-user folder lacks is copied there, once, and the medium is only read.
  void fallback_takes_over_what_the_per_user_folder_lacks() {
    AppFixture fx(false);
    const QDir data(fx.data_dir());
    QVERIFY(QDir().mkpath(data.path()));
    // Three draws and, below, two mask entries: the counts 3 and 2 are looked for in the window
    // after the start.
    const QByteArray history = "2026001 123\n2026002 456\n2026003 789\n";
    const QByteArray session = R"({"shrink": {"mode": "direct", "mask": ["001", "002"]}})";
    QVERIFY(write_bytes(data.filePath("history-3d.txt"), history));
    // The per-user folder gets a file of the same name ending in 000 below. That one must win, so
    // 999 must not arrive.
    QVERIFY(write_bytes(data.filePath("history-pl3.txt"), "2026001 999\n"));
    QVERIFY(write_bytes(data.filePath("session.json"), session));
    QVERIFY(write_bytes(data.filePath("startup.log"), "an old failure"));
    // Taken before the start, to show at the end that no file was added or removed.
    const QStringList portable_files = data.entryList(QDir::Files);
    QStandardPaths::setTestModeEnabled(true);
    const QString user = QDir::cleanPath(per_user_data_dir());
    QDir(user).removeRecursively();
    QVERIFY(QDir().mkpath(user));
    QVERIFY(write_bytes(user + "/history-pl3.txt", "2026001 000\n"));
    // The folder is an ordinary one holding real files, which a link to /proc could not offer; the
    // override makes the start treat it as unwritable.
    override_unwritable_folder(data.path());

    const QString fell_back =
        QStringLiteral("data 文件夹不能写入，已改用 %1").arg(QDir::toNativeSeparators(user));
    QVERIFY(fx.start() != nullptr);
    QVERIFY(data_folder().fell_back);
    QCOMPARE(fx.text("status"), fell_back + QStringLiteral("；原来的开奖历史已复制过来"));
    QTRY_COMPARE(fx.text("history_count"), QStringLiteral("开奖历史（福彩3D）：3 期（新的在上）"));
    QCOMPARE(fx.text("mask_label"), QStringLiteral("已载入 2 注已挂到缩水"));
    QCOMPARE(read_bytes(user + "/history-3d.txt"), history);
    QCOMPARE(read_bytes(user + "/history-pl3.txt"), QByteArray("2026001 000\n"));
    // A log of an old failure is not carried over with the draws and the session.
    QVERIFY(!QFileInfo::exists(user + "/startup.log"));
    // Once there, nothing more is copied.
    fx.stop();
    QVERIFY(fx.start() != nullptr);
    // The second start still falls back, but the part about copied history is gone.
    QCOMPARE(fx.text("status"), fell_back);

    fx.stop();
    override_unwritable_folder(QString());
    QCOMPARE(data.entryList(QDir::Files), portable_files);
    QCOMPARE(read_bytes(data.filePath("history-3d.txt")), history);
    QCOMPARE(read_bytes(data.filePath("session.json")), session);
    QDir(user).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
  }

  // The program itself, where the toolkit cannot start: the report goes to the log and to
  // standard error, and the exit status is 0 all the same.
  void program_without_a_display_data() {
    QTest::addColumn<bool>("data_is_file");
    // clang-format off
    QTest::newRow("log written") << false;
    QTest::newRow("data folder blocked") << true;
    // clang-format on
  }

  void program_without_a_display() {
    QFETCH(bool, data_is_file);
#ifdef Q_OS_WIN
    QSKIP("Windows always has a display");
#endif
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("qingshu");
    if (!QFile::exists(program)) QSKIP("the qingshu program is not built");
    QTemporaryDir dir;
    // The program runs from a copy, so that the marker and the data folder land in the temporary
    // directory and not in the build folder.
    const QString copy = QDir(dir.path()).filePath("qingshu");
    QVERIFY(QFile::copy(program, copy));
    QVERIFY(write_bytes(QDir(dir.path()).filePath(kPortableMarker), "portable\n"));
    if (data_is_file) QVERIFY(write_bytes(QDir(dir.path()).filePath("data"), "x"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well, because a value such as offscreen would let the toolkit start
    // without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // Under the sanitizers a leak report would replace the exit status under test; the
    // same code paths are leak-checked in this process.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.start(copy, {});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QString stderr_text = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(stderr_text.startsWith(QStringLiteral("没有图形显示")), qPrintable(stderr_text));
    const QString log = QDir(dir.path()).filePath("data/startup.log");
    // With a file at data there is no folder to log into, and standard error is the only report
    // left.
    QCOMPARE(QFile::exists(log), !data_is_file);
    if (!data_is_file) {
      const QByteArray text = read_bytes(log);
      QVERIFY(!text.endsWith('\n'));
      // The log ends without a newline and standard error adds one, so the log text plus a newline
      // must open the output; anything may follow it.
      QVERIFY(stderr_text.startsWith(QString::fromUtf8(text) + QLatin1Char('\n')));
    }
  }
};

// The generated moc code is included below because the Q_OBJECT class is declared in this source
// file, not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
