/*
 * Tests the tab that collects number pools as rows and combines them into one result, from adding
 * and loading pools to handing the result on as a mask. Tests build a fresh tab, fill it through
 * its inputs or a prepared file answer, set row switches, run, and read back the count, output and
 * stored numbers. Error messages go through the shared Dialogs state: init switches it to answer
 * mode, a test takes the errors it expects, and cleanup fails on leftovers. The last test repeats
 * the path inside the real main window.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app_fixture.h"
#include "tab_fixture.h"
#include "tabs/base_tab.h"
#include "tabs/pool_row.h"
#include "widgets/dialogs.h"

using qingshu::BaseTab;
using qingshu::Dialogs;
using qingshu::PoolRow;

namespace {

// The tab alone in a window, with shortcuts for this page. The inherited per_line and classify_on
// stand for main window settings and must be set before a run that should use them. The controls
// of a row are found as "pool-N:part", with N counting the rows ever added.
struct Harness : qingshu::test::TabHarness<BaseTab> {
  /// Adds a pool through the input area and "添加大底".
  void add(const QString& numbers) {
    set(QStringLiteral("base_text"), numbers);
    // A real mouse click, so the button must be visible and enabled. Blank text adds no row, and
    // the caller has to check for that.
    click(QStringLiteral("add_base_pool"));
  }
  // Reads the tab's own list in the order rows were added. A deleted row leaves this list at once,
  // though its widget may live a little longer.
  QStringList names() const {
    QStringList list;
    for (const PoolRow* row : tab->base_pools()) list << row->name();
    return list;
  }
  // The numbers of the last successful run, not of the current rows: changing a pool or a switch
  // does not alter them until the next run.
  QStringList numbers() const {
    QStringList list;
    for (const auto& number : tab->base_numbers()) list << QString::fromStdString(number);
    return list;
  }
};

// Writes a pool file and returns its full path. The file is flushed and closed when the local
// QFile goes out of scope, so the tab can read it straight away. The path is valid only while the
// caller keeps the temporary folder alive. A failed write ends the whole run, since no later check
// would mean anything.
QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
  return path;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row, with init and cleanup around every row.
class TestBaseTab : public QObject {
  Q_OBJECT

 private slots:
  // Must come before any click that can open a message box or file dialog, as a real one would
  // wait for a user.
  void init() { Dialogs::set_answer_mode(true); }
  // An error that a test did not take fails that test here. Tests that expect one therefore call
  // take_errors themselves, which also empties the list.
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList()); }

  // Pins the state before any input: tolerance 0 to 0, intersection, direct numbers, and a first
  // proposed name ready.
  void starts_as_described() {
    Harness h;
    QCOMPARE(h.text("base_min"), QStringLiteral("0"));
    QCOMPARE(h.text("base_max"), QStringLiteral("0"));
    QCOMPARE(h.get<QComboBox>("base_method")->currentText(), QStringLiteral("交集"));
    QCOMPARE(h.get<QComboBox>("base_method")->count(), 2);
    QVERIFY(h.get<QRadioButton>("base_mode_direct")->isChecked());
    QVERIFY(!h.get<QRadioButton>("base_mode_group")->isChecked());
    QCOMPARE(h.text("base_prize"), QString());
    QCOMPARE(h.text("base_name"), QStringLiteral("大底1"));
    QVERIFY(!h.get<QCheckBox>("base_as_group")->isChecked());
    QCOMPARE(h.text("base_count"), QString());
    QVERIFY(h.get<QPlainTextEdit>("base_output")->isReadOnly());
    // findChildren searches at every depth, so controls nested in boxes are covered too. Each one
    // that takes clicks or text needs a name for screen readers; the failure message gives its
    // object name.
    for (auto* widget : h.window.findChildren<QWidget*>()) {
      if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
          qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
      }
    }
  }

  // The proposed name follows the number of rows, not a running counter, and it is renewed by an
  // add but not by a delete. That is why a name can appear twice.
  void names_proposed_and_reused_after_delete() {
    Harness h;
    for (int i = 0; i < 3; ++i) h.add(QStringLiteral("001"));
    QCOMPARE(h.names(), (QStringList{"大底1", "大底2", "大底3"}));
    QCOMPARE(h.text("base_name"), QStringLiteral("大底4"));
    QCOMPARE(h.text("base_text"), QString());

    h.click("pool-1:delete");
    QCOMPARE(h.names(), (QStringList{"大底2", "大底3"}));
    // The row leaves the list at once but its widget is destroyed later, so this waits for it.
    QTRY_VERIFY(!h.window.findChild<PoolRow*>("pool-1"));
    QCOMPARE(h.text("base_name"), QStringLiteral("大底4"));

    // Trace: two rows remain and 大底4 is still proposed from before the delete. This add takes that
    // name and makes three rows, so 大底4 is proposed again; the next add takes it a second time,
    // and four rows give 大底5.
    h.add(QStringLiteral("002"));
    QCOMPARE(h.text("base_name"), QStringLiteral("大底4"));
    h.add(QStringLiteral("003"));
    QCOMPARE(h.names(), (QStringList{"大底2", "大底3", "大底4", "大底4"}));
    QCOMPARE(h.text("base_name"), QStringLiteral("大底5"));
    // Rows keep object names of their own even when their names repeat.
    QVERIFY(h.window.findChild<PoolRow*>("pool-4"));
    // The fifth row ever added, though only four exist: the number in the object name is not
    // reused after a delete, so lookups by it stay unique.
    QVERIFY(h.window.findChild<PoolRow*>("pool-5"));
  }

  // The rows cover trimming, the fallback name and the refusal of blank text. Outer white space
  // goes from both text and name, while the space between numbers stays.
  void add_reads_input_name_and_group_box_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name_entry");
    QTest::addColumn<bool>("group_box");
    QTest::addColumn<QStringList>("row");  // name, text, as_group; empty: nothing added
    QTest::addColumn<QString>("name_after");
    QTest::newRow("trimmed") << " \n 001 002 \t\n"
                             << "  热号 " << true << QStringList{"热号", "001 002", "true"}
                             << "大底2";
    // A name of spaces only counts as none, so the row gets the proposal for the first row, 大底1.
    QTest::newRow("empty name entry")
        << "123"
        << "  " << false << QStringList{"大底1", "123", "false"} << "大底2";
    // Refused input must stay as typed: no row is added, and neither the text nor the name entry
    // changes.
    QTest::newRow("blank text") << " \n\t "
                                << "x" << false << QStringList{} << "x";
  }
  void add_reads_input_name_and_group_box() {
    QFETCH(QString, input);
    QFETCH(QString, name_entry);
    QFETCH(bool, group_box);
    QFETCH(QStringList, row);
    QFETCH(QString, name_after);
    Harness h;
    h.set("base_name", name_entry);
    h.get<QCheckBox>("base_as_group")->setChecked(group_box);
    h.add(input);
    // An empty row list marks the refused case, where the untouched input is checked instead of a
    // new row.
    if (row.isEmpty()) {
      QVERIFY(h.tab->base_pools().empty());
      QCOMPARE(h.text("base_text"), input);
    } else {
      QCOMPARE(h.tab->base_pools().size(), std::size_t{1});
      const PoolRow* pool = h.tab->base_pools().front();
      QCOMPARE((QStringList{pool->name(), QString::fromStdString(pool->text()),
                            pool->as_group() ? "true" : "false"}),
               row);
      QCOMPARE(h.text("base_text"), QString());
    }
    QCOMPARE(h.text("base_name"), name_after);
  }

  // Adding from code bypasses the input area: the text is still trimmed, but what the user has
  // typed is neither used nor cleared.
  void add_with_arguments_leaves_inputs_alone() {
    Harness h;
    h.set("base_text", "555");
    h.set("base_name", "待定");
    PoolRow* row = h.tab->add_base_pool(QStringLiteral(" 123 "), QStringLiteral("甲"), true);
    QVERIFY(row);
    // Comparing the dumped text fixes the order of the keys as well as their values. A new row
    // starts selected, with kill and soft off.
    QCOMPARE(row->payload().dump(),
             std::string(R"({"name":"甲","text":"123","as_group":true,"selected":true,)"
                         R"("kill":false,"soft":false})"));
    QCOMPARE(h.text("base_text"), QStringLiteral("555"));
    QCOMPARE(h.text("base_name"), QStringLiteral("待定"));
    // Blank text yields null here, so callers must check the pointer before using the row.
    QVERIFY(!h.tab->add_base_pool(QStringLiteral("  ")));
  }

  // The expected count shows that the text was read into the right numbers, with each expanded to
  // all its orders: 001 and 002 have 3 orders each, giving 6, while 123 and 456 have 6 each,
  // giving 12.
  void file_names_and_contents_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");  // of a run with this pool alone, read as group numbers
    QTest::newRow("stem") << "hot.txt" << QByteArray("001 002\n") << "hot"
                          << "001 002" << 6;
    // Only the last extension is cut off, so a.b.txt becomes a.b.
    QTest::newRow("last extension only") << "a.b.txt" << QByteArray("003") << "a.b"
                                         << "003" << 3;
    QTest::newRow("no extension") << "pool" << QByteArray("004") << "pool"
                                  << "004" << 3;
    // A leading dot starts the name and not an extension; cutting there would leave the pool
    // without a name.
    QTest::newRow("leading dot") << ".txt" << QByteArray("005") << ".txt"
                                 << "005" << 3;
    // Broken UTF-8 is dropped and the digits around it close up: a stray byte, an overlong form, a
    // cut-off character and an encoded surrogate vanish, leaving 006, two spaces and 789. The
    // literal is split because a hex escape would otherwise swallow the digits after it.
    QTest::newRow("invalid bytes dropped") << "bad.txt"
                                           << QByteArray(
                                                  "0\xff"
                                                  "0\xc0\xaf"
                                                  "6 \xe4\xb8 7\xed\xa0\x80"
                                                  "89")
                                           << "bad"
                                           << "006  789" << 9;
    // Full-width digits count as digits when numbers are read, but the stored text keeps them as
    // written.
    QTest::newRow("valid multibyte kept") << "cn.txt" << QByteArray("号码：１２３，456") << "cn"
                                          << "号码：１２３，456" << 12;
    // Notepad's "Unicode" is UTF-16 with a byte-order mark, in either byte order.
    const auto utf16 = [](const char* mark, const QByteArray& text, bool big_endian) {
      // Builds the two-byte mark and then pairs each character with a zero byte: "1" becomes 31 00
      // in little-endian order and 00 31 in big-endian. This works for ASCII text only.
      QByteArray bytes(mark, 2);
      for (char c : text) big_endian ? bytes.append('\0').append(c) : bytes.append(c).append('\0');
      return bytes;
    };
    QTest::newRow("UTF-16 LE") << "wide.txt" << utf16("\xff\xfe", "123 456", false) << "wide"
                               << "123 456" << 12;
    QTest::newRow("UTF-16 BE") << "wide.txt" << utf16("\xfe\xff", "123 456", true) << "wide"
                               << "123 456" << 12;
    // The lone byte at the end is half a character and is dropped; read as a digit it would change
    // the text.
    QTest::newRow("UTF-16, odd last byte") << "wide.txt" << utf16("\xff\xfe", "789", false) + "1"
                                           << "wide"
                                           << "789" << 6;
    // The mark must not end up in the pool text, where it would precede the first digit unseen.
    QTest::newRow("UTF-8 byte-order mark") << "bom.txt"
                                           << QByteArray(
                                                  "\xef\xbb\xbf"
                                                  "123")
                                           << "bom"
                                           << "123" << 6;
  }
  void file_names_and_contents() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, count);
    QTemporaryDir dir;
    Harness h;
    // Text and name are filled in beforehand to show that loading a file neither uses nor clears
    // them. The group box, by contrast, does apply to the loaded pool.
    h.set("base_text", "999");
    h.set("base_name", "留着");
    h.get<QCheckBox>("base_as_group")->setChecked(true);
    // The answer has to be in place before the click, because the file dialog takes it during the
    // click.
    Dialogs::set_next_file_name(write_file(dir, file, bytes));
    h.click("load_base_file");
    QCOMPARE(h.names(), QStringList{name});
    const PoolRow* row = h.tab->base_pools().front();
    QCOMPARE(QString::fromStdString(row->text()), text);
    QVERIFY(row->as_group());
    QCOMPARE(h.text("base_text"), QStringLiteral("999"));
    QCOMPARE(h.text("base_name"), QStringLiteral("留着"));
    h.click("run_base");
    QCOMPARE(h.text("base_count"), QStringLiteral("号码数：%1").arg(count));
  }

  // The only digits are "12", too few for a number. The file was readable, so the pool is still
  // added, flagged on its row and mentioned in the status text, without an error box.
  void file_without_numbers_is_flagged() {
    QTemporaryDir dir;
    Harness h;
    Dialogs::set_next_file_name(write_file(dir, "empty.txt", QByteArray("没有号码的文字 12")));
    h.click("load_base_file");
    QCOMPARE(h.names(), QStringList{"empty"});
    const PoolRow* row = h.tab->base_pools().front();
    QCOMPARE(row->warning(), QStringLiteral("没有号码"));
    // The label of a new row is shown by queued events, hence the retry.
    QTRY_VERIFY(h.get<QLabel>("pool-1:warning")->isVisible());
    QVERIFY(h.status.startsWith(QStringLiteral("文件 ")));
    QVERIFY(h.status.endsWith(QStringLiteral("里没有读到号码。")));
    QVERIFY(Dialogs::take_errors().isEmpty());
  }

  void unreadable_file_adds_nothing_data() {
    QTest::addColumn<QString>("entry");  // inside a temporary folder
    QTest::addColumn<QString>("error");  // the start of the error text; empty: none
    // An empty answer stands for a cancelled dialog, which must pass silently.
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("folder") << "sub"
                            << "无法读取大底文件：";
    QTest::newRow("missing") << "missing.txt"
                             << "无法读取大底文件：";
  }
  void unreadable_file_adds_nothing() {
    QFETCH(QString, entry);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    Harness h;
    // One pool exists beforehand, so the check on names also proves that a failed load leaves the
    // present rows alone.
    h.add(QStringLiteral("001"));
    Dialogs::set_next_file_name(entry.isEmpty() ? QString() : dir.filePath(entry));
    h.click("load_base_file");
    QCOMPARE(h.names(), QStringList{"大底1"});
    const QStringList errors = Dialogs::take_errors();
    if (error.isEmpty()) {
      QCOMPARE(errors, QStringList());
    } else {
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors.front().startsWith(error), qPrintable(errors.front()));
      // The message must go on after the fixed opening and give a reason.
      QVERIFY(errors.front().size() > error.size());
    }
    if (entry == "sub") QVERIFY(errors.front().endsWith(QStringLiteral("是文件夹，不是文件。")));
  }

  // The draw entry is reduced to its digits, and a complete draw adds a note on whether the result
  // holds it. Pools in one table cell are separated by line breaks and added one by one.
  void run_shows_count_and_draw_check_data() {
    QTest::addColumn<QString>("pools");  // one pool per line
    QTest::addColumn<QString>("prize");
    QTest::addColumn<bool>("group_mode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("output");
    QTest::newRow("draw kept") << "002 003"
                               << " 002 " << false << "号码数：2，开奖号 002 在结果中"
                               << "002 003";
    // Letters are skipped, so "1a0b4" is read as 104, which neither pool number matches.
    QTest::newRow("draw missed") << "002 003"
                                 << "1a0b4" << false << "号码数：2，开奖号 104 不在结果中"
                                 << "002 003";
    // Two digits make no draw, so the count stands without a note and no error is raised.
    QTest::newRow("short draw") << "002 003"
                                << "12" << false << "号码数：2"
                                << "002 003";
    // In group mode the orders of the same digits are one entry: 123 and 321 count once, written
    // as 123.
    QTest::newRow("group mode counts groups") << "123 321"
                                              << "" << true << "号码数：1"
                                              << "123";
    QTest::newRow("intersection") << "001 002 003\n002 003 004"
                                  << "" << false << "号码数：2"
                                  << "002 003";
  }
  void run_shows_count_and_draw_check() {
    QFETCH(QString, pools);
    QFETCH(QString, prize);
    QFETCH(bool, group_mode);
    QFETCH(QString, count);
    QFETCH(QString, output);
    Harness h;
    for (const QString& pool : pools.split('\n')) h.add(pool);
    h.set("base_prize", prize);
    if (group_mode) h.click("base_mode_group");
    h.click("run_base");
    QCOMPARE(h.text("base_count"), count);
    QCOMPARE(h.text("base_output"), output);
    QVERIFY(h.get<QPlainTextEdit>("base_output")->isReadOnly());
  }

  // Changes one switch at a time on the same two pools; every step needs its own run, since the
  // switches take effect only then.
  void row_switches_are_read_at_each_run() {
    Harness h;
    h.add(QStringLiteral("123"));
    h.add(QStringLiteral("132 213 999"));
    h.click("run_base");
    QCOMPARE(h.numbers(), QStringList{});
    // As a group, 123 stands for its six orders. Of these the second pool contains 132 and 213,
    // while 999 is in the second pool alone.
    h.click("pool-1:as_group");
    h.click("run_base");
    QCOMPARE(h.numbers(), (QStringList{"132", "213"}));
    // Kill turns the second pool into an exclusion: the six orders without 132 and 213 leave four.
    h.click("pool-2:kill");
    h.click("run_base");
    QCOMPARE(h.numbers(), (QStringList{"123", "231", "312", "321"}));
    // An unselected pool takes no part, so neither its exclusion nor its 999 shows, and the first
    // pool's six orders remain under the other method.
    h.click("pool-2:selected");
    h.get<QComboBox>("base_method")->setCurrentIndex(1);
    h.click("run_base");
    QCOMPARE(h.text("base_count"), QStringLiteral("号码数：6"));
    // At least one of two tolerant pools: misses 0 … 1.
    h.click("pool-2:selected");
    // Each click toggles, so this one takes back the kill set earlier.
    h.click("pool-2:kill");
    h.click("pool-1:soft");
    h.click("pool-2:soft");
    // With up to one miss allowed, 999 fails only the first pool and 123 only the second, so both
    // stay; 132 fails neither. Seven numbers result.
    h.set("base_max", "1");
    h.click("run_base");
    QCOMPARE(h.numbers(), (QStringList{"123", "132", "213", "231", "312", "321", "999"}));
  }

  // A run that finds nothing is a success with count 0, not an error. Classified output still
  // lists all three headings, each with 0.
  void empty_result_data() {
    QTest::addColumn<bool>("classify");
    QTest::addColumn<QString>("output");
    QTest::newRow("plain") << false << "结果无号码。";
    QTest::newRow("classified") << true << "【豹子】0\n\n【组三】0\n\n【组六】0";
  }
  void empty_result() {
    QFETCH(bool, classify);
    QFETCH(QString, output);
    Harness h;
    h.classify_on = classify;
    h.add(QStringLiteral("12 34"));
    h.click("run_base");
    QCOMPARE(h.text("base_count"), QStringLiteral("号码数：0"));
    QCOMPARE(h.text("base_output"), output);
  }

  // All rows use the same 25 different numbers, so the line count reveals how many went on a line.
  // Rows that expect an error ignore the last column.
  void per_line_and_tolerance_entries_data() {
    QTest::addColumn<QString>("base_min");
    QTest::addColumn<QString>("base_max");
    QTest::addColumn<QString>("per_line");
    QTest::addColumn<QString>("error");  // empty: the run succeeds
    QTest::addColumn<int>("lines");
    QTest::newRow("empty entries") << ""
                                   << ""
                                   << ""
                                   << "" << 2;
    QTest::newRow("per line 0") << "0"
                                << " ０ "
                                << "0"
                                << "" << 2;
    // A negative value is accepted and puts one number on each line, hence 25 lines.
    QTest::newRow("negative per line") << "0"
                                       << "0"
                                       << "-3"
                                       << "" << 25;
    // Signs and full-width digits are accepted: ten per line split 25 into 10, 10 and 5.
    QTest::newRow("signed full-width") << "+0"
                                       << "0"
                                       << "１０"
                                       << "" << 3;
    QTest::newRow("letter in tolerance") << "a"
                                         << "0"
                                         << ""
                                         << "容错下限" << 0;
    QTest::newRow("decimal tolerance") << "0"
                                       << "1.5"
                                       << ""
                                       << "容错上限" << 0;
    // Spaces only are an error here, unlike a truly empty entry, which falls back to the default.
    QTest::newRow("blank per line") << "0"
                                    << "0"
                                    << "  "
                                    << "每行" << 0;
  }
  void per_line_and_tolerance_entries() {
    QFETCH(QString, base_min);
    QFETCH(QString, base_max);
    QFETCH(QString, per_line);
    QFETCH(QString, error);
    QFETCH(int, lines);
    Harness h;
    h.add(QStringLiteral("001"));
    // Leaves an earlier result, the single number 001, which a failing second run must not touch.
    h.click("run_base");
    // Twenty-six entries, but 001 appears twice, so the count has to be 25.
    h.add(
        QStringLiteral("000 001 002 003 004 005 006 007 008 009 010 011 012 013 014 015 016 "
                       "017 018 019 020 021 022 023 024 001"));
    // Without this the intersection with the first pool would shrink every result to 001.
    h.tab->base_pools().front()->findChild<QCheckBox*>("pool-1:selected")->setChecked(false);
    h.set("base_min", base_min);
    h.set("base_max", base_max);
    h.per_line = per_line;
    h.click("run_base");
    const QStringList errors = Dialogs::take_errors();
    if (error.isEmpty()) {
      QCOMPARE(errors, QStringList());
      QCOMPARE(h.text("base_count"), QStringLiteral("号码数：25"));
      QCOMPARE(h.text("base_output").split('\n').size(), lines);
    } else {
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors.front().contains(error), qPrintable(errors.front()));
      // The entries are checked before anything is replaced, so count, output and stored numbers
      // all still belong to the first run.
      QCOMPARE(h.text("base_count"), QStringLiteral("号码数：1"));
      QCOMPARE(h.text("base_output"), QStringLiteral("001"));
      QCOMPARE(h.numbers(), QStringList{"001"});
    }
  }

  // Attaching uses the stored result and runs the pools only when there is none. An empty or
  // failed run hands nothing over and gives one message, not two.
  void mask_runs_only_without_a_result_data() {
    QTest::addColumn<QString>("pool");
    QTest::addColumn<QString>("tol_min");
    QTest::addColumn<bool>("run_first");
    QTest::addColumn<QStringList>("mask");  // empty: nothing is attached
    QTest::addColumn<QString>("error");     // what the one message says; empty: none
    QTest::newRow("runs first") << "003 001"
                                << "0" << false << QStringList{"001", "003"} << "";
    // The run itself succeeds with no numbers; it is the attaching that is refused.
    QTest::newRow("empty run is refused")
        << "12 34"
        << "0" << false << QStringList{} << "结果没有号码，不能挂到缩水。";
    QTest::newRow("failed run attaches nothing") << "001"
                                                 << "x" << false << QStringList{} << "容错下限";
    QTest::newRow("earlier result kept") << "001"
                                         << "0" << true << QStringList{"001"} << "";
  }
  void mask_runs_only_without_a_result() {
    QFETCH(QString, pool);
    QFETCH(QString, tol_min);
    QFETCH(bool, run_first);
    QFETCH(QStringList, mask);
    QFETCH(QString, error);
    Harness h;
    h.add(pool);
    if (run_first) {
      h.click("run_base");
      // The pool behind the result is replaced by 555. If attaching ran again it would hand over
      // 555, so a mask of 001 proves that the earlier result was used.
      h.click("pool-1:delete");
      h.add(QStringLiteral("555"));
    }
    h.set("base_min", tol_min);
    h.click("mask_from_base");
    // This also takes the expected error, so cleanup finds none left.
    h.expect_attached(mask, QStringLiteral("大底"), error);
    if (run_first) QCOMPARE(h.text("base_output"), QStringLiteral("001"));
  }

  // Here the per-line count, the classify switch and the receiver of the mask are the real ones of
  // the main window, not the harness fields.
  void works_inside_the_main_window() {
    qingshu::test::AppFixture fx;
    auto* tab = fx.window()->findChild<BaseTab*>();
    QVERIFY(tab);
    fx.find<QLineEdit>("per_line")->setText("1");
    fx.find<QCheckBox>("classify")->setChecked(true);
    tab->add_base_pool(QStringLiteral("003 001"));
    // No run came before, so this one click both runs the pools and attaches the result.
    QTest::mouseClick(fx.find<QPushButton>("mask_from_base"), Qt::LeftButton);
    // One number per line under its heading: 001 and 003 each repeat a digit, so both fall under
    // 组三.
    QCOMPARE(fx.find<QPlainTextEdit>("base_output")->toPlainText(),
             QStringLiteral("【豹子】0\n\n【组三】2\n001\n003\n\n【组六】0"));
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("大底 2 注已挂到缩水"));
    // The application holds the same two numbers as the output, in ascending order although they
    // were entered as 003 001.
    QCOMPARE(fx.app()->mask(), (std::vector<std::string>{"001", "003"}));
  }
};

// Provides main and the QApplication; the generated moc code follows because the class is defined
// in this .cpp.
QTEST_MAIN(TestBaseTab)
#include "test_base_tab.moc"
