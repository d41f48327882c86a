// What players expect of a desktop tool: keys, a way to the entry that is wrong, export,
// the version, the cost and Qt's texts in Chinese.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "app_fixture.h"
#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/window_place.h"
#include "help/about_dialog.h"
#include "help/help.h"
#include "widgets/dialogs.h"
#include "window/startup.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

const QString kHint = QStringLiteral("设置条件后点「开始缩水」。全选的和值、形态不会过滤号码。");

// Shortcuts and keyboard focus need an active window, so tests that press keys or ask for the
// application's focus call this first. A failed wait marks the test as failed but returns only
// from this helper.
void activate(const AppFixture& fx) {
  QApplication::setActiveWindow(fx.window());
  QVERIFY(QTest::qWaitForWindowActive(fx.window()));
}

}  // namespace

class TestConveniences : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test function and each data row. A test that expects an error has to take it
  // itself; one left over fails here instead of leaking into the next test.
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList()); }

  void keys_run_the_actions_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("focus");  // where the focus is when the keys are pressed
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shows");
    QTest::newRow("F5 shrinks") << QKeySequence(Qt::Key_F5) << "prize"
                                << "count_label"
                                << "号码数：1000";
    QTest::newRow("Ctrl+Enter shrinks from a text area")
        << QKeySequence(Qt::CTRL | Qt::Key_Return) << "base_text"
        << "count_label"
        << "号码数：1000";
    QTest::newRow("Ctrl+S saves") << QKeySequence(Qt::CTRL | Qt::Key_S) << "per_line"
                                  << "status"
                                  << "条件已保存。";
    QTest::newRow("Ctrl+O loads") << QKeySequence(Qt::CTRL | Qt::Key_O) << "per_line"
                                  << "status"
                                  << "条件已载入。";
    QTest::newRow("Ctrl+Shift+C copies")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << "output"
        << "status"
        << "结果已复制。";
  }

  void keys_run_the_actions() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, focus);
    QFETCH(QString, label);
    QFETCH(QString, shows);
    AppFixture fx;
    // Ctrl+O needs a readable file behind the dialog's answer; Ctrl+S writes to the same path.
    QVERIFY(write_bytes(fx.path("c.json"), R"({"per_line": 7})"));
    Dialogs::set_next_file_name(fx.path("c.json"));
    activate(fx);
    QWidget* target = fx.window()->findChild<QWidget*>(focus);
    // A widget on a hidden tab page cannot take the focus, so its page is brought to the front
    // before setFocus().
    if (focus == "base_text") {
      fx.find<QTabWidget>("notebook")->setCurrentWidget(fx.find<QWidget>("base_tab"));
    }
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keySequence(target, keys);
    // Compared without waiting: the action has to be finished by the time keySequence() returns.
    QCOMPARE(fx.text(qPrintable(label)), shows);
    // The keys do not reach the widget that has the focus.
    if (focus == "base_text") QCOMPARE(fx.text("base_text"), QString());
  }

  void alt_opens_the_menus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "menu_file";
    QTest::newRow("Alt+P") << int(Qt::Key_P) << "menu_plans";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "menu_help";
  }

  void alt_opens_the_menus() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    AppFixture fx;
    activate(fx);
    // Sent to the window, not to the menu bar, as for a player whose focus is elsewhere.
    QTest::keyClick(fx.window(), static_cast<Qt::Key>(key), Qt::AltModifier);
    auto* opened = fx.find<QMenu>(menu);
    QTRY_VERIFY(opened->isVisible());
    // The titles keep their words.
    QVERIFY(!opened->title().contains(QLatin1Char('&')));
    // An open popup holds keyboard and mouse, so it is closed before the fixture goes.
    opened->close();
  }

  void a_wrong_entry_takes_the_player_to_it_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tab");  // the tab shown afterwards
    QTest::addColumn<bool>("saving");  // through 保存条件 instead of 开始缩水
    QTest::addColumn<QString>("message");
    QTest::newRow("page band, shrink")
        << "sum:tol_min"
        << "和值设定" << false
        << "和值设定 · 「本页容错」里的“a”不是整数，请填写整数，例如 0、2 或 -1。";
    QTest::newRow("page band, save")
        << "break:tol_max"
        << "断组" << true
        << "无法保存条件：断组 · 「本页容错」里的“a”不是整数，请填写整数，例如 0、2 或 -1。";
    // The option bar lies outside the notebook, so the message names no page and the tab stays the
    // one the test chose, index 2.
    QTest::newRow("option bar, shrink")
        << "per_line"
        << "形态设定" << false << "「每行」里的“a”不是整数，请填写整数，例如 0、2 或 -1。";
  }

  void a_wrong_entry_takes_the_player_to_it() {
    QFETCH(QString, entry);
    QFETCH(QString, tab);
    QFETCH(bool, saving);
    QFETCH(QString, message);
    AppFixture fx;
    auto* notebook = fx.find<QTabWidget>("notebook");
    // The player is somewhere else: on the third tab.
    notebook->setCurrentIndex(2);
    auto* bad = fx.find<QLineEdit>(entry);
    QVERIFY(bad != nullptr);
    bad->setText(QStringLiteral("a"));
    if (saving) {
      // The dialog has a usable answer, so only the wrong entry can keep the file from being
      // written.
      Dialogs::set_next_file_name(fx.path("c.json"));
      fx.press("save_conditions");
      QVERIFY(!QFile::exists(fx.path("c.json")));
    } else {
      fx.press("run_shrink");
    }
    QCOMPARE(Dialogs::take_errors(), QStringList{message});
    QCOMPARE(notebook->tabText(notebook->currentIndex()), tab);
    // Asking the window rather than QApplication works even while the window is inactive, so this
    // test needs no activate().
    QCOMPARE(fx.window()->focusWidget(), bad);
    // The whole entry is selected, so typing replaces it.
    QCOMPARE(bad->selectedText(), QStringLiteral("a"));
  }

  void export_writes_the_result_data() {
    QTest::addColumn<bool>("shrink_first");
    QTest::addColumn<QString>("file");  // the answer of the save dialog; empty: cancel
    QTest::addColumn<QString>("error");
    QTest::newRow("exported") << true << "out.txt"
                              << "";
    // A file name is set here too, so that a missing file comes from the refusal and not from a
    // cancelled dialog.
    QTest::newRow("nothing to export yet") << false << "out.txt"
                                           << "还没有缩水结果，请先点「开始缩水」。";
    QTest::newRow("cancelled") << true << ""
                               << "";
    QTest::newRow("folder missing") << true << "missing/out.txt"
                                    << "无法导出结果：";
  }

  void export_writes_the_result() {
    QFETCH(bool, shrink_first);
    QFETCH(QString, file);
    QFETCH(QString, error);
    AppFixture fx;
    // Untouched conditions keep 1000 numbers, so 400 a line gives rows of 400, 400 and 200. The
    // text then has line ends for the comparison below to check.
    fx.find<QLineEdit>("per_line")->setText(QStringLiteral("400"));
    if (shrink_first) fx.press("run_shrink");
    const QString path = file.isEmpty() ? QString() : fx.path(file);
    Dialogs::set_next_file_name(path);
    // Taken before the export, because a cancelled or failed one must leave the status as it was.
    const QString status = fx.text("status");
    fx.window()->findChild<QAction*>("action_export")->trigger();

    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) QVERIFY2(errors.front().startsWith(error), qPrintable(errors.front()));
    // True for the "exported" row alone: "cancelled" expects no error but has no file name, and
    // the other two expect an error.
    const bool written = error.isEmpty() && !file.isEmpty();
    QCOMPARE(fx.text("status"), written ? QStringLiteral("结果已导出。") : status);
    if (path.isEmpty()) return;
    QCOMPARE(QFile::exists(path), written);
    if (!written) return;
    // The text 复制结果 copies, in UTF-8, with the platform's line ends.
    fx.press("copy_result");
    QString expected = QGuiApplication::clipboard()->text();
#ifdef Q_OS_WIN
    // The clipboard text has bare \n, while the file is expected to have \r\n here. The check for
    // \n at the end holds for both.
    expected.replace("\n", "\r\n");
#endif
    QCOMPARE(read_bytes(path), expected.toUtf8());
    QVERIFY(expected.startsWith(QStringLiteral("000 001")));
    QVERIFY(expected.contains(QLatin1Char('\n')));
  }

  void f1_opens_the_manual() {
    AppFixture fx;
    activate(fx);
    QTest::keyClick(fx.window(), Qt::Key_F1);
    QWidget* help = nullptr;
    // The window is looked up again on each try, as it may not exist yet when the key click
    // returns; the assignment keeps the pointer once it is found.
    QTRY_VERIFY((help = fx.window()->findChild<QWidget*>("help_window")) != nullptr);
    QTRY_VERIFY(help->isVisible());
    help->close();
  }

  void the_run_button_has_the_focus_at_the_start() {
    AppFixture fx;
    activate(fx);
    // There is no focus widget until the window is active, and the next line dereferences it.
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("run_shrink"));
  }

  void each_dialog_kind_opens_where_it_was_last_used() {
    AppFixture fx;
    QVERIFY(QDir(fx.dir()).mkpath("saved") && QDir(fx.dir()).mkpath("exported"));
    const QString saved = QDir::toNativeSeparators(fx.path("saved"));
    const QString exported = QDir::toNativeSeparators(fx.path("exported"));
    // The export below needs a result; without one it reports an error instead of writing the
    // file.
    fx.press("run_shrink");
    Dialogs::set_next_file_name(fx.path("saved/c.json"));
    fx.press("save_conditions");
    Dialogs::set_next_file_name(fx.path("exported/r.txt"));
    fx.window()->findChild<QAction*>("action_export")->trigger();
    // Cancelled dialogs open where their kind was last, and change nothing.
    Dialogs::set_next_file_name(QString());
    fx.press("load_conditions");
    Dialogs::set_next_file_name(QString());
    fx.window()->findChild<QAction*>("action_export")->trigger();
    // In order: save, export, load, export. Neither kind has a folder at first; then loading gets
    // the folder of the save, so the two share one kind, while exporting keeps its own. Taking the
    // list empties it, so the later checks see one entry each.
    QCOMPARE(Dialogs::take_offered_folders(), (QStringList{"", "", saved, exported}));

    // Kept in window.json beside the window's place, so the next start knows them too.
    fx.stop();
    QVERIFY(read_window_place(window_place_path()).has_value());
    // The fixture keeps its install folder across stop() and start(), so this start reads what the
    // last one stored.
    fx.start();
    Dialogs::set_next_file_name(QString());
    fx.press("load_conditions");
    QCOMPARE(Dialogs::take_offered_folders(), QStringList{saved});
    // A folder that is gone is not offered.
    QVERIFY(QDir(fx.path("saved")).removeRecursively());
    Dialogs::set_next_file_name(QString());
    fx.press("load_conditions");
    QCOMPARE(Dialogs::take_offered_folders(), QStringList{QString()});
  }

  void result_rows_can_stay_unwrapped() {
    AppFixture fx;
    auto* output = fx.find<QPlainTextEdit>("output");
    QCOMPARE(output->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Emitting the signal stands in for a right click; the point only says where the menu is asked
    // for.
    emit output->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = output->findChild<QMenu*>("output_menu")) != nullptr);
    QTRY_VERIFY(menu->isVisible());
    auto* rows = menu->findChild<QAction*>("rows_unwrapped");
    QVERIFY(rows != nullptr);
    QCOMPARE(rows->text(), QStringLiteral("按行显示（不换行）"));
    QVERIFY(!rows->isChecked());
    rows->trigger();
    menu->close();
    QCOMPARE(output->lineWrapMode(), QPlainTextEdit::NoWrap);

    fx.stop();
    fx.start();
    // Looked up again because start() builds a new window; the old pointer belongs to the closed
    // one.
    output = fx.find<QPlainTextEdit>("output");
    QCOMPARE(output->lineWrapMode(), QPlainTextEdit::NoWrap);
  }

  void about_shows_the_version() {
    AppFixture fx;
    // Has to return while the dialog is still open, since the lines below look for it; a blocking
    // exec() would hang the test.
    show_about(fx.window());
    auto* dialog = fx.window()->findChild<AboutDialog*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(app_version()).hasMatch());
    auto* version = dialog->findChild<QLabel*>("about_version");
    QVERIFY(version != nullptr);
    QCOMPARE(version->text(), QStringLiteral("版本 ") + app_version());
    dialog->close();
  }

  // Three digits give 1000 direct numbers. Regardless of order they are 10 triples, 90 with one
  // pair and 120 with distinct digits, 220 in all, and 10 × 1 + 90 × 3 + 120 × 6 is 1000 again.
  // The cost follows the count of the chosen mode: 1000 × 2 or 220 × 2.
  void cost_stands_beside_the_count_data() {
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("cost");
    QTest::newRow("direct") << false << "号码数：1000"
                            << "（1000 注 × 2 元 = 2000 元）";
    // A group number is one ticket.
    QTest::newRow("group") << true << "号码数：220（直选 1000）"
                           << "（220 注 × 2 元 = 440 元）";
  }

  void cost_stands_beside_the_count() {
    QFETCH(bool, group);
    QFETCH(QString, count);
    QFETCH(QString, cost);
    AppFixture fx;
    auto* label = fx.find<QLabel>("cost_label");
    // Before the first shrink no cost may show, whether the label is hidden or just blank.
    QVERIFY(label->isHidden() || label->text().isEmpty());
    if (group) fx.find<QRadioButton>("mode_group")->setChecked(true);
    fx.press("run_shrink");
    QCOMPARE(fx.text("count_label"), count);
    QCOMPARE(label->text(), cost);
    QVERIFY(label->isVisible());
    // Positions are relative to the parent, so the two labels compare directly when they share
    // one. right() is the last pixel column inside the label, hence the strict comparison for
    // standing beside it.
    const QRect beside = fx.find<QLabel>("count_label")->geometry();
    QCOMPARE(label->y(), beside.y());
    QVERIFY(label->x() > beside.right());
  }

  void window_has_the_program_icon() {
    AppFixture fx;
    // An icon made from a file name is not null even when the file cannot be loaded, so the sizes
    // are what shows that there is a picture.
    QVERIFY(!app_icon().availableSizes().isEmpty());
    QTRY_VERIFY(!fx.window()->windowIcon().isNull());
  }

  void qt_texts_are_chinese() {
    // Qt's Chinese texts come from a file installed with Qt, so a machine without it skips the
    // test rather than failing it.
    if (!install_qt_translation())
      QSKIP("qtbase_zh_CN.qm is not installed (qt6-translations-l10n)");
    // QPlatformTheme is the context under which Qt looks up the texts of its standard buttons, so
    // no dialog has to be opened to check them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  }
};

QTEST_MAIN(TestConveniences)
#include "test_conveniences.moc"
