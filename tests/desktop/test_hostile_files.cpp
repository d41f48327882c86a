// Hostile files met by the real window: each gives a result or one clear error
// within seconds, the window stays usable and nothing else changes.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#endif

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <engine/numbers.h>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/conditions_file.h"
#include "files/history_file.h"
#include "files/manual_file.h"
#include "files/pool_file.h"
#include "tabs/base_tab.h"
#include "tabs/pool_row.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::max_request;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

// Start of the error text the window gives for a conditions file it cannot load; the reader's own
// reason is expected right after it.
const QString kLoadFailed = QStringLiteral("无法读取条件：");

// What a reader threw, empty when it threw nothing.
template <typename Read>
QString thrown_by(Read read) {
  // Catches only what derives from std::exception; anything else leaves the helper and ends the
  // test. The text is decoded as UTF-8 because the expected sentences are Chinese.
  try {
    read();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  }
  return {};
}

void load_from(const AppFixture& fx, const QString& path) {
  // The name has to be set before the press, which takes it where a player would choose a file.
  // Errors stay collected in Dialogs, so the caller must take them before calling
  // expect_shrink_works.
  Dialogs::set_next_file_name(path);
  fx.press("load_conditions");
}

// The shrink goes through and shows its count; the window is still usable.
void expect_shrink_works(const AppFixture& fx) {
  fx.press("run_shrink");
  // An error left over from an earlier step would fail here, so callers take theirs first. A
  // failed check returns from this helper only; the calling test runs on to its next line.
  QCOMPARE(Dialogs::take_errors().join("|"), QString());
  QVERIFY2(fx.text("count_label").startsWith(QStringLiteral("号码数：")),
           qPrintable(fx.text("count_label")));
}

// A conditions file whose pages hold `total` rules, cycling through the real records.
QByteArray with_rules(int total) {
  json payload = max_request();
  json& pages = payload["pages"];
  // The division rounds down and the 1 is added to each page, so the file holds at least `total`
  // rules and often a few more: asked for 100000, many_rules expects 100002 to be counted.
  const std::size_t per_page = static_cast<std::size_t>(total) / pages.size() + 1;
  for (json& page : pages) {
    const json rules = page["rules"];
    json many = json::array();
    // The remainder starts again at the first record when the real ones run out: three records
    // give 0, 1, 2, 0, 1 and so on. Each page must bring at least one rule, or this divides by
    // zero.
    for (std::size_t i = 0; i < per_page; ++i) many.push_back(rules[i % rules.size()]);
    page["rules"] = std::move(many);
  }
  return QByteArray::fromStdString(payload.dump(2));
}

// Writes `bytes` `times` times; false on failure.
bool write_repeated(const QString& path, const QByteArray& bytes, int times) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Comparing with the full size catches a short write as well as the -1 of a failed one.
  for (int i = 0; i < times; ++i)
    if (file.write(bytes) != bytes.size()) return false;
  return true;
}

// Files in `dir`, sub-folders and hidden files included, "." and ".." left out.
QStringList entries(const QString& dir) {
  // System is what adds pipes and broken links on Unix. Only names of one level are listed, in
  // QDir's default name order, so lists taken before and after a step compare directly and a
  // leftover temporary file shows up.
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// Tests that feed bad files to the program, mostly through a window of their own from AppFixture,
// a few by calling the readers directly. The window tests note the conditions, load the file, take
// the errors Dialogs collected, compare, and then run a shrink. That error list is shared between
// tests, so each test must take the errors it expects before it ends.
class TestHostileFiles : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before and cleanup after each test function, once per data row.
  void init() { Dialogs::set_answer_mode(true); }
  // Fails a test that ended with an error it did not take, so an unexpected message cannot pass
  // unnoticed or leak into the next test.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void big_pool_file_loads_and_runs() {
    AppFixture fx;
    auto* tab = fx.window()->findChild<BaseTab*>();
    QVERIFY(tab);
    // A big file of numbers with a stray byte that is not UTF-8 in every line.
    QByteArray line;
    // Gives 100, 107, 114 up to 513: sixty different three-digit numbers, which the count after
    // the run relies on. The space after the last one keeps it apart from the stray byte.
    for (int i = 0; i < 60; ++i) line += QByteArray::number(100 + i * 7 % 900) + ' ';
    line += "\xFF\n";
    const QString path = fx.path("big.txt");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers make every byte cost ten times more: a third of the size is enough there.
    const qint64 target = 32LL * 1024 * 1024;
#else
    const qint64 target = 100LL * 1024 * 1024;
#endif
    // The division rounds down, so one more line is needed to reach the target: a line has 242
    // bytes, 104857600 / 242 gives 433295, and 433296 lines make 104857632 bytes.
    QVERIFY(write_repeated(path, line, static_cast<int>(target / line.size()) + 1));
    QVERIFY(QFileInfo(path).size() >= target);

    QElapsedTimer timer;
    timer.start();
    Dialogs::set_next_file_name(path);
    tab->load_base_file();
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(tab->base_pools().size(), std::size_t{1});
    QCOMPARE(tab->base_pools().front()->name(), QStringLiteral("big"));
    // restart() returns the reading time and sets the clock back to zero, so the run below is
    // timed alone.
    const qint64 loaded = timer.restart();
    tab->run_base();
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    // The same sixty numbers stand in each line, so repeats must collapse and the stray byte must
    // add nothing.
    QCOMPARE(tab->base_numbers().size(), std::size_t{60});
    // Shifting by 20 turns bytes into units of 1024 * 1024; it is the target that is printed, not
    // the exact file size.
    qInfo("%lld MB pool: read in %lld ms, run in %lld ms", target >> 20, loaded, timer.elapsed());
    expect_shrink_works(fx);
  }

  void pool_file_that_is_no_regular_file_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("endless device") << "/dev/zero";
  }

  void pool_file_that_is_no_regular_file() {
    QFETCH(QString, kind);
    AppFixture fx;
    auto* tab = fx.window()->findChild<BaseTab*>();
    QVERIFY(tab);
    QString pipe = fx.path("pool.txt");
    if (kind == "pipe") {
#ifdef _WIN32
      QSKIP("Windows keeps its named pipes out of the file system");
#else
      QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
#endif
    } else {
      // For this row the kind is itself the path to open, so a system without that device skips
      // it.
      if (!QFileInfo::exists(kind)) QSKIP("no such device here");
      pipe = kind;
    }
    // Should the tab wait for a writer, this one lets it go after three seconds.
    std::thread writer;
#ifndef _WIN32
    if (kind == "pipe") {
      // The name is encoded here and moved into the thread as its own copy, so the thread shares
      // no QString with the test.
      writer = std::thread([name = QFile::encodeName(pipe)] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // With O_NONBLOCK this open fails at once when nobody is reading the pipe, so the thread
        // ends either way. If the tab is waiting, the open succeeds, and the close then gives it
        // an end of file.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      });
    }
#endif
    QElapsedTimer timer;
    timer.start();
    Dialogs::set_next_file_name(pipe);
    tab->load_base_file();
    // Read before the join, which itself lasts until the writer's three seconds are over.
    const qint64 took = timer.elapsed();
    // Joined before the first check, because a failed check returns from the function and
    // destroying a joinable std::thread terminates the program.
    if (writer.joinable()) writer.join();
    const QStringList errors = Dialogs::take_errors();
    // The bound lies below the writer's three seconds, so a load that had to be released by the
    // writer cannot pass.
    QVERIFY2(took < 2000, "reading the pool did not return at once");
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0], QStringLiteral("无法读取大底文件：%1 不是普通文件。").arg(pipe));
    QVERIFY(tab->base_pools().empty());
  }

  void hostile_conditions_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");  // the start of the reason; empty: the file loads
    // The brackets balance, so the depth is the only thing wrong with this text.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    QTest::newRow("nested 100 000 deep") << "{\"pages\": " + deep + "}"
                                         << "JSON 嵌套超过 512 层";
    // Just as many brackets, but inside a string: a depth check that counted characters without
    // following the quotes would refuse this file.
    QTest::newRow("deep inside a text is no nesting")
        << "{\"prize\": \"" + QByteArray(100000, '[') + "\"}"
        << "";
    // JSON has no literal for NaN or the infinities, though some parsers accept them.
    QTest::newRow("NaN") << QByteArray("{\"global_min\": NaN}") << "JSON 格式不正确";
    QTest::newRow("Infinity") << QByteArray("{\"per_line\": Infinity}") << "JSON 格式不正确";
    QTest::newRow("-Infinity") << QByteArray("{\"per_line\": -Infinity}") << "JSON 格式不正确";
    // Correct JSON grammar, but beyond the largest double, about 1.8e308. Only the first word of
    // the reason is pinned.
    QTest::newRow("float overflow") << QByteArray("{\"per_line\": 1e400}") << "JSON";
    QTest::newRow("float overflow in a rule")
        << QByteArray("{\"pages\": [{\"id\": \"sum\", \"tol_max\": -1E+999}]}") << "JSON";
    // C0 80 is an overlong form of the zero character, which UTF-8 forbids. It sits in a rule's
    // text, so the whole file has to be checked, not just its start.
    QTest::newRow("invalid UTF-8 deep inside")
        << QByteArray(
               "{\"pages\": [{\"id\": \"common\", \"rules\": [{\"id\": \"dan_bai\", "
               "\"text\": \"1\xC0\x80\"}]}]}")
        << "文件不是有效的 UTF-8 文本";
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The bytes are FF FE 7B 00 7D 00, an empty object in little-endian UTF-16, and FF cannot
    // occur in UTF-8.
    QTest::newRow("UTF-16 with its byte-order mark")
        << QByteArray("\xFF\xFE{\0}\0", 6) << "文件不是有效的 UTF-8 文本";
  }

  void hostile_conditions() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    AppFixture fx;
    // Filled with real conditions first, so that a refused load that cleared or half replaced them
    // would show in the comparison.
    fx.app()->apply_payload(max_request());
    const json before = fx.app()->collect_shrink();
    const QString status = fx.text("status");
    QVERIFY(write_bytes(fx.path("c.json"), content));
    load_from(fx, fx.path("c.json"));

    const QStringList errors = Dialogs::take_errors();
    if (error.isEmpty()) {
      QCOMPARE(errors.join("|"), QString());
      QCOMPARE(fx.text("status"), QStringLiteral("条件已载入。"));
    } else {
      QCOMPARE(errors.size(), 1);
      // Only the start is compared, which leaves room for details after the reason.
      QVERIFY2(errors[0].startsWith(kLoadFailed + error), qPrintable(errors[0]));
      // A refusal must be complete: neither the conditions nor the status line may have moved.
      QCOMPARE(fx.app()->collect_shrink(), before);
      QCOMPARE(fx.text("status"), status);
    }
    expect_shrink_works(fx);
  }

  void extreme_numbers_load_and_are_refused_at_the_shrink_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");  // the start of the shrink's error; empty: it runs
    // Thirty digits, where a signed 64-bit integer ends at 9223372036854775807. The file is still
    // expected to load; the value is refused when the shrink reads it.
    QTest::newRow("beyond 64 bits")
        << QByteArray("{\"per_line\": 123456789012345678901234567890}") << "「每行」";
    QTest::newRow("below 64 bits")
        << QByteArray("{\"global_min\": -99999999999999999999}") << "「总容错";
    // The smallest and largest signed 64-bit values themselves, which must load and shrink without
    // an error.
    QTest::newRow("64-bit extremes")
        << QByteArray(
               "{\"global_min\": -9223372036854775808, \"global_max\": 9223372036854775807,"
               " \"per_line\": 9223372036854775807}")
        << "";
    // This is 2 to the power of 64, one more than the largest unsigned 64-bit integer.
    QTest::newRow("beyond 64 bits in a page band")
        << QByteArray("{\"pages\": [{\"id\": \"sum\", \"tol_max\": 18446744073709551616}]}")
        << "「本页容错";
    QTest::newRow("beyond 64 bits in a rule")
        << QByteArray(
               "{\"pages\": [{\"id\": \"common\", \"rules\": [{\"id\": \"dan_bai\", "
               "\"pos\": 1e30, \"active\": 1e300, \"text\": 1e300}]}]}")
        << "";
  }

  void extreme_numbers_load_and_are_refused_at_the_shrink() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    AppFixture fx;
    QVERIFY(write_bytes(fx.path("c.json"), content));
    load_from(fx, fx.path("c.json"));
    // Loading has to succeed for each row, including those whose shrink is refused below.
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    QCOMPARE(fx.text("status"), QStringLiteral("条件已载入。"));

    fx.press("run_shrink");
    const QStringList errors = Dialogs::take_errors();
    if (error.isEmpty()) {
      QCOMPARE(errors.join("|"), QString());
    } else {
      QCOMPARE(errors.size(), 1);
      // The field's label may stand anywhere in the message, not only at its start.
      QVERIFY2(errors[0].contains(error), qPrintable(errors[0]));
    }
    // A good file puts the window right again.
    QVERIFY(write_bytes(fx.path("good.json"), QByteArray::fromStdString(max_request().dump())));
    load_from(fx, fx.path("good.json"));
    expect_shrink_works(fx);
  }

  void many_rules_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");  // the whole reason; empty: the file loads
    // The count is 100002 because with_rules rounds up on each page. The whole sentence is
    // compared, so a change in the number of pages in max_request can change it.
    QTest::newRow("100 000 rules")
        << with_rules(100000) << "文件里有 100002 条规则，一次最多载入 2000 条。";
    // The most a file may hold, all of it rows of one list: one row of widgets each.
    json rows = json::array();
    const json row = max_request()["pages"][4]["rules"][0];
    for (int i = 0; i < 2000; ++i) rows.push_back(row);
    const json page = {{"id", "break"}, {"rules", rows}};
    // Braces holding pairs that begin with a text build an object; {page} holds an object instead,
    // so it becomes an array with one page.
    QTest::newRow("2000 rows") << QByteArray::fromStdString(json({{"pages", {page}}}).dump()) << "";
  }

  void many_rules() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    AppFixture fx;
    fx.app()->apply_payload(max_request());
    const json before = fx.app()->collect_shrink();
    QVERIFY(write_bytes(fx.path("many.json"), content));
    QElapsedTimer timer;
    timer.start();
    load_from(fx, fx.path("many.json"));
    const qint64 loaded = timer.restart();
    const QStringList errors = Dialogs::take_errors();
    if (error.isEmpty()) {
      QCOMPARE(errors.join("|"), QString());
      // Read back from the window rather than the file, so it proves that the 2000 rows were
      // really made.
      QCOMPARE(fx.app()->collect_shrink()["pages"][4]["rules"].size(), std::size_t{2000});
    } else {
      QCOMPARE(errors, QStringList{kLoadFailed + error});
      QCOMPARE(fx.app()->collect_shrink(), before);
    }
    expect_shrink_works(fx);
    qInfo("%lld bytes: loaded in %lld ms, shrunk in %lld ms",
          static_cast<long long>(content.size()), loaded, timer.elapsed());
  }

  void conditions_path_that_cannot_be_read_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe") << "pipe"
                          << "不是普通文件";
    QTest::newRow("dangling link") << "dangling"
                                   << "找不到文件";
    QTest::newRow("link loop") << "loop"
                               << "找不到文件";
    QTest::newRow("no permission") << "unreadable"
                                   << "打不开文件";
  }

  void conditions_path_that_cannot_be_read() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    AppFixture fx;
    fx.app()->apply_payload(max_request());
    const json before = fx.app()->collect_shrink();
    const QString path = fx.path("c.json");
#ifdef _WIN32
    // Each kind in the table is skipped on Windows, so nothing below the #endif runs there.
    if (kind == "pipe") QSKIP("Windows keeps its named pipes out of the file system");
    // QFile::link makes shortcut files there, which the system does not follow.
    if (kind == "dangling" || kind == "loop") QSKIP("Windows shortcuts are no links");
    if (kind == "unreadable") QSKIP("Windows files have no permission bits to take away");
#else
    if (kind == "pipe") {
      // Opening a pipe with no writer would wait for ever.
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "dangling") {
      // The first argument is the target and the second the link: path points to a file that was
      // never made.
      QVERIFY(QFile::link(fx.path("gone.json"), path));
    } else if (kind == "loop") {
      // The two links point at each other, so following either never reaches a file.
      QVERIFY(QFile::link(path, fx.path("d.json")));
      QVERIFY(QFile::link(fx.path("d.json"), path));
    } else {
      // Root reads a file whatever its permission bits say, and the load would then succeed.
      if (::geteuid() == 0) QSKIP("permission bits do not stop root from reading");
      // The content is valid JSON, which leaves the missing permission as the only reason to fail.
      // The empty permission set below takes away even the owner's right to read.
      QVERIFY(write_bytes(path, "{}"));
      QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    }
#endif
    QElapsedTimer timer;
    timer.start();
    load_from(fx, path);
    QVERIFY(timer.elapsed() < 5000);
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(kLoadFailed) && errors[0].contains(reason),
             qPrintable(errors[0]));
    QCOMPARE(fx.app()->collect_shrink(), before);
    expect_shrink_works(fx);
  }

  // The conditions, the pools, the manual and the history word a path that does not read
  // in one way.
  void every_reader_words_an_unreadable_path_alike_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sentence");  // %1: the path as the platform writes it
    QTest::newRow("missing") << "missing" << QStringLiteral("找不到文件 %1。");
    QTest::newRow("folder") << "folder" << QStringLiteral("%1 是文件夹，不是文件。");
  }

  void every_reader_words_an_unreadable_path_alike() {
    QFETCH(QString, kind);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    const QString path = kind == "folder" ? dir.path() : dir.filePath("none.txt");
    const QString expected = sentence.arg(QDir::toNativeSeparators(path));
    // These three readers throw their sentence, while the history reader returns it in a field,
    // which is why it is checked apart.
    QCOMPARE(thrown_by([&] { read_json_file(path); }), expected);
    QCOMPARE(thrown_by([&] { read_pool_file(path); }), expected);
    QCOMPARE(thrown_by([&] { read_manual(path); }), expected);
    // A missing history is an empty one, not a problem.
    const QString history = read_history_file(path).problem;
    // contains() allows the history reader to put words of its own around the shared sentence.
    QVERIFY2(kind == "missing" ? history.isEmpty() : history.contains(expected),
             qPrintable(history));
  }

  void too_large_files_name_their_limit_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("sentence");  // %1: the path as the platform writes it
    QTest::newRow("pool") << "pool" << kMaxPoolFileBytes << QStringLiteral("文件 %1 超过 256 MB。");
    QTest::newRow("manual") << "manual" << kMaxManualBytes
                            << QStringLiteral("文件 %1 超过 16 MB。");
    QTest::newRow("conditions") << "conditions" << kMaxJsonFileBytes
                                << QStringLiteral("文件 %1 超过 64 MB，不是本软件的条件文件。");
  }

  void too_large_files_name_their_limit() {
    QFETCH(QString, reader);
    QFETCH(qint64, limit);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    // A "%1" in the path stays as it is in the text.
    QFile big(dir.filePath("big%1.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte past the limit, the smallest size that must be refused.
    QVERIFY(big.resize(limit + 1));  // sparse: nothing is written
    big.close();
    const QString path = big.fileName();
    const QString said = thrown_by([&] {
      // A reader name that matches none of these leaves the text empty, and the comparison below
      // then fails.
      if (reader == "pool") read_pool_file(path);
      if (reader == "manual") read_manual(path);
      if (reader == "conditions") read_json_file(path);
    });
    // One arg() call fills the sentence's own placeholder and leaves the "%1" in the path alone. A
    // message built with a second arg() after the path would overwrite that one and differ here.
    QCOMPARE(said, sentence.arg(QDir::toNativeSeparators(path)));
  }

  void session_that_cannot_be_written_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("data is a file") << "data file";
    QTest::newRow("session is a folder") << "session folder";
    QTest::newRow("disk full") << "full";
  }

  void session_that_cannot_be_written() {
    QFETCH(QString, kind);
    AppFixture fx;
    const QString data = fx.data_dir();
    const QByteArray old_session = "{\"shrink\": {\"per_line\": 7}}";
    if (kind == "data file") {
      // A plain file takes the place of the data folder, so no session can be created under it.
      QVERIFY(QDir(data).removeRecursively());
      QVERIFY(write_bytes(data, "not a folder"));
    } else if (kind == "session folder") {
      // Makes a folder at the very path where the session file should go.
      QVERIFY(QDir().mkpath(session_path()));
    } else {
      QVERIFY(write_bytes(session_path(), old_session));
    }
    // Taken after the obstacle is in place, so the lists compared at the end differ only by what
    // the program did.
    const QStringList before = entries(data);
    const QStringList install_before = entries(fx.dir());
    fx.app()->apply_payload(max_request());

    if (kind == "full") {
#ifdef _WIN32
      QSKIP("Windows has no file size limit to play a full disk with");
#else
      // A file size limit makes every write past a few bytes fail as on a full disk.
      rlimit old_limit{};
      QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
      // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write
      // returns an error instead, as on a full disk.
      const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old_limit;
      // Only the soft limit is lowered, so the process may raise it again. The old session has 27
      // bytes, so even one of that size could not be written whole.
      small.rlim_cur = 16;
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
      // No check stands between setting and lifting the limit: a failed one would return with the
      // limit still in force for the tests that follow.
      fx.press("run_shrink");
      ::setrlimit(RLIMIT_FSIZE, &old_limit);
      // Restored after the limit is lifted, so no write can meet the default action while files
      // are still capped.
      std::signal(SIGXFSZ, old_handler);
      QCOMPARE(Dialogs::take_errors().join("|"), QString());
      // The failed save must leave the earlier session byte for byte, not cut short or emptied.
      QCOMPARE(read_bytes(session_path()), old_session);
#endif
    } else {
      expect_shrink_works(fx);
    }
    QVERIFY(fx.text("count_label").startsWith(QStringLiteral("号码数：")));
    QVERIFY(!fx.text("output").isEmpty());
    // Also shows that a failed save leaves no temporary file behind.
    QCOMPARE(entries(data), before);
    QCOMPARE(entries(fx.dir()), install_before);
    if (kind == "data file") QCOMPARE(read_bytes(data), QByteArray("not a folder"));
    if (kind == "session folder") QVERIFY(QFileInfo(session_path()).isDir());
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
