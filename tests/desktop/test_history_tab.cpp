/*
 * Drives the history tab inside the running program: importing and merging draws, storing them,
 * damaged or unreadable files, back-tests and trial numbers. Each test builds its own AppFixture,
 * and fx.start() brings the program up again on the same data folder, which shows what was really
 * stored. Most tests compare the rows on screen, the status line and the bytes of the history file
 * with each other. With AppFixture fx(false) a test can put a file in place before the first
 * start. An error message that a test expects must be taken with Dialogs::take_errors(), as
 * cleanup() fails on one left over.
 */
#include <algorithm>
#include <csignal>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <engine/evaluate.h>
#include <engine/history.h>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/file_io.h"
#include "files/history_file.h"
#include "tab_fixture.h"
#include "tabs/history_model.h"
#include "tabs/history_tab.h"
#include "widgets/dialogs.h"
#include "window/startup.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

// The status line when a start has nothing to report. Tests compare with it to show that a load
// was silent.
const QString kInitialStatus = QStringLiteral("福彩 3D / 排列 3 缩水。条件在本机计算。");

// Parsed anew on each call, so a test may change its copy.
json max_request() {
  return json::parse(
      read_bytes(QStringLiteral(QINGSHU_FIXTURES "/max_request.json")).toStdString());
}

// Looks the tab up on each call instead of keeping a pointer, since fx.start() brings up the
// program again and with it a new tab.
HistoryTab* tab(const AppFixture& fx) { return fx.find<HistoryTab>("history_tab"); }

void import(const AppFixture& fx, const QString& text) { qingshu::test::import_draws(fx, text); }

// The rows of a view as shown, cells joined by "|".
QStringList rows(const AppFixture& fx, const char* view_name) {
  return qingshu::test::shown_rows(fx.find<QTableView>(view_name)->model());
}

QString status(const AppFixture& fx) { return fx.text("status"); }

// The stored file's first line, with the platform's line end.
const QByteArray kFirstLine = QByteArray::fromStdString(platform_line_ends("2026101 111\n"));

// The whole file expected for these draws: the engine's own format with the platform's line ends.
// Comparing with it shows that the file and the tab hold the same history.
QByteArray stored_bytes(const std::vector<engine::Draw>& draws) {
  return QByteArray::fromStdString(platform_line_ends(engine::format_history(draws)));
}

// `count` draws with seven-digit periods from 2025001 on and numbers spread over the space.
QString numbered_draws(int count, int first_period = 2025001) {
  // The step 337 shares no factor with 1000, so numbers repeat only after 1000 draws. The first
  // ones are 041, 378, 715 and 052.
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    lines << QStringLiteral("%1 %2")
                 .arg(first_period + i)
                 .arg((i * 337 + 41) % 1000, 3, 10, QLatin1Char('0'));
  }
  // There is no break after the last line; a test that adds lines of its own must start with one.
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

class TestHistoryTab : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and each data row. The joined text puts the message nobody expected into
  // the failure report.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void the_analysis_area_with_named_controls() {
    AppFixture fx;
    QVERIFY(fx.find<QWidget>("analysis_area")->isAncestorOf(tab(fx)));
    auto* pages = fx.find<QTabWidget>("analysis_tabs");
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
    QCOMPARE(titles, (QStringList{"遗漏统计", "走势图", "回测", "分布", "投注记录"}));
    QCOMPARE(fx.text("backtest_n"), QStringLiteral("30"));
    QCOMPARE(fx.text("prize_direct"), QStringLiteral("1040"));
    QCOMPARE(fx.text("prize_zu3"), QStringLiteral("346"));
    QCOMPARE(fx.text("prize_zu6"), QStringLiteral("173"));
    QCOMPARE(fx.text("history_count"), QStringLiteral("开奖历史（福彩3D）：0 期（新的在上）"));
    for (QWidget* widget : tab(fx)->findChildren<QWidget*>()) {
      // Asks whether the widget would show if the tab did, so the check does not depend on the
      // analysis page being the open one.
      if (!widget->isVisibleTo(tab(fx))) continue;
      if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
          qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTableView*>(widget)) {
        // The class name goes into the failure message, because a control without an accessible
        // name is otherwise hard to find.
        QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
      }
    }
    // Labels whose text changes are read by their text.
    QCOMPARE(fx.find<QLabel>("history_count")->accessibleName(), QString());
    // An empty accessible name lets assistive tools fall back to the label's text, which changes;
    // a fixed name would hide the changes.
    QCOMPARE(fx.find<QLabel>("backtest_summary")->accessibleName(), QString());
  }

  void import_merges_by_period_and_counts_skipped_lines() {
    AppFixture fx;
    import(fx, QStringLiteral("2026340 111\n2026341 1 2 3\n试机号\n2026342,789 05 12\n１２３\n"));
    // Of the five lines one holds no number and is skipped. The last line has full-width digits
    // and no period, and it still counts as a draw.
    QCOMPARE(status(fx), QStringLiteral("导入 4 期：新增 4，更新 0，跳过 1 行；最新 2026342"));
    // The draw without a period came last in the paste and stands on top as the newest, with its
    // period cell empty.
    QCOMPARE(rows(fx, "history_view"), (QStringList{"||123||组六", "2026342||789||组六",
                                                    "2026341||123||组六", "2026340||111||豹子"}));
    // A successful import empties the paste box, while a refused one leaves the text there to be
    // corrected.
    QCOMPARE(fx.text("history_text"), QString());
    QCOMPARE(fx.text("history_count"), QStringLiteral("开奖历史（福彩3D）：4 期（新的在上）"));
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));

    // A known period replaces its draw; a new one is added. An equal draw changes nothing.
    import(fx, QStringLiteral("2026341 122\n2026343 456 2026-12-09\n2026340 111\n"));
    // All three lines are read, but the third equals the stored draw and so counts as neither new
    // nor updated.
    QCOMPARE(status(fx), QStringLiteral("导入 3 期：新增 1，更新 1，跳过 0 行；最新 2026343"));
    const QStringList merged = rows(fx, "history_view");
    // Four draws from the first import and one new period; the replaced draw adds no row.
    QCOMPARE(merged.size(), 5);
    QCOMPARE(merged.first(), QStringLiteral("2026343|2026-12-09|456||组六"));
    QVERIFY(merged.contains(QStringLiteral("2026341||122||组三")));
    QVERIFY(!merged.contains(QStringLiteral("2026341||123||组六")));
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));

    // The file brings the same history back at the next start, once the window is up.
    fx.start();
    // Polls because the stored history is loaded after the window is up, not during the start
    // itself.
    QTRY_COMPARE(rows(fx, "history_view"), merged);
    QCOMPARE(status(fx), kInitialStatus);
  }

  void newest_first_pastes_and_older_periods_find_their_place() {
    AppFixture fx;
    // As websites list them: newest first, with dates and weekdays.
    import(fx, QStringLiteral("2026106 2026-04-20（一） 5 6 7\n2026105 2026-04-19（日） 1 2 3\n"));
    // The weekday in brackets is passed over, and the list goes by period and not by the order of
    // the lines.
    QCOMPARE(rows(fx, "history_view"),
             (QStringList{"2026106|2026-04-20|567||组六", "2026105|2026-04-19|123||组六"}));
    // The daily update, pasted newest first.
    import(fx, QStringLiteral("第2026108期 890\n第2026107期 789\n"));
    QCOMPARE(status(fx), QStringLiteral("导入 2 期：新增 2，更新 0，跳过 0 行；最新 2026108"));
    // Older periods imported later go below the stored ones.
    import(fx, QStringLiteral("2026101 111\n2026102 222\n"));
    // The newest period named here is that of the whole history, not of the lines just imported.
    QCOMPARE(status(fx), QStringLiteral("导入 2 期：新增 2，更新 0，跳过 0 行；最新 2026108"));
    const QStringList shown = rows(fx, "history_view");
    QCOMPARE(shown, (QStringList{"2026108||890||组六", "2026107||789||组六",
                                 "2026106|2026-04-20|567||组六", "2026105|2026-04-19|123||组六",
                                 "2026102||222||豹子", "2026101||111||豹子"}));
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));
    // The file runs the other way round from the list: the oldest draw is its first line.
    QVERIFY(read_bytes(history_path(Game::fc3d)).startsWith(kFirstLine));
  }

  void two_copies_keep_each_others_draws() {
    AppFixture first;
    import(first, numbered_draws(3, 2026101));
    // A second copy of the program on the same data folder.
    test::TabHarness<HistoryTab> second;
    // The second copy has read the three draws now in the file. It is not told about the one the
    // first copy adds next.
    QCOMPARE(second.tab->draws().size(), std::size_t{3});
    import(first, QStringLiteral("2026108 108"));
    second.set(QStringLiteral("history_text"), QStringLiteral("2026109 109"));
    second.click(QStringLiteral("import_history"));
    // The second copy still holds three draws in memory when it imports, so its import has to
    // merge into what the file holds now. Writing its own list plus one would lose 2026108.
    QCOMPARE(second.status, QStringLiteral("导入 1 期：新增 1，更新 0，跳过 0 行；最新 2026109"));
    const std::vector<engine::Draw> stored =
        engine::parse_history(read_bytes(history_path(Game::fc3d)).toStdString()).draws;
    // Three draws at first and one from each copy.
    QCOMPARE(stored.size(), std::size_t{5});
    QCOMPARE(stored[3].period, std::string("2026108"));
    QCOMPARE(stored[4].period, std::string("2026109"));
    // Each copy shows what the file holds after its own write.
    QCOMPARE(second.tab->draws(), stored);
  }

  void tab_leaves_the_history_list_and_the_paste_box() {
    AppFixture fx;
    import(fx, numbered_draws(34));
    qingshu::test::show_analysis(fx);
    fx.window()->activateWindow();
    // Keyboard focus needs an active window, so the loop below cannot work before this.
    QVERIFY(QTest::qWaitForWindowActive(fx.window()));
    for (const char* name : {"history_view", "history_text"}) {
      auto* widget = fx.find<QWidget>(name);
      widget->setFocus();
      QTRY_VERIFY(widget->hasFocus());
      // By default a table moves to its next cell on Tab and a text box inserts a tab character.
      // Both must pass the focus on instead.
      QTest::keyClick(widget, Qt::Key_Tab);
      QTRY_VERIFY2(!widget->hasFocus(), name);
    }
    // Shows that the key left no tab character in the paste box.
    QCOMPARE(fx.text("history_text"), QString());
  }

  // The history list takes the height of the area: at least 15 draws in the window the
  // program opens on a 1366×768 screen, with every column in sight.
  void the_history_list_is_tall() {
    AppFixture fx;
    import(fx, numbered_draws(40));
    qingshu::test::show_analysis(fx);
    // Takes the size the start-up code itself computes for that screen, so the test follows a
    // change of that rule.
    fx.window()->resize(place_geometry(1366, 768).size());
    auto* view = fx.find<QTableView>("history_view");
    QTRY_VERIFY(view->isVisible());
    // Viewport height divided by row height is the number of whole rows in sight. The 40 imported
    // draws are more than the 15 asked for.
    QTRY_VERIFY(view->viewport()->height() / view->verticalHeader()->defaultSectionSize() >= 15);
    QVERIFY(view->horizontalScrollBar()->maximum() == 0 ||
            !view->horizontalScrollBar()->isVisible());
  }

  // 单号分析 from the history list: a double-click on a draw opens the panel under the
  // list with that number's facts over the whole history; on the 试机号 cell, the 试机号's.
  // It follows the history, and 关闭 puts it away.
  void a_double_click_on_a_draw_shows_its_facts() {
    AppFixture fx;
    import(fx, QStringLiteral("2026001 123 试机号 321\n2026002 456\n2026003 312\n2026004 123\n"));
    qingshu::test::show_analysis(fx);
    auto* view = fx.find<QTableView>("history_view");
    auto* facts = fx.find<QWidget>("number_facts");
    QVERIFY(!facts->isVisible());
    // Cells are drawn on the viewport and visualRect() uses its coordinates, so the events go
    // there and not to the view. A single click comes first, as with a real mouse.
    const auto double_click = [view](int row, int column) {
      const QRect cell = view->visualRect(view->model()->index(row, column));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Row 0 is the newest draw.
    double_click(0, HistoryModel::kNumber);  // 2026004 123
    QTRY_VERIFY(facts->isVisible());
    auto* drawn = fx.find<QLabel>("number_facts_drawn");
    QCOMPARE(fx.text("number_facts_title"), QStringLiteral("单号分析：123（开奖历史共 4 期）"));
    // 123 was drawn in 2026001 and in 2026004, and the latter is the newest period.
    QCOMPARE(drawn->text(),
             QStringLiteral("直选 123：开出过 2 次，最近一次在第 2026004 期，就是最新一期。"));
    // The text wraps, so the label must be at least as high as it needs at its width.
    QVERIFY(drawn->isVisible() && drawn->height() >= drawn->heightForWidth(drawn->width()));
    // Order does not count here: 123, 312 and 123 make three.
    QVERIFY(fx.text("number_facts_group").contains(QStringLiteral("3 次")));
    // Opening the panel must leave the list the larger share of the height.
    QVERIFY(fx.find<QWidget>("history_view")->height() > facts->height());

    // Row 3 is the oldest draw, the one imported with a trial number.
    double_click(3, HistoryModel::kTrial);  // the 试机号 321 of 2026001
    QCOMPARE(fx.text("number_facts_title"), QStringLiteral("单号分析：321（开奖历史共 4 期）"));
    // 312 and 123 hold the same digits, but a direct hit needs the same order. A trial number does
    // not count as a draw either.
    QCOMPARE(fx.text("number_facts_drawn"), QStringLiteral("直选 321：没有开出过。"));
    import(fx, QStringLiteral("2026005 321\n"));
    // The open panel is brought up to date by the import, without another double-click.
    QCOMPARE(fx.text("number_facts_title"), QStringLiteral("单号分析：321（开奖历史共 5 期）"));

    fx.press("number_facts_close");
    QVERIFY(!facts->isVisible());
  }

  void every_tab_is_reachable_in_the_smallest_window() {
    AppFixture fx;
    fx.window()->resize(1100, 700);
    auto* notebook = fx.find<QTabWidget>("notebook");
    auto* list = fx.find<QToolButton>("tab_list");
    QVERIFY(list != nullptr);
    // At this width the tab bar comes with a button that lists the pages.
    QTRY_VERIFY(list->isVisible() && list->width() > 0);
    auto* menu = fx.find<QMenu>("tab_menu");
    // Sends the signal by hand, so the menu can prepare its entries without being popped up and
    // waiting for a choice.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    const QList<QAction*> actions = menu->actions();
    // One entry per page of the notebook, in the same order, so the last entry must open the last
    // page.
    QCOMPARE(actions.size(), notebook->count());
    QCOMPARE(actions.last()->text(), QStringLiteral("集合运算"));
    actions.last()->trigger();
    QCOMPARE(notebook->currentWidget(), fx.find<QWidget>("sets_tab"));
  }

  void text_without_a_number_is_refused() {
    AppFixture fx;
    import(fx, QStringLiteral("2026341 123\n"));
    const QByteArray before = read_bytes(history_path(Game::fc3d));
    const QString shown = status(fx);
    // An empty box, and a text with a heading line and a number of two digits. Neither contains a
    // draw.
    for (const QString& text : {QString(), QStringLiteral("期号 开奖号\n12\n\n")}) {
      import(fx, text);
      const QStringList errors = Dialogs::take_errors();
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors[0].startsWith(QStringLiteral("没有读到开奖号")), qPrintable(errors[0]));
      // The refused text stays in the box.
      QCOMPARE(fx.text("history_text"), text);
      QCOMPARE(read_bytes(history_path(Game::fc3d)), before);
      QCOMPARE(tab(fx)->draws().size(), std::size_t{1});
      QCOMPARE(status(fx), shown);
    }
  }

  // Reads three encodings through the file button, then three paths that give no file. The GBK
  // literal is split after its escapes because a hexadecimal escape takes in the digits that
  // follow it.
  void import_from_a_file() {
    AppFixture fx;
    // UTF-16 with a byte-order mark, as Windows Notepad saves "Unicode".
    const QString text = QStringLiteral("2026341 123\r\n2026342 456\r\n");
    // These two bytes are the little-endian mark, so each character below is written low byte
    // first.
    QByteArray utf16("\xFF\xFE");
    // The text is plain ASCII, so the high byte of each unit is zero and can be written as it is.
    for (const QChar c : text) utf16.append(static_cast<char>(c.unicode() & 0xFF)).append('\0');
    QVERIFY(write_bytes(fx.path("开奖.txt"), utf16));
    // Text waiting in the paste box must survive an import from a file; it is compared again
    // further down.
    fx.find<QPlainTextEdit>("history_text")->setPlainText(QStringLiteral("keep"));
    // Answers the next file dialog. It is set again before each press.
    Dialogs::set_next_file_name(fx.path("开奖.txt"));
    fx.press("load_history_file");
    QCOMPARE(status(fx), QStringLiteral("导入 2 期：新增 2，更新 0，跳过 0 行；最新 2026342"));
    QCOMPARE(rows(fx, "history_view"), (QStringList{"2026342||456||组六", "2026341||123||组六"}));

    // GBK, as many players' files are, and UTF-16 without a byte-order mark.
    QVERIFY(write_bytes(fx.path("gbk.txt"),
                        "\xB5\xDA"
                        "2026343"
                        "\xC6\xDA 789\r\n"));
    Dialogs::set_next_file_name(fx.path("gbk.txt"));
    fx.press("load_history_file");
    // A zero byte after each ASCII byte gives little-endian UTF-16 without a mark, so the reader
    // has to recognise it from the bytes alone.
    QByteArray bare;
    for (const char c : QByteArray("2026344 890\n")) bare.append(c).append('\0');
    QVERIFY(write_bytes(fx.path("bare.txt"), bare));
    Dialogs::set_next_file_name(fx.path("bare.txt"));
    fx.press("load_history_file");
    QCOMPARE(rows(fx, "history_view").mid(0, 2),
             (QStringList{"2026344||890||组六", "2026343||789||组六"}));
    QCOMPARE(fx.text("history_text"), QStringLiteral("keep"));

    // Cancelled, missing and a folder: nothing changes.
    for (const QString& path : {QString(), fx.path("none.txt"), fx.data_dir()}) {
      Dialogs::set_next_file_name(path);
      fx.press("load_history_file");
      const QStringList errors = Dialogs::take_errors();
      // The empty path stands for a cancelled dialog, which is no error. The missing file and the
      // folder give one message each.
      QCOMPARE(errors.size(), path.isEmpty() ? 0 : 1);
      if (!path.isEmpty()) {
        QVERIFY2(errors[0].startsWith(QStringLiteral("无法读取开奖历史：")) &&
                     errors[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(errors[0]));
      }
      // Two draws from the first file and one from each of the other two.
      QCOMPARE(tab(fx)->draws().size(), std::size_t{4});
    }
  }

  void failed_write_keeps_the_old_history_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("history is a folder") << "folder";
    QTest::newRow("disk full") << "full";
  }

  void failed_write_keeps_the_old_history() {
    QFETCH(QString, kind);
    AppFixture fx;
    import(fx, numbered_draws(3));
    const QByteArray old_file = read_bytes(history_path(Game::fc3d));
    const QStringList old_rows = rows(fx, "history_view");
    // Puts a folder where the file was after the draws were loaded, so the import meets a path it
    // cannot write while the rows are still in memory.
    if (kind == "folder") {
      QVERIFY(QFile::remove(history_path(Game::fc3d)));
      QVERIFY(QDir().mkpath(history_path(Game::fc3d)));
    }
    // 200 lines of 12 bytes each make 2400 bytes, well above the limit of 1024 set below.
    const QString pasted = numbered_draws(200, 2026001);
#ifdef _WIN32
    if (kind == "full") QSKIP("Windows has no file size limit to stand in for a full disk");
    import(fx, pasted);
#else
    rlimit old_limit{};
    // By default this signal ends the process when a write passes the size limit. When it is
    // ignored, the write fails with an error that the program can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == "full") {
      // A file size limit makes every write past a kilobyte fail as on a full disk, whose
      // free space is then less than the new file needs; the lock file still fits.
      QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
      // Lowers the soft limit alone, which a process may raise again up to the hard limit without
      // special rights.
      rlimit small = old_limit;
      small.rlim_cur = 1024;
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
      // The size limit does not change the free space the system reports, so that figure is set to
      // match.
      override_free_space(1024);
    }
    import(fx, pasted);
    // Restored before the first check on the result. A failed check returns from the test, and the
    // limit would otherwise stay on for the tests after it.
    if (kind == "full") ::setrlimit(RLIMIT_FSIZE, &old_limit);
    override_free_space(std::nullopt);
    std::signal(SIGXFSZ, old_handler);
#endif

    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("无法保存开奖历史：")), qPrintable(errors[0]));
    // The lack of room is named, which the system's own words do not do.
    if (kind == "full") {
      // Compares the whole message, since it must give both the file and the reason.
      QCOMPARE(errors[0], QStringLiteral("无法保存开奖历史：写不进文件 %1（磁盘空间不够）。")
                              .arg(QDir::toNativeSeparators(history_path(Game::fc3d))));
    }
    // The failed import changes nothing on screen either: the old rows stay and the pasted text is
    // kept for another try.
    QCOMPARE(rows(fx, "history_view"), old_rows);
    QCOMPARE(fx.text("history_text"), pasted);
    if (kind == "full") QCOMPARE(read_bytes(history_path(Game::fc3d)), old_file);
    if (kind == "folder") QVERIFY(QFileInfo(history_path(Game::fc3d)).isDir());
    // Only the history file itself was ever in the data folder: no temporary is left.
    QStringList left =
        QDir(fx.data_dir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // In the folder case this entry is the folder itself, as the listing includes folders.
    left.removeAll(QStringLiteral("history-3d.txt"));
    left.removeAll(QStringLiteral("backtest.json"));
    QCOMPARE(left, QStringList{});
  }

  void damaged_history_loads_what_reads_and_is_kept() {
    // The false holds back the first start, so the damaged file is in place before the program
    // looks for it.
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    // A half line at the end, and a GBK line that makes the file GBK as a whole.
    const QByteArray damaged = numbered_draws(30).toUtf8() +
                               "\n\xB5\xDA"
                               "2026001"
                               "\xC6\xDA 456\n2017335 4\nxyz\n";
    QVERIFY(write_bytes(history_path(Game::fc3d), damaged));
    QVERIFY(fx.start() != nullptr);
    QTRY_COMPARE(status(fx), QStringLiteral("开奖历史第 32 行读不出（共 2 行），其余 31 期已载入"));
    QCOMPARE(tab(fx)->draws().size(), std::size_t{31});
    // Loading alone must not mend or rewrite the file.
    QCOMPARE(read_bytes(history_path(Game::fc3d)), damaged);

    // The next write keeps the damaged original first and loses no draw.
    import(fx, QStringLiteral("2026350 567"));
    QVERIFY2(
        status(fx).startsWith(QStringLiteral("导入 1 期：新增 1，更新 0，跳过 0 行；最新 2026350；"
                                             "读不出的原文件另存为 history-3d.damaged-")),
        qPrintable(status(fx)));
    const QStringList copies =
        QDir(fx.data_dir()).entryList({QStringLiteral("history-3d.damaged-*.txt")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // The status ends with the name of the copy, so the user can find it.
    QVERIFY(status(fx).endsWith(copies[0]));
    QCOMPARE(read_bytes(QDir(fx.data_dir()).filePath(copies[0])), damaged);
    // The 31 draws that could be read and the imported one.
    QCOMPARE(tab(fx)->draws().size(), std::size_t{32});
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));
    // Once mended, later writes keep no more copies.
    import(fx, QStringLiteral("2026351 678"));
    // The first import rewrote the file in good form, so the second finds nothing to keep and the
    // count stays at one.
    QCOMPARE(QDir(fx.data_dir()).entryList({QStringLiteral("history-3d.damaged-*.txt")}).size(), 1);
  }

  // A period given twice with different numbers loses a line, as a line that does not
  // read does: it is named at the start, and the next write keeps the original first. The
  // same draw written twice loses nothing.
  void period_given_twice_is_named_and_kept_data() {
    // The second column is the start's message. Empty means that nothing was lost: the status
    // stays as usual and no copy is made.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("named");
    // clang-format off
    QTest::newRow("different numbers") << QByteArray("2026001 123\n2026001 456\n2026002 789\n")
        << "开奖历史里 2026001 期出现两次（123、456），用了后一行";
    // 26001 and 2026001 are one period, named as it was first written. It occurs three times, and
    // 2026002 with its two numbers is the one further period that is counted but not named.
    QTest::newRow("three times, two periods") << QByteArray("26001 123\n2026001 123\n2026001 456\n2026002 007\n2026002 008\n")
        << "开奖历史里 26001 期出现 3 次（123、123、456），用了后一行；另有 1 期也是这样";
    QTest::newRow("the same draw twice") << QByteArray("2026001 123\n2026001 123\n2026002 789\n")
        << "";
    // clang-format on
  }

  void period_given_twice_is_named_and_kept() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, named);
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(history_path(Game::fc3d), stored));
    QVERIFY(fx.start() != nullptr);
    // Each row holds two different periods, so two draws remain once the repeats are merged.
    QTRY_COMPARE(tab(fx)->draws().size(), std::size_t{2});
    QCOMPARE(status(fx), named.isEmpty() ? kInitialStatus : named);
    // The conflict is reported but not settled on disk before the next write.
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored);

    import(fx, QStringLiteral("2026350 567"));
    const QString imported = QStringLiteral("导入 1 期：新增 1，更新 0，跳过 0 行；最新 2026350");
    const QStringList copies =
        QDir(fx.data_dir()).entryList({QStringLiteral("history-3d.damaged-*.txt")}, QDir::Files);
    if (named.isEmpty()) {
      QCOMPARE(status(fx), imported);
      QCOMPARE(copies, QStringList{});
    } else {
      QCOMPARE(copies.size(), 1);
      // The import repeats the start's message and adds the name of the copy, so the user still
      // learns which period was in doubt.
      QCOMPARE(status(fx),
               imported + QStringLiteral("；%1；原文件另存为 %2").arg(named, copies[0]));
      QCOMPARE(read_bytes(QDir(fx.data_dir()).filePath(copies[0])), stored);
    }
    QCOMPARE(tab(fx)->draws().size(), std::size_t{3});
    // The rewritten file holds one line per period.
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));
  }

  void unreadable_history_is_never_written() {
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(history_path(Game::fc3d)));  // a folder where the file should be
    QVERIFY(fx.start() != nullptr);
    QTRY_VERIFY2(status(fx).startsWith(QStringLiteral("开奖历史没有载入：")) &&
                     status(fx).contains(QStringLiteral("是文件夹")) &&
                     status(fx).endsWith(QStringLiteral("这个文件不会被改动。")),
                 qPrintable(status(fx)));
    QVERIFY(tab(fx)->draws().empty());
    // Nothing to clear and nothing to test, and an import is refused.
    fx.press("clear_history");
    // With no draws loaded there is nothing to confirm, so the button must not ask.
    QCOMPARE(Dialogs::take_questions(), QStringList{});
    fx.press("run_backtest");
    // The back-test is refused too, with one message.
    QCOMPARE(Dialogs::take_errors().size(), 1);
    import(fx, QStringLiteral("2026350 567"));
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    // The file could not be read, so writing could destroy draws nobody has seen. The import has
    // to stop before it changes the file or the list.
    QVERIFY2(errors[0].startsWith(QStringLiteral("无法保存开奖历史：")) &&
                 errors[0].endsWith(QStringLiteral("开奖历史没有改动。")),
             qPrintable(errors[0]));
    QVERIFY(tab(fx)->draws().empty());
    QVERIFY(QFileInfo(history_path(Game::fc3d)).isDir());
    // The text stays in the paste box, so the user can import it once the file can be read.
    QCOMPARE(fx.text("history_text"), QStringLiteral("2026350 567"));
  }

  // The stored history is read when something first needs it, not while the window is
  // built; whatever needs it sees every stored draw.
  void stored_history_is_read_when_first_needed_data() {
    // Each row names one thing that needs the history; the test turns the name into the matching
    // action.
    QTest::addColumn<QString>("need");
    QTest::newRow("the tab is opened") << "tab";
    QTest::newRow("the window is up") << "frame";
    QTest::newRow("a back-test") << "backtest";
    QTest::newRow("the trend window") << "trend";
    QTest::newRow("清空历史") << "clear";
  }

  void stored_history_is_read_when_first_needed() {
    QFETCH(QString, need);
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(history_path(Game::fc3d), numbered_draws(3).toUtf8() + "\n"));
    QVERIFY(fx.start() != nullptr);
    // Must come straight after the start. Once the event loop has run, the deferred read may have
    // filled the list.
    QCOMPARE(rows(fx, "history_view"), QStringList{});

    // Newest first, with the first three numbers that numbered_draws() makes: 041, 378 and 715.
    const QStringList stored{"2025003||715||组六", "2025002||378||组六", "2025001||041||组六"};
    if (need == "tab") {
      qingshu::test::show_analysis(fx);
      QCOMPARE(rows(fx, "history_view"), stored);
    } else if (need == "frame") {
      // Polling runs the event loop, which is what lets the deferred read happen here.
      QTRY_COMPARE(rows(fx, "history_view"), stored);
    } else if (need == "backtest") {
      // The tab's own method is called rather than its button pressed, so the read has to come
      // from the method.
      tab(fx)->run_backtest();
      QCOMPARE(rows(fx, "draw_view").size(), 3);
      // The total of 3 shows that the back-test counted each stored draw.
      QVERIFY2(status(fx).endsWith(QStringLiteral("/3")), qPrintable(status(fx)));
    } else if (need == "trend") {
      tab(fx)->open_trend();
      QCOMPARE(fx.text("trend_title"), QStringLiteral("走势图（福彩3D）：3 期"));
    } else if (need == "clear") {
      tab(fx)->clear_history();  // answered no
      // The question gives the right count, so the history was read before it was asked.
      QCOMPARE(Dialogs::take_questions(), QStringList{QStringLiteral("清空全部 3 期开奖历史？")});
    }
    // Whichever way the read came about, the list and its count must show the full history.
    QCOMPARE(rows(fx, "history_view"), stored);
    QCOMPARE(fx.text("history_count"), QStringLiteral("开奖历史（福彩3D）：3 期（新的在上）"));
    // A back-test writes its own result to the status line. The other ways must read a good file
    // without a word.
    if (need != "backtest") QCOMPARE(status(fx), kInitialStatus);
  }

  // An import before the history was first read still reports the stored file as the
  // start does, and neither loses its draws nor writes over a file that does not read.
  void an_import_before_the_first_read_keeps_the_stored_file_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("lines that do not read") << "damaged";
    QTest::newRow("a folder in its place") << "folder";
  }

  void an_import_before_the_first_read_keeps_the_stored_file() {
    QFETCH(QString, stored);
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    // Three draws that read and one line that does not.
    const QByteArray damaged = numbered_draws(3).toUtf8() + "\nxyz\n";
    if (stored == "damaged") {
      QVERIFY(write_bytes(history_path(Game::fc3d), damaged));
    } else {
      QVERIFY(QDir().mkpath(history_path(Game::fc3d)));
    }
    QVERIFY(fx.start() != nullptr);
    // Nothing has read the file yet, so the start has no damage to report.
    QCOMPARE(status(fx), kInitialStatus);
    fx.set_text("history_text", QStringLiteral("2026350 567"));
    // Called directly, so that the import is the first to need the stored history.
    tab(fx)->import_history();

    if (stored == "damaged") {
      QVERIFY2(status(fx).startsWith(
                   QStringLiteral("导入 1 期：新增 1，更新 0，跳过 0 行；最新 2026350；"
                                  "读不出的原文件另存为 history-3d.damaged-")),
               qPrintable(status(fx)));
      const QStringList copies =
          QDir(fx.data_dir()).entryList({QStringLiteral("history-3d.damaged-*.txt")}, QDir::Files);
      QCOMPARE(copies.size(), 1);
      QCOMPARE(read_bytes(QDir(fx.data_dir()).filePath(copies[0])), damaged);
      // The three stored draws and the imported one. An import that started from an empty list
      // would leave one.
      QCOMPARE(tab(fx)->draws().size(), std::size_t{4});
      QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));
    } else {
      const QStringList errors = Dialogs::take_errors();
      QCOMPARE(errors.size(), 1);
      // Two reports belong together here: the box says the import could not be saved, and the
      // status line says why nothing was loaded, in the words a start uses.
      QVERIFY2(errors[0].startsWith(QStringLiteral("无法保存开奖历史：")), qPrintable(errors[0]));
      QVERIFY2(status(fx).startsWith(QStringLiteral("开奖历史没有载入：")) &&
                   status(fx).endsWith(QStringLiteral("这个文件不会被改动。")),
               qPrintable(status(fx)));
      QVERIFY(QFileInfo(history_path(Game::fc3d)).isDir());
      QVERIFY(tab(fx)->draws().empty());
      QCOMPARE(fx.text("history_text"), QStringLiteral("2026350 567"));
    }
  }

  void clear_asks_first() {
    AppFixture fx;
    import(fx, numbered_draws(3));
    // Gives the tables some results, so the test can see them go when the history is cleared.
    fx.press("run_backtest");
    QCOMPARE(rows(fx, "draw_view").size(), 3);
    const QByteArray before = read_bytes(history_path(Game::fc3d));
    fx.press("clear_history");  // answered no
    QCOMPARE(Dialogs::take_questions(), QStringList{QStringLiteral("清空全部 3 期开奖历史？")});
    QCOMPARE(rows(fx, "history_view").size(), 3);
    QCOMPARE(read_bytes(history_path(Game::fc3d)), before);

    // Holds for the next question alone; without it the answer is no, as above.
    Dialogs::set_next_answer(true);
    fx.press("clear_history");
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QCOMPARE(rows(fx, "history_view"), QStringList{});
    QCOMPARE(status(fx), QStringLiteral("开奖历史已清空。"));
    // The old back-test goes with it.
    QCOMPARE(rows(fx, "draw_view"), QStringList{});
    QCOMPARE(rows(fx, "rule_view"), QStringList{});
    QVERIFY(fx.find<QLabel>("backtest_summary")->isHidden());
    // Read back against the form the engine gives a history without draws.
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes({}));
    fx.start();
    QVERIFY(tab(fx)->draws().empty());
    // An emptied history is a normal state, so the next start reports nothing.
    QCOMPARE(status(fx), kInitialStatus);
  }

  void backtest_agrees_with_the_draw_check_data() {
    // An empty last means the whole history. The 500 is more than the 45 draws of the test and is
    // cut down to them.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("last");
    // clang-format off
    QTest::newRow("direct, last 30")          << "direct" << "30";
    QTest::newRow("group, all")               << "group"  << "";
    QTest::newRow("direct, more than stored") << "direct" << "500";
    // clang-format on
  }

  // Works out the expected back-test from the engine, one draw at a time, and compares each row,
  // the sums and the rule table with it. In the end it checks that the back-test left the shrink
  // side alone.
  void backtest_agrees_with_the_draw_check() {
    QFETCH(QString, mode);
    QFETCH(QString, last);
    AppFixture fx;
    json request = max_request();
    request["mode"] = mode.toStdString();
    fx.app()->apply_payload(request);
    // The conditions as the window gives them back, so the engine is asked the same thing as the
    // program.
    const json shrink = fx.app()->collect_shrink();
    // Supplies the numbers that survive the conditions and the count of tickets the cost is based
    // on.
    const engine::ShrinkResult plain = engine::evaluate(shrink);

    // Every third draw is one that the conditions keep, so both outcomes occur.
    QStringList lines;
    for (int i = 0; i < 45; ++i) {
      // i * 7 moves through the surviving numbers, and the remainder keeps the index inside the
      // list however short it is.
      const std::string number =
          i % 3 == 0 ? plain.numbers[static_cast<std::size_t>(i * 7) % plain.numbers.size()]
                     : engine::number_text((i * 337 + 41) % 1000);
      lines << QStringLiteral("%1 %2").arg(2025001 + i).arg(QString::fromStdString(number));
    }
    import(fx, lines.join(QLatin1Char('\n')));
    fx.set_text("backtest_n", last);
    // Prizes that differ from the defaults and from each other, so a wrong prize shows up in the
    // sum.
    fx.set_text("prize_direct", QStringLiteral("1000"));
    fx.set_text("prize_zu3", QStringLiteral("300"));
    fx.set_text("prize_zu6", QStringLiteral("150"));
    // The shrink runs first, so there is a session file, an output and a check label that the
    // back-test could disturb.
    fx.press("run_shrink");
    const QByteArray session = read_bytes(session_path());
    const QString output = fx.text("output");
    const QString verify = fx.text("verify_label");
    const auto mask = fx.app()->mask();

    fx.press("run_backtest");

    // For 30 this is 30; for 500 and for the empty entry it is 45.
    const int tested = last.isEmpty() ? 45 : std::min(45, last.toInt());
    const QStringList drawn = rows(fx, "draw_view");
    QCOMPARE(drawn.size(), tested);
    long long kept = 0, prize = 0;
    // In a request the key prize holds the drawn number to check, not an amount of money. The
    // request is copied, so the shared one stays without it.
    const auto survives = [&](const std::string& number) {
      json one = shrink;
      one["prize"] = number;
      return engine::evaluate(one).verify->kept;
    };
    long long group_only = 0;
    for (int row = 0; row < tested; ++row) {
      // The table starts with the newest draw: row 0 is i = 44, period 2025045.
      const int i = 44 - row;
      json one = shrink;
      // Takes the part after the blank, which is the number without its period.
      one["prize"] = lines[i].section(QLatin1Char(' '), 1).toStdString();
      const engine::ShrinkResult checked = engine::evaluate(one);
      QVERIFY(checked.verify.has_value());
      QStringList failed;
      for (const std::string& title : checked.verify->failed)
        failed << QString::fromStdString(title);
      // A group ticket wins when any ordering of the draw survives.
      bool won = checked.verify->kept;
      // In direct mode the drawn order alone decides, so this step is left out.
      if (mode == "group") {
        for (const std::string& order : engine::expand_group(checked.verify->number))
          won = won || survives(order);
      }
      // Adds 1 for a draw that is filtered out itself while another order of its digits survives.
      group_only += won && !checked.verify->kept;
      // The cells are period, number, outcome and the titles of the failed conditions. The last
      // three go in with one arg() call, so a percent sign in a title cannot be taken for a
      // placeholder.
      QCOMPARE(drawn[row], QStringLiteral("%1|%2|%3|%4")
                               .arg(2025001 + i)
                               .arg(QString::fromStdString(checked.verify->number),
                                    checked.verify->kept ? QStringLiteral("留下")
                                    : won                ? QStringLiteral("组选命中")
                                                         : QStringLiteral("被过滤"),
                                    failed.join(QStringLiteral("；"))));
      if (!won) continue;
      ++kept;
      const std::string kind = engine::kind_of(checked.verify->number);
      // In group mode the prize depends on the kind of number. One with three equal digits is
      // neither zu3 nor zu6, so it counts as a hit but adds nothing.
      prize += mode == "direct" ? 1000 : kind == "zu3" ? 300 : kind == "zu6" ? 150 : 0;
    }
    // If the draws were all hits or all misses, the comparison above would prove little.
    QVERIFY(kept > 0 && kept < tested);
    // Makes sure that the group rule was really used, and not just draws that survive as they
    // stand.
    if (mode == "group") QVERIFY(group_only > 0);
    QCOMPARE(status(fx), QStringLiteral("回测完成：命中 %1/%2").arg(kept).arg(tested));
    // A ticket costs 2 yuan and the same set is bought for each draw: 10 tickets over 30 draws
    // would cost 600.
    const long long cost = plain.count * 2 * tested;
    const QString summary = fx.text("backtest_summary");
    for (const QString& part :
         {QStringLiteral("命中 %1/%2").arg(kept).arg(tested),
          QStringLiteral("当前条件 %1 注，每期 %2 元，%3 期共 %4 元")
              .arg(plain.count)
              .arg(plain.count * 2)
              .arg(tested)
              .arg(cost),
          QStringLiteral("奖金共 %1 元，净收益 %2 元").arg(prize).arg(prize - cost)}) {
      QVERIFY2(summary.contains(part), qPrintable(summary + " / " + part));
    }

    // The whole set, then one line per per-condition count, in their order.
    const QStringList rules = rows(fx, "rule_view");
    QCOMPARE(rules.size(), static_cast<qsizetype>(plain.notes.size()) + 1);
    // The row for the whole set has no number in its first cell, so the line starts with a bar.
    QVERIFY2(rules[0].startsWith(QStringLiteral("|全部条件|||%1/%2|").arg(kept).arg(tested)),
             qPrintable(rules[0]));
    for (std::size_t n = 0; n < plain.notes.size(); ++n) {
      const QString& line = rules[static_cast<qsizetype>(n) + 1];
      // The conditions are numbered from 1, and row 0 is taken by the whole set, so note n stands
      // in row n + 1.
      QVERIFY2(line.startsWith(QStringLiteral("%1|%2|").arg(n + 1).arg(
                   QString::fromStdString(plain.notes[n].title))),
               qPrintable(line));
    }

    // The shrink's side of the window is untouched; the session holds the same conditions.
    QCOMPARE(read_bytes(session_path()), session);
    QCOMPARE(fx.text("output"), output);
    QCOMPARE(fx.text("verify_label"), verify);
    // Together with the three checks before it this shows that the file, the output, the label and
    // the mask are as the shrink left them.
    QCOMPARE(fx.app()->mask(), mask);
  }

  void rule_table_sorts_by_its_columns() {
    AppFixture fx;
    fx.app()->apply_payload(max_request());
    import(fx, numbered_draws(40));
    fx.press("run_backtest");
    auto* view = fx.find<QTableView>("rule_view");
    // Sorting means something only with at least two conditions below the row for the whole set.
    QVERIFY(view->model()->rowCount() > 2);
    // The whole set stays on top; the conditions sort below it.
    const auto column = [view](int c) {
      QList<int> values;
      // When the whole set is not on top the list stays empty, and the check for an empty list
      // after each sort then fails.
      if (view->model()->index(0, 1).data().toString() != QStringLiteral("全部条件")) return values;
      for (int row = 1; row < view->model()->rowCount(); ++row) {
        // Reads the number stored for sorting. The displayed text would compare digit by digit and
        // put 10 before 9.
        values << view->model()->index(row, c).data(Qt::UserRole).toInt();
      }
      return values;
    };
    view->sortByColumn(4, Qt::DescendingOrder);
    QList<int> passed = column(4);
    QVERIFY(!passed.isEmpty());
    // Read backwards, a descending column must be ascending.
    QVERIFY(std::is_sorted(passed.rbegin(), passed.rend()));
    // The first column holds the number of the condition, so this sort restores their first order.
    view->sortByColumn(0, Qt::AscendingOrder);
    QList<int> order = column(0);
    QVERIFY(!order.isEmpty());
    QVERIFY(std::is_sorted(order.begin(), order.end()));
  }

  void bad_entries_show_the_error_box_and_change_nothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("letters")        << "backtest_n"   << "abc" << "「回测期数」里的“abc”不是整数";
    // A blank is an error, although an empty entry means the whole history.
    QTest::newRow("blanks")         << "backtest_n"   << " "   << "「回测期数」里的“ ”不是整数";
    QTest::newRow("zero")           << "backtest_n"   << "0"   << "「回测期数」要填大于 0 的整数";
    QTest::newRow("negative")       << "backtest_n"   << "-5"  << "「回测期数」要填大于 0 的整数";
    QTest::newRow("fraction prize") << "prize_direct" << "1.5" << "「直选奖金」里的“1.5”不是整数";
    QTest::newRow("negative prize") << "prize_zu6"    << "-1"  << "「组六奖金」不能是负数";
    // This entry belongs to the shrink side. The back-test reads those entries as well, so a bad
    // one stops it too.
    QTest::newRow("shrink entry")   << "per_line"     << "x"   << "「每行」里的“x”不是整数";
    // clang-format on
  }

  void bad_entries_show_the_error_box_and_change_nothing() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    AppFixture fx;
    import(fx, numbered_draws(40));
    // A good run first, so there are results and an entries file that the bad run could spoil.
    fx.press("run_backtest");
    QCOMPARE(Dialogs::take_errors().join("|"), QString());
    const QString summary = fx.text("backtest_summary");
    const QStringList drawn = rows(fx, "draw_view");
    const QStringList rules = rows(fx, "rule_view");
    const QByteArray entries = read_bytes(backtest_entries_path());
    QVERIFY(!summary.isEmpty());

    fx.set_text(entry, text);
    fx.press("run_backtest");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    // Compares the start only, so the message may go on with advice.
    QVERIFY2(errors[0].startsWith(reason), qPrintable(errors[0]));
    QCOMPARE(fx.text("backtest_summary"), summary);
    QCOMPARE(rows(fx, "draw_view"), drawn);
    QCOMPARE(rows(fx, "rule_view"), rules);
    // The entries are stored by a run that works; a refused one must not save the bad text for the
    // next start.
    QCOMPARE(read_bytes(backtest_entries_path()), entries);
  }

  void empty_history_is_refused() {
    AppFixture fx;
    fx.press("run_backtest");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("还没有开奖历史")), qPrintable(errors[0]));
    QCOMPARE(fx.text("backtest_summary"), QString());
    // A back-test refused for lack of draws stores no entries either.
    QVERIFY(!QFileInfo::exists(backtest_entries_path()));
  }

  void backtested_conditions_survive_a_quit() {
    AppFixture fx;
    json first = max_request();
    fx.app()->apply_payload(first);
    fx.press("run_shrink");
    // The session as the shrink left it. The back-test below has to change it, as it tests other
    // conditions.
    const QByteArray shrunk = read_bytes(session_path());
    // Changed and back-tested, never shrunk: the back-test keeps them.
    json second = first;
    second["mode"] = "group";
    fx.app()->apply_payload(second);
    // Taken before the restart as the state that has to come back.
    const json tested = fx.app()->collect_shrink();
    import(fx, numbered_draws(5));
    fx.press("run_backtest");
    QVERIFY(read_bytes(session_path()) != shrunk);
    fx.start();
    // No shrink ran with these conditions, so the back-test alone can have saved them.
    QCOMPARE(fx.app()->collect_shrink(), tested);

    // Changed again and closed: the close keeps them, unless they cannot be read.
    fx.app()->apply_payload(first);
    const json closed = fx.app()->collect_shrink();
    fx.stop();
    fx.start();
    QCOMPARE(fx.app()->collect_shrink(), closed);
    const QByteArray good = read_bytes(session_path());
    // An entry that cannot be read makes the close leave the last good session in place rather
    // than store a broken one.
    fx.set_text("per_line", QStringLiteral("x"));
    fx.stop();
    QCOMPARE(read_bytes(session_path()), good);
  }

  void entries_come_back_at_start() {
    AppFixture fx;
    import(fx, numbered_draws(5));
    fx.set_text("backtest_n", QString());
    fx.set_text("prize_direct", QStringLiteral("1000"));
    // The leading blank is accepted as part of a number and comes back after the restart just as
    // it was typed.
    fx.set_text("prize_zu3", QStringLiteral(" 320"));
    fx.set_text("prize_zu6", QStringLiteral("160"));
    fx.press("run_backtest");
    // The empty entry takes in the five stored draws.
    QCOMPARE(rows(fx, "draw_view").size(), 5);

    fx.start();
    QCOMPARE(fx.text("backtest_n"), QString());
    QCOMPARE(fx.text("prize_direct"), QStringLiteral("1000"));
    QCOMPARE(fx.text("prize_zu3"), QStringLiteral(" 320"));
    QCOMPARE(fx.text("prize_zu6"), QStringLiteral("160"));

    // A damaged file gives the defaults without a word.
    fx.stop();
    // JSON that breaks off in the middle. The program is stopped first, so nothing can write over
    // the file before the next start reads it.
    QVERIFY(write_bytes(backtest_entries_path(), "{\"last\": 7,"));
    fx.start();
    QCOMPARE(fx.text("backtest_n"), QStringLiteral("30"));
    QCOMPARE(fx.text("prize_direct"), QStringLiteral("1040"));
    // Losing these entries is not worth a message, unlike a damaged history.
    QCOMPARE(status(fx), kInitialStatus);
  }

  void the_list_shows_dates_trials_and_the_pending_draw() {
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    // The first line has a date and a trial number and the second has neither, so the list must
    // cope with both.
    QVERIFY(
        write_bytes(history_path(Game::fc3d), "2026155 409 2026-06-14 试机号 903\n2026156 410\n"));
    QVERIFY(fx.start() != nullptr);
    qingshu::test::show_analysis(fx);
    QTRY_COMPARE(rows(fx, "history_view"),
                 (QStringList{"2026156||410||组六", "2026155|2026-06-14|409|903|组六"}));
    auto* view = fx.find<QTableView>("history_view");
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("试机号"));
    QVERIFY(!view->isColumnHidden(3));
    // 本期试机号 offers the next period; Enter keeps the 试机号 as the pending draw.
    auto* period = fx.find<QLineEdit>("trial_period");
    auto* trial = fx.find<QLineEdit>("trial_number");
    QVERIFY(period->isVisible() && trial->isVisible());
    // One more than the newest stored period.
    QCOMPARE(period->text(), QStringLiteral("2026157"));
    qingshu::test::set_entry(trial, QStringLiteral("123"));
    QCOMPARE(rows(fx, "history_view").size(), 2);  // not per keystroke
    QTest::keyClick(trial, Qt::Key_Return);
    QCOMPARE(status(fx), QStringLiteral("已存下第 2026157 期的试机号 123，等开奖后补上开奖号。"));
    // The row has the trial number but no draw yet, so its number cell says that it is pending and
    // the kind is empty.
    QCOMPARE(rows(fx, "history_view").first(), QStringLiteral("2026157||待开奖|123|"));
    // In the file the pending draw is the last line and has a form of its own, with the period at
    // the end.
    QVERIFY(read_bytes(history_path(Game::fc3d))
                .endsWith(
                    QByteArray::fromStdString(platform_line_ends("试机号 123 待开奖 2026157\n"))));
    // The pending draw is no draw: the back-test and the statistics do not count it.
    QCOMPARE(tab(fx)->draws().size(), std::size_t{2});
    fx.start();
    // The pending trial number is stored, so the entry is filled again after a restart.
    QTRY_COMPARE(fx.text("trial_number"), QStringLiteral("123"));

    // Its number completes it.
    import(fx, QStringLiteral("2026157 778"));
    // The import gives the number alone. The trial number comes from the pending draw of the same
    // period and must not be lost.
    QCOMPARE(rows(fx, "history_view").first(), QStringLiteral("2026157||778|123|组三"));
    // With the period complete, the entries move on to the next one and the trial number starts
    // empty.
    QCOMPARE(fx.text("trial_period"), QStringLiteral("2026158"));
    QCOMPARE(fx.text("trial_number"), QString());
    // A 试机号 for a stored period is that draw's.
    fx.set_text("trial_period", QStringLiteral("2026156"));
    // Blanks between the digits are accepted, and the leading zero is kept: this is stored as 049.
    fx.set_text("trial_number", QStringLiteral("0 4 9"));
    fx.press("save_trial");
    QCOMPARE(status(fx), QStringLiteral("第 2026156 期的试机号已存为 049。"));
    QVERIFY(rows(fx, "history_view").contains(QStringLiteral("2026156||410|049|组六")));
    fx.set_text("trial_number", QStringLiteral("12"));
    const QByteArray before = read_bytes(history_path(Game::fc3d));
    fx.press("save_trial");
    // Two digits are refused with one message, and the file stays as it was.
    QCOMPARE(Dialogs::take_errors(),
             QStringList{QStringLiteral("试机号要填三位数字，例如 123；空着表示不知道。")});
    QCOMPARE(read_bytes(history_path(Game::fc3d)), before);
  }

  void edit_corrects_a_draws_date_and_trial() {
    AppFixture fx;
    import(fx, QStringLiteral("2026155 409\n2026156 410"));
    auto* view = fx.find<QTableView>("history_view");
    auto* edit = view->findChild<QAction*>("edit_draw");
    QVERIFY(edit != nullptr && view->actions().contains(edit));
    // Row 1 is the older draw, 2026155. The row has to stay current through the saves below,
    // because the action is triggered again without a new selection.
    view->setCurrentIndex(view->model()->index(1, 0));
    // Answers the next dialog with date and trial number. The date is written with slashes and
    // without a zero, and is stored as 2026-06-14.
    Dialogs::set_next_fields({QStringLiteral("2026/6/14"), QStringLiteral("903")});
    edit->trigger();
    QCOMPARE(Dialogs::take_questions(),
             QStringList{
                 QStringLiteral("第 2026155 期，开奖号 409：改日期或试机号（空着表示不知道）。")});
    QCOMPARE(rows(fx, "history_view").last(), QStringLiteral("2026155|2026-06-14|409|903|组六"));
    QCOMPARE(status(fx), QStringLiteral("第 2026155 期的日期和试机号已改好。"));
    const QByteArray stored = read_bytes(history_path(Game::fc3d));
    QVERIFY(stored.contains("2026155 409 2026-06-14 试机号 903"));

    // A bad entry, a cancel and a change to nothing leave the file as it is.
    Dialogs::set_next_fields({QStringLiteral("2026-02-30"), QString()});
    // 30 February has the right form but is no date, so it is refused.
    edit->trigger();
    // The same values as stored. This is reported as no change rather than saved again.
    Dialogs::set_next_fields({QStringLiteral("2026-06-14"), QStringLiteral("903")});
    edit->trigger();
    edit->trigger();  // cancelled
    // Two messages for three tries: the bad date and the unchanged values. The cancel says
    // nothing.
    QCOMPARE(Dialogs::take_errors(),
             (QStringList{QStringLiteral("日期要写成 2026-06-14 这样；空着表示不知道。"),
                          QStringLiteral("第 2026155 期的日期和试机号本来就是这样，没有改动。")}));
    // The dialog came up each time, the cancelled one included.
    QCOMPARE(Dialogs::take_questions().size(), 3);
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored);
    // Emptied fields make the facts unknown again.
    Dialogs::set_next_fields({QString(), QString()});
    edit->trigger();
    QCOMPARE(rows(fx, "history_view").last(), QStringLiteral("2026155||409||组六"));
    QCOMPARE(read_bytes(history_path(Game::fc3d)), stored_bytes(tab(fx)->draws()));
  }

  void ten_thousand_draws_fill_the_tables() {
    AppFixture fx;
    fx.app()->apply_payload(max_request());
    import(fx, numbered_draws(10000, 2000001));
    // Periods run from 2000001 to 2010000. Numbers repeat after 1000 draws, but draws are told
    // apart by period, so each counts as new.
    QCOMPARE(status(fx),
             QStringLiteral("导入 10000 期：新增 10000，更新 0，跳过 0 行；最新 2010000"));
    fx.set_text("backtest_n", QString());
    fx.press("run_backtest");
    QCOMPARE(fx.find<QTableView>("history_view")->model()->rowCount(), 10000);
    QCOMPARE(fx.find<QTableView>("draw_view")->model()->rowCount(), 10000);
    // One row per condition and one for the whole set.
    QCOMPARE(fx.find<QTableView>("rule_view")->model()->rowCount(),
             static_cast<int>(engine::evaluate(fx.app()->collect_shrink()).notes.size()) + 1);
    QVERIFY(fx.text("backtest_summary").contains(QStringLiteral("/10000")));
    // The summary shows every line, in the smallest window too.
    qingshu::test::show_analysis(fx, QStringLiteral("backtest_part"));
    auto* summary = fx.find<QLabel>("backtest_summary");
    for (const QSize size : {QSize(1920, 1050), QSize(1100, 700)}) {
      fx.window()->resize(size);
      QTRY_COMPARE(fx.window()->size(), size);
      // The minimum width keeps the test from passing before the label has been laid out. Its
      // height must then fit the text as wrapped at that width.
      QTRY_VERIFY(summary->isVisible() && summary->width() > 200 &&
                  summary->height() >= summary->heightForWidth(summary->width()));
    }
    fx.start();
    // The same number of rows must come back from the file after a restart.
    QTRY_COMPARE(fx.find<QTableView>("history_view")->model()->rowCount(), 10000);
  }
};

// Supplies main() with a QApplication that exists before the tests run. The moc include below is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestHistoryTab)
#include "test_history_tab.moc"
