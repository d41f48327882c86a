#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "app_fixture.h"
#include "base/app_info.h"
#include "base/data_paths.h"
#include "editors/page_editor.h"
#include "files/conditions_file.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"
#include "widgets/wheel_guard.h"
#include "widgets/wrap_bar.h"
#include "window/startup.h"

using namespace qingshu;
using engine::json;
using qingshu::test::AppFixture;
using qingshu::test::max_request;
using qingshu::test::write_bytes;

namespace {

// Separators become "|", so that one list comparison covers the wording, the order and the
// grouping of a menu.
QStringList action_texts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
  }
  return texts;
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void tabs_follow_the_schema_then_base_and_sets() {
    AppFixture fx;
    auto* notebook = fx.find<QTabWidget>("notebook");
    QVERIFY(notebook != nullptr);
    QStringList titles;
    for (int i = 0; i < notebook->count(); ++i) titles.append(notebook->tabText(i));
    QCOMPARE(titles, (QStringList{"常规条件", "和值设定", "形态设定", "两码设定", "断组",
                                  "胆码匹配", "复式匹配", "关系设定", "大底处理", "集合运算"}));
    QCOMPARE(notebook->currentIndex(), 0);

    const auto& pages = fx.app()->pages();
    // The first eight tabs are condition pages in the order of the schema. The last two, 大底处理 and
    // 集合运算, are not among pages().
    QCOMPARE(pages.size(), std::size_t{8});
    for (std::size_t i = 0; i < pages.size(); ++i) {
      QCOMPARE(pages[i]->page().id, fx.app()->schema().pages[i].id);
      // The page lies somewhere inside its tab rather than being the tab widget itself, so
      // ancestry is tested, not equality.
      QVERIFY(notebook->widget(static_cast<int>(i))->isAncestorOf(pages[i]));
      // Each page scrolls in its own area.
      QVERIFY(notebook->widget(static_cast<int>(i))->findChild<QScrollArea*>() != nullptr);
    }
  }

  // The first frame shows the first page; the other tabs are built as the event loop
  // turns, each in the place its title held from the start.
  void tabs_left_for_later_are_built_after_the_first_frame() {
    // Nothing is started yet; the next line starts it and returns with later tabs still waiting.
    AppFixture fx(false);
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    auto* notebook = fx.find<QTabWidget>("notebook");
    const auto titles = [notebook] {
      QStringList list;
      for (int i = 0; i < notebook->count(); ++i) list.append(notebook->tabText(i));
      return list;
    };
    // Taken before the event loop turns, so the same list can be compared once the placeholders
    // have been replaced.
    const QStringList before = titles();
    QCOMPARE(before.size(), 10);
    // These checks must not wait: a retry would run the event loop and could finish the building
    // that they want to catch halfway.
    QVERIFY(fx.app()->building());
    QVERIFY(notebook->widget(0)->findChild<PageEditor*>() != nullptr);
    QVERIFY(fx.window()->findChild<QWidget*>("history_tab") == nullptr);

    QTRY_VERIFY(!fx.app()->building());
    QCOMPARE(titles(), before);
    QCOMPARE(notebook->currentIndex(), 0);
    // later_tab is the object name carried by a placeholder. None may remain when building() turns
    // false.
    QVERIFY(fx.window()->findChild<QWidget*>("later_tab") == nullptr);
    QCOMPARE(notebook->widget(notebook->count() - 1), fx.find<QWidget>("sets_tab"));
    // The 开奖分析 area is built last, and stays hidden behind 缩水.
    QVERIFY(fx.find<QWidget>("analysis_area")->isAncestorOf(fx.find<QWidget>("history_tab")));
    QVERIFY(!fx.find<QWidget>("history_tab")->isVisible());
    for (int i = 0; i < 8; ++i) QVERIFY(notebook->widget(i)->findChild<PageEditor*>() != nullptr);
  }

  // The same entry is as wide on every page, whether its page was made for the first
  // frame or after it: all are measured in the font they are shown in.
  void entries_are_alike_on_pages_built_before_and_after_the_first_frame() {
    AppFixture fx(false);
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    QTRY_VERIFY(!fx.app()->building());
    // The common page is there for the first frame, so its entry is the measure for the pages
    // built afterwards.
    const int first = fx.find<QLineEdit>("common:tol_min")->width();
    for (const char* page : {"sum", "shape", "pair", "break", "danmatch", "fushi"}) {
      const QString name = QString::fromLatin1(page) + QStringLiteral(":tol_min");
      QCOMPARE(fx.find<QLineEdit>(name)->width(), first);
    }
    // Five digits, as the entry is made for, in the font it shows.
    const QLineEdit* entry = fx.find<QLineEdit>("common:tol_min");
    QVERIFY(entry->width() >= entry->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    QCOMPARE(entry->font(), app_font());
  }

  // A tab chosen before its turn is built at once, with every other one, and stays chosen.
  void a_tab_chosen_before_it_is_built_shows_its_content() {
    AppFixture fx(false);
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    auto* notebook = fx.find<QTabWidget>("notebook");
    // Connected before the switch, so that both the chosen change and any caused by swapping in
    // the built widget are counted.
    QSignalSpy switched(notebook, &QTabWidget::currentChanged);
    const int last = notebook->count() - 1;
    notebook->setCurrentIndex(last);
    // Delivers only queued calls, without running timers or a full turn of the event loop. The tab
    // must be built by the switch itself, not by the gradual building that would reach it anyway.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(fx.window()->findChild<QWidget*>("later_tab") == nullptr);
    QCOMPARE(notebook->currentIndex(), last);
    QCOMPARE(notebook->currentWidget(), fx.find<QWidget>("sets_tab"));
    QVERIFY(fx.find<QWidget>("sets_tab")->isVisible());
    // Putting the built tab in the placeholder's place is no second switch.
    QCOMPARE(switched.count(), 1);
  }

  // The window opens on 缩水 with the focus on 开始缩水; the buttons and Ctrl+1 / Ctrl+2
  // switch the areas, the keys of the commands work from either, and a shrink started from
  // 开奖分析 shows its result in 缩水.
  void two_areas_switch_by_button_and_key() {
    AppFixture fx(false);
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    // Focus and shortcuts depend on an active window, so the test waits for activation before it
    // checks either.
    fx.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.window()));
    auto* shrink = fx.find<QPushButton>("area_shrink");
    auto* analysis = fx.find<QPushButton>("area_analysis");
    auto* notebook = fx.find<QWidget>("notebook");
    QVERIFY(shrink->isChecked() && !analysis->isChecked());
    QVERIFY(shrink->isVisible() && analysis->isVisible());
    QCOMPARE(shrink->accessibleName(), QStringLiteral("缩水"));
    QCOMPARE(analysis->accessibleName(), QStringLiteral("开奖分析"));
    QVERIFY(notebook->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), fx.find<QWidget>("run_shrink"));

    QTest::mouseClick(analysis, Qt::LeftButton);
    QVERIFY(analysis->isChecked() && !shrink->isChecked());
    // Retried, because the analysis area may still have to be built when its button is pressed.
    QTRY_VERIFY(fx.find<QWidget>("history_view")->isVisible());
    QVERIFY(!notebook->isVisible());
    QVERIFY(!fx.find<QWidget>("option_bar")->isVisible());

    // In the narrowest window nothing of the area is squeezed below its minimum: what does
    // not fit is reached by scrolling.
    fx.window()->resize(1100, 700);
    auto* central = fx.find<QWidget>("central");
    auto* scroller = fx.find<QScrollArea>("central_scroll");
    QTRY_VERIFY(central->width() >= central->minimumSizeHint().width());
    // Either the content fits the viewport exactly or a horizontal scroll bar is offered.
    QTRY_VERIFY(central->width() == scroller->viewport()->width() ||
                scroller->horizontalScrollBar()->isVisible());

    // Keys go to the window rather than to a particular control, so they work as shortcuts
    // wherever the focus is.
    QTest::keyClick(fx.window(), Qt::Key_1, Qt::ControlModifier);
    QVERIFY(shrink->isChecked() && notebook->isVisible());
    QTest::keyClick(fx.window(), Qt::Key_2, Qt::ControlModifier);
    QVERIFY(analysis->isChecked() && !notebook->isVisible());

    // Pressed while 开奖分析 is shown: the command must both run and bring 缩水 back, or its result
    // would stay out of sight.
    QTest::keyClick(fx.window(), Qt::Key_F5);
    QVERIFY(shrink->isChecked() && notebook->isVisible());
    QVERIFY(!fx.text("count_label").isEmpty() && fx.find<QWidget>("count_label")->isVisible());
  }

  // Tab from the tab bar goes through the page shown and on to the tab list, whether the
  // page was there for the first frame or built after it.
  void tab_goes_through_the_page_shown() {
    AppFixture fx(false);
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    // The order in which Tab visits controls is checked only when the pages are complete.
    QTRY_VERIFY(!fx.app()->building());
    fx.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.window()));
    auto* notebook = fx.find<QTabWidget>("notebook");
    for (int i = 0; i < notebook->count(); ++i) {
      notebook->setCurrentIndex(i);
      // Every round starts from the tab bar, so the result does not depend on where the previous
      // page left the focus.
      notebook->tabBar()->setFocus();
      QTRY_VERIFY(notebook->tabBar()->hasFocus());
      QTest::keyClick(notebook->tabBar(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      // On failure the message names the tab and the widget that received the focus instead.
      QVERIFY2(now != nullptr && notebook->currentWidget()->isAncestorOf(now),
               qPrintable(notebook->tabText(i) + QStringLiteral(" → ") +
                          (now != nullptr ? now->objectName() : QStringLiteral("nothing"))));
      // Through the page, then on to what follows the tabs.
      for (int step = 0; step < 500 && notebook->currentWidget()->isAncestorOf(now); ++step) {
        // The limit of 500 steps ends the loop if the focus keeps circling inside a page; the
        // comparison after the loop then reports where it stuck.
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
        QVERIFY(now != nullptr);
      }
      QCOMPARE(now, fx.find<QWidget>("tab_list"));
    }
  }

  // A session's records of pages not built yet wait for their pages; whatever reads the
  // pages before the event loop has built them builds them first.
  void a_session_reaches_the_pages_built_later_data() {
    QTest::addColumn<bool>("wait");
    QTest::newRow("built as the event loop turns") << true;
    QTest::newRow("read before the event loop turns") << false;
  }

  void a_session_reaches_the_pages_built_later() {
    QFETCH(bool, wait);
    // Filled by a window whose pages are ready when the payload is applied. The inner block
    // destroys that fixture before the second one is created, so the two do not exist side by
    // side.
    json expected;
    {
      AppFixture direct;
      direct.app()->apply_payload(max_request());
      expected = direct.app()->collect_shrink();
    }
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    // The session has to be on disk before the start, since that is when it is read. Its folder
    // may not exist yet, hence the mkpath before it.
    QVERIFY(
        write_bytes(session_path(), QByteArray::fromStdString(session_file_text(max_request()))));
    QVERIFY(fx.start_as_the_program_does() != nullptr);
    QVERIFY(fx.app()->building());
    if (wait) QTRY_VERIFY(!fx.app()->building());
    // In the row that does not wait, this call meets unbuilt pages. It has to build them and hand
    // over their waiting records, or the result would lack their conditions.
    QCOMPARE(fx.app()->collect_shrink(), expected);
    // Holds in both rows, but where there was no wait it shows that collect_shrink finished the
    // building.
    QVERIFY(!fx.app()->building());
  }

  void menus_and_their_entries() {
    AppFixture fx;
    const QList<QAction*> menus = fx.window()->menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QStringLiteral("文件"));
    QCOMPARE(menus[1]->text(), QStringLiteral("方案"));
    QCOMPARE(menus[2]->text(), QStringLiteral("帮助"));
    QCOMPARE(action_texts(menus[0]->menu()),
             (QStringList{"保存条件", "载入条件", "导出结果…", "|", "在线更新开奖",
                          "启动时在线更新", "载入内置开奖历史", "|", "退出"}));
    QCOMPARE(action_texts(menus[1]->menu()), (QStringList{"管理方案…", "保存方案", "合并方案…"}));
    QCOMPARE(action_texts(menus[2]->menu()), (QStringList{"使用说明", "关于"}));
    // The keys the manual lists, and no others.
    const QMap<QString, QString> keys = {{"action_save", "Ctrl+S"},
                                         {"action_load", "Ctrl+O"},
                                         {"action_run_shrink", "F5, Ctrl+Return, Ctrl+Enter"},
                                         {"action_copy_result", "Ctrl+Shift+C"},
                                         {"action_update_online", "F9"}};
    for (const QAction* action : fx.window()->findChildren<QAction*>()) {
      QStringList shortcuts;
      for (const QKeySequence& key : action->shortcuts()) shortcuts.append(key.toString());
      QCOMPARE(shortcuts.join(", "), keys.value(action->objectName()));
    }
  }

  void quit_destroys_the_main_window() {
    AppFixture fx;
    // A QPointer turns null when its object is destroyed, so the check can tell a deleted window
    // from one that is merely closed or hidden. The check is retried because the deletion may come
    // after trigger returns.
    QPointer<QMainWindow> window = fx.window();
    fx.window()->findChild<QAction*>("action_quit")->trigger();
    QTRY_VERIFY(window.isNull());
  }

  void initial_state() {
    AppFixture fx;
    QCOMPARE(fx.window()->windowTitle(), QStringLiteral("青枢号匣"));
    QCOMPARE(fx.find<QLineEdit>("global_min")->text(), QStringLiteral("0"));
    QCOMPARE(fx.find<QLineEdit>("global_max")->text(), QStringLiteral("0"));
    QCOMPARE(fx.find<QLineEdit>("per_line")->text(), QStringLiteral("20"));
    // An empty entry equals a default QString, so this and the similar checks below mean "no
    // text".
    QCOMPARE(fx.find<QLineEdit>("prize")->text(), QString());
    QVERIFY(fx.find<QRadioButton>("mode_direct")->isChecked());
    QVERIFY(!fx.find<QRadioButton>("mode_group")->isChecked());
    QVERIFY(!fx.find<QAbstractButton>("classify")->isChecked());
    QVERIFY(fx.find<QAbstractButton>("show_notes")->isChecked());
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QString());
    QCOMPARE(fx.find<QLabel>("count_label")->text(), QStringLiteral("号码数：尚未计算"));
    QCOMPARE(fx.find<QLabel>("verify_label")->text(), QString());
    QCOMPARE(fx.find<QLabel>("status")->text(),
             QStringLiteral("福彩 3D / 排列 3 缩水。条件在本机计算。"));
    auto* notes = fx.find<QPlainTextEdit>("notes");
    QCOMPARE(notes->toPlainText(), QString());
    QVERIFY(!notes->isReadOnly());
    auto* output = fx.find<QPlainTextEdit>("output");
    QCOMPARE(output->toPlainText(),
             QStringLiteral("设置条件后点「开始缩水」。全选的和值、形态不会过滤号码。"));
    // The notes can be typed into, while the output is only for reading and copying.
    QVERIFY(output->isReadOnly());
    QVERIFY(fx.find<QPushButton>("run_shrink")->font().bold());
    QVERIFY(!fx.find<QPushButton>("copy_result")->font().bold());
  }

  void each_command_is_one_action_for_menu_key_and_button() {
    AppFixture fx;
    const struct {
      const char* action;
      const char* button;
    } commands[] = {{"action_run_shrink", "run_shrink"},
                    {"action_copy_result", "copy_result"},
                    {"action_save", "save_conditions"},
                    {"action_load", "load_conditions"},
                    {"action_clear_mask", "clear_mask"}};
    for (const auto& c : commands) {
      auto* action = fx.window()->findChild<QAction*>(c.action);
      QVERIFY2(action != nullptr, c.action);
      auto* button = fx.find<QPushButton>(c.button);
      QCOMPARE(button->text(), action->text());
      // One press must give exactly one trigger. A button connected twice would show 2, and one
      // that bypasses the action would show 0.
      QSignalSpy triggered(action, &QAction::triggered);
      fx.press(c.button);
      QCOMPARE(triggered.count(), 1);
      // Switching only the action and watching the button proves that the button follows it. It is
      // enabled again afterwards so the reverse direction is covered as well.
      action->setEnabled(false);
      QVERIFY2(!button->isEnabled(), c.button);
      action->setEnabled(true);
      QVERIFY2(button->isEnabled(), c.button);
    }
    // The menu holds the same actions, not copies.
    const QList<QAction*> file = fx.find<QMenu>("menu_file")->actions();
    // contains compares pointers, so an action with the same text but a separate object would not
    // pass.
    for (const char* name : {"action_save", "action_load", "action_export"}) {
      QVERIFY2(file.contains(fx.window()->findChild<QAction*>(name)), name);
    }
    (void)Dialogs::take_errors();
  }

  void saved_options_read_as_the_engine_reads_them_data() {
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("classify");
    QTest::addColumn<bool>("show_notes");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QString>("per_line");
    // Booleans by truthiness and keywords by their text, as qingshu-engine reads them;
    // only an absent show_notes differs, where the window ticks its box.
    QTest::newRow("numbers as flags")
        << QByteArray(R"({"classify": 1, "show_notes": 0})") << true << false << false << "20";
    // A non-empty text counts as true and an empty one as false.
    QTest::newRow("texts as flags")
        << QByteArray(R"({"classify": "x", "show_notes": ""})") << true << false << false << "20";
    // The empty list is false. A null show_notes is treated like an absent one and leaves the box
    // ticked.
    QTest::newRow("empty list, null")
        << QByteArray(R"({"classify": [], "show_notes": null})") << false << true << false << "20";
    QTest::newRow("absent") << QByteArray(R"({"mode": "group"})") << false << true << true << "20";
    // Mode 5 is read as the text "5", which is not group, so group stays off. The number 8 appears
    // in the entry as "8"; the other rows give no per_line and show the default 20.
    QTest::newRow("number values")
        << QByteArray(R"({"mode": 5, "per_line": 8})") << false << true << false << "8";
  }

  void saved_options_read_as_the_engine_reads_them() {
    QFETCH(QByteArray, options);
    QFETCH(bool, classify);
    QFETCH(bool, show_notes);
    QFETCH(bool, group);
    QFETCH(QString, per_line);
    AppFixture fx;
    // The payload goes into a fresh window, so whatever it leaves out shows the starting value.
    fx.app()->apply_payload(engine::json::parse(options.toStdString()));
    QCOMPARE(fx.find<QAbstractButton>("classify")->isChecked(), classify);
    QCOMPARE(fx.find<QAbstractButton>("show_notes")->isChecked(), show_notes);
    QCOMPARE(fx.find<QRadioButton>("mode_group")->isChecked(), group);
    QCOMPARE(fx.text("per_line"), per_line);
  }

  void bars_hold_their_items_with_their_gaps() {
    AppFixture fx;
    const auto gaps = [](const WrapBar* bar) {
      QList<int> out;
      for (const auto& item : bar->items()) out.append(item.second);
      return out;
    };
    // The four commands, then the caption "方案" and its drop-down.
    QCOMPARE(gaps(fx.find<WrapBar>("action_bar")), (QList<int>{6, 6, 6, 6, 4, 6}));
    QCOMPARE(gaps(fx.find<WrapBar>("option_bar")),
             (QList<int>{2, 2, 2, 8, 6, 8, 2, 2, 8, 6, 6, 4, 6, 8, 12, 0}));
  }

  void every_control_of_the_shell_is_named_for_assistive_tools() {
    AppFixture fx;
    for (const char* area : {"action_bar", "option_bar", "result_pane"}) {
      for (QWidget* widget : fx.find<QWidget>(area)->findChildren<QWidget*>()) {
        // Only controls that are pressed or typed into need a name here; check boxes and radio
        // buttons count as abstract buttons. Labels and containers are skipped.
        if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLineEdit*>(widget) &&
            !qobject_cast<QPlainTextEdit*>(widget)) {
          continue;
        }
        // Each of the two checks prints the other name, so that a widget lacking one can still be
        // found by the other.
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!widget->objectName().isEmpty(), qPrintable(widget->accessibleName()));
      }
    }
  }

  void divider_position_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("divider");
    // 64 % of 1631 is 1043.84, cut to 1043.
    QTest::newRow("wide") << 1631 << 1043;
    // 64 % of 800 is only 512, so the lower limit of 560 applies, although the result then keeps
    // just 240.
    QTest::newRow("narrow") << 800 << 560;
    // 876 × 0.64 = 560.64 is cut to the lower limit itself; one pixel more gives 561.28 and so
    // 561.
    QTest::newRow("where 64 % passes 560") << 876 << 560;
    QTest::newRow("just above") << 877 << 561;
    // The tabs ask for 900, more than the 835 of the 64 % share. Leaving 420 for the result allows
    // 1306 − 420 = 886, so the divider stops there.
    QTest::newRow("tabs need more, the result keeps 420") << 1306 << 886;
    QTest::newRow("tabs need less than 64 %") << 1631 << 1043;
  }

  void divider_position() {
    QFETCH(int, width);
    QFETCH(int, divider);
    // 900 is the width the tabs need in every row. It matters only where it exceeds the 64 %
    // share.
    QCOMPARE(DesktopApp::divider_position(width, 900), divider);
  }

  // In the window the program opens on a 1366×768 screen, every condition tab's title is
  // in sight: the tab bar needs no arrows, and the result keeps a useful width.
  void condition_tabs_fit_a_laptop_screen() {
    AppFixture fx;
    fx.window()->resize(place_geometry(1366, 768).size());
    auto* pane = fx.find<QSplitter>("pane");
    // The pane is 20 px narrower than the window. Waiting for this width matters because
    // open_settings_pane divides the width the pane has at that moment.
    QTRY_COMPARE(pane->width(), place_geometry(1366, 768).width() - 20);
    fx.app()->open_settings_pane();
    auto* notebook = fx.find<QTabWidget>("notebook");
    const QTabBar* bar = notebook->tabBar();
    QTRY_VERIFY(bar->isVisible());
    // A tab bar that is too narrow for its tabs shows tool buttons for scrolling. They exist as
    // children even when hidden, so visibility is what counts.
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
      QTRY_VERIFY(!arrow->isVisible());
    }
    // Hidden arrows alone would not rule out a clipped title, so each tab's rectangle must also
    // lie within the bar.
    for (int i = 0; i < bar->count(); ++i) {
      QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
    }
    QVERIFY(fx.find<QWidget>("result_pane")->width() >= 400);
  }

  void settings_pane_opens_to_its_share() {
    AppFixture fx;
    fx.window()->resize(1651, 928);
    auto* pane = fx.find<QSplitter>("pane");
    // 1651 − 20 = 1631, the width of the "wide" row above, so the divider must land on the same
    // 1043 in the real window.
    QTRY_COMPARE(pane->width(), 1631);
    fx.app()->open_settings_pane();
    QCOMPARE(pane->sizes().first(), 1043);
  }

  void narrow_window_wraps_the_option_bar() {
    AppFixture fx;
    auto* bar = fx.find<WrapBar>("option_bar");
    auto* pane = fx.find<QSplitter>("pane");
    fx.window()->resize(1900, 900);
    QTRY_COMPARE(pane->width(), 1880);
    QCOMPARE(bar->height(), 32);
    // The bar's own height is set at once; the column follows on the next layout pass.
    QTRY_COMPARE(bar->parentWidget()->height(), 32 + 12);
    const int wide_body = pane->height();
    // The command row above wraps too where its buttons and the 方案 list need more room.
    auto* commands = fx.find<WrapBar>("action_bar");
    const int wide_commands = commands->height();
    // Below the minimum only through the widgets themselves: the window keeps 1100.
    fx.window()->setMinimumSize(0, 0);
    fx.window()->resize(640, 900);
    QTRY_VERIFY(bar->height() > 32);
    QTRY_COMPARE(pane->height(),
                 wide_body - (bar->height() - 32) - (commands->height() - wide_commands));
    for (const auto& [widget, gap] : bar->items()) {
      QVERIFY2(widget->geometry().right() < bar->width() || widget->x() == 0,
               qPrintable(widget->objectName()));
    }
  }

  // With the divider at its narrowest on either side, nothing is cut off: a page wider than
  // its side (as under Windows fonts at 150 % on a 1366-wide screen) scrolls sideways, and
  // the count keeps to one line, its cost going under it where the two do not fit.
  void the_narrowest_panes_cut_nothing_off() {
    AppFixture fx;
    fx.window()->resize(1100, 700);
    auto* pane = fx.find<QSplitter>("pane");
    auto* notebook = fx.find<QTabWidget>("notebook");
    pane->setSizes({notebook->minimumWidth(), pane->width()});
    for (int i = 0; i < notebook->count(); ++i) {
      notebook->setCurrentIndex(i);
      auto* area = notebook->currentWidget()->findChild<QScrollArea*>("scroll");
      QVERIFY2(area != nullptr, qPrintable(notebook->tabText(i)));
      QWidget* content = area->widget();
      QTRY_VERIFY2(content->width() >= content->minimumSizeHint().width(),
                   qPrintable(notebook->tabText(i)));
      QTRY_VERIFY2(
          content->width() <= area->viewport()->width() || area->horizontalScrollBar()->isVisible(),
          qPrintable(notebook->tabText(i)));
    }
    notebook->setCurrentIndex(0);
    auto* area = notebook->currentWidget()->findChild<QScrollArea*>("scroll");
    area->widget()->setMinimumWidth(area->viewport()->width() + 200);
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());

    auto* result = fx.find<QWidget>("result_pane");
    pane->setSizes({pane->width(), result->minimumWidth()});
    QTRY_COMPARE(result->width(), result->minimumWidth());
    fx.press(QStringLiteral("mode_group"));
    fx.press(QStringLiteral("run_shrink"));
    auto* count = fx.find<QLabel>("count_label");
    auto* cost = fx.find<QLabel>("cost_label");
    QTRY_VERIFY(count->text().startsWith(QStringLiteral("号码数：")) && cost->isVisible());
    for (const QLabel* label : {count, cost}) {
      QTRY_VERIFY2(label->height() < 2 * label->fontMetrics().lineSpacing(),
                   qPrintable(QStringLiteral("%1: %2 px high, %3 wide")
                                  .arg(label->text())
                                  .arg(label->height())
                                  .arg(label->width())));
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->text()));
      QVERIFY(result->rect().contains(label->geometry()));
    }
    QVERIFY(fx.find<QWidget>("make_tickets")->isVisible());
  }

  void wheel_over_an_unfocused_combo_scrolls_its_area() {
    WheelGuard guard;
    // A filter on the application sees events before the widgets do, so the combo needs no setup
    // of its own.
    qApp->installEventFilter(&guard);
    QScrollArea area;
    auto* content = new QWidget;
    // Far taller than the 200 px area, so there is room to scroll.
    content->setMinimumHeight(2000);
    auto* layout = new QVBoxLayout(content);
    // Holds the focus during the first turn, so that the combo is certain not to have it.
    auto* elsewhere = new QLineEdit(content);
    auto* combo = new QComboBox(content);
    combo->addItems({"a", "b", "c"});
    layout->addWidget(elsewhere);
    layout->addWidget(combo);
    layout->addStretch(1);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // A turn must not focus it on the way.
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());

    const auto turn = [combo](int delta) {
      QWheelEvent event(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(),
                        QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      // Sent through the application, so the guard sees it and an event the combo does not take
      // can travel up to the scroll area.
      QApplication::sendEvent(combo, &event);
    };
    // Without focus the combo keeps its choice and the area moves instead.
    turn(-120);
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(area.verticalScrollBar()->value() > 0);

    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    // The first turn has already scrolled the area, so the second is compared with this position
    // and not with 0.
    const int scrolled = area.verticalScrollBar()->value();
    turn(-120);
    // With focus the roles are reversed: the same turn moves the choice from 0 to 1 and the area
    // stays where it was.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(area.verticalScrollBar()->value(), scrolled);
    // The guard is local to this test, so it is taken off the application before it goes out of
    // scope.
    qApp->removeEventFilter(&guard);
  }
};

// Creates the application object that the windows, focus and event loop of these tests need.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
