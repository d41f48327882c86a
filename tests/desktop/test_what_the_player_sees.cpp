// The window as a player meets it: labels that must show their whole text, actions that
// must not pretend, pages that must scroll on a touchpad, rows that close up, and texts
// that a screen reader must be able to read.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest>

#include "app_fixture.h"
#include "tabs/conditions_host.h"
#include "widgets/dialogs.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::write_bytes;

namespace {

// The window as the player first sees it: shown, and the divider moved to its share.
void settle(const AppFixture& fx) {
  // A failed check in this helper leaves the helper only; the test that called it records the
  // failure and runs on.
  QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
  auto* pane = fx.find<QSplitter>("pane");
  // The divider reaches its share some time after the window appears, so both sides are read again
  // until they agree.
  QTRY_COMPARE(pane->sizes().value(0), fx.app()->divider_position());
}

// The tab is found by its visible title, and a title that no tab carries leaves the current one in
// front. Events are processed before returning so that the new page is shown when the caller looks
// for its widgets.
void show_tab(const AppFixture& fx, const QString& title) {
  auto* notebook = fx.find<QTabWidget>("notebook");
  for (int i = 0; i < notebook->count(); ++i) {
    if (notebook->tabText(i) == title) notebook->setCurrentIndex(i);
  }
  QCoreApplication::processEvents();
}

// A base result of three numbers, attached through the base tab's button.
void attach_from_base(const AppFixture& fx) {
  // The order matters: the text becomes a pool first, and the mask is then taken from the pools.
  // Pools added earlier stay, so a later pool narrows this result instead of replacing it.
  show_tab(fx, QStringLiteral("大底处理"));
  fx.find<QPlainTextEdit>("base_text")->setPlainText(QStringLiteral("123 456 789"));
  fx.press("add_base_pool");
  fx.press("mask_from_base");
}

// What keeps the mask label from being read whole; empty when nothing does.
QString mask_label_fault(const AppFixture& fx) {
  // The checks go from coarse to fine, and the first that fails is returned as text with its
  // measurements. Callers compare the text with an empty string under QTRY_COMPARE, which waits
  // for the layout and prints the reason if it never settles.
  auto* bar = fx.find<WrapBar>("option_bar");
  auto* label = fx.find<QLabel>("mask_label");
  auto* clear = fx.find<QPushButton>("clear_mask");
  if (!label->isVisible()) return QStringLiteral("hidden");
  if (label->width() < label->sizeHint().width()) {
    return QStringLiteral("%1 px wide, needs %2")
        .arg(label->width())
        .arg(label->sizeHint().width());
  }
  if (!bar->rect().contains(label->geometry())) return QStringLiteral("outside the bar");
  // The button after it follows at once: 8 px later on the same line, or first on the next.
  const bool same_line = clear->y() < label->geometry().bottom();
  // QRect::right() is the last pixel inside the label, so 1 leads to the first free pixel and 8 is
  // the gap. A label at x 100 and 50 wide ends at 149, and the button must start at 158.
  if (same_line && clear->x() != label->geometry().right() + 1 + 8) {
    return QStringLiteral("取消挂接 at x %1, label ends at %2")
        .arg(clear->x())
        .arg(label->geometry().right());
  }
  if (!same_line && clear->x() != 0) return QStringLiteral("取消挂接 not at the line start");
  return {};
}

// A request whose draw check fails many conditions: a long, wrapping message.
engine::json failing_draw_check() {
  // 129 is not in the mask, its digits 1, 2 and 9 are the ones named by the three kill rules, the
  // 8 of the fourth rule is absent, and its digits add up to 12, which is not among the listed
  // sums. Each reason lengthens the message.
  return engine::json::parse(R"({
    "prize": "129",
    "mask": ["000", "001"],
    "pages": [
      {"id": "common", "rules": [
        {"id": "kill_bai", "text": "1"},
        {"id": "kill_shi", "text": "2", "soft": true},
        {"id": "kill_ge", "text": "9", "soft": true},
        {"id": "dan", "text": "8"}]},
      {"id": "sum", "rules": [
        {"id": "sum", "active": true, "values": ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"]}]}]
  })");
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each row builds its own AppFixture, so no window state carries over.
class TestWhatThePlayerSees : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test row, so an error dialog that a test did not expect fails it. A test that
  // expects one has to take it itself, which empties the list before this check.
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList()); }

  // The count in each text follows from the input: three numbers in the base pool, two in the set,
  // four in the file. The detached row expects no text at all.
  void mask_label_shows_its_whole_text_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::newRow("base tab") << "base"
                              << "大底 3 注已挂到缩水";
    QTest::newRow("set tab") << "sets"
                             << "集合 2 注已挂到缩水";
    QTest::newRow("loaded conditions") << "load"
                                       << "已载入 4 注已挂到缩水";
    QTest::newRow("detached") << "clear"
                              << "";
  }

  void mask_label_shows_its_whole_text() {
    QFETCH(QString, how);
    QFETCH(QString, text);
    AppFixture fx;
    settle(fx);
    // The detached row begins with a mask attached, so the long text is checked before it is taken
    // away.
    if (how == "clear") attach_from_base(fx);
    // The bar has to be laid out properly before the text changes; the same check after the change
    // then shows that the bar made room for the new text.
    QTRY_COMPARE(mask_label_fault(fx), QString());

    if (how == "base" || how == "clear") attach_from_base(fx);
    if (how == "sets") {
      show_tab(fx, QStringLiteral("集合运算"));
      fx.find<QPlainTextEdit>("set_a")->setPlainText(QStringLiteral("123 456"));
      // The operation is chosen by its text, so the order of the entries in the box does not
      // matter.
      auto* op = fx.find<QComboBox>("set_op");
      op->setCurrentIndex(op->findText(QStringLiteral("AB 合并")));
      fx.press("mask_from_sets");
    }
    if (how == "load") {
      // The file and the answer to the file dialog must both be ready before the button is
      // pressed, because the press asks for the name and loads at once.
      QVERIFY(write_bytes(fx.path("mask.json"), R"({"mask": ["001", "002", "003", "004"]})"));
      Dialogs::set_next_file_name(fx.path("mask.json"));
      fx.press("load_conditions");
    }
    if (how == "clear") fx.press("clear_mask");
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), text);
    QTRY_COMPARE(mask_label_fault(fx), QString());
  }

  void draw_check_shows_every_line_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("results");  // width of the result pane; 0: as the window opens
    QTest::newRow("1920 screen") << QSize(1651, 928) << 0;
    QTest::newRow("1366 screen") << QSize(1174, 700) << 0;
    QTest::newRow("smallest window") << QSize(1100, 700) << 0;
    QTest::newRow("result pane dragged wider") << QSize(1651, 928) << 900;
    QTest::newRow("result pane at its narrowest") << QSize(1100, 700) << 280;
  }

  void draw_check_shows_every_line() {
    QFETCH(QSize, window);
    QFETCH(int, results);
    AppFixture fx;
    // Resized before settle, so that the divider position waited for is the one that belongs to
    // this width.
    fx.window()->resize(window);
    settle(fx);
    fx.app()->apply_payload(failing_draw_check());
    fx.press("run_shrink");
    auto* pane = fx.find<QSplitter>("pane");
    if (results > 0) {
      // The new size may not have reached the splitter yet. Waiting until it is wide enough, more
      // than 1460 px for a result pane of 900, keeps the sizes below from being worked out from an
      // old width.
      QTRY_VERIFY(pane->width() > results + 560);
      pane->setSizes({pane->width() - results, results});
    }
    auto* label = fx.find<QLabel>("verify_label");
    // The text is checked before it is measured, since a short or empty message would fit without
    // proving anything.
    QVERIFY2(label->text().startsWith(QStringLiteral("开奖号 129 被过滤。不在大底结果中；")),
             qPrintable(label->text()));
    // The text is wrapped at the label's present inner width with practically unlimited height,
    // which gives the height it needs. The width is compared too, because a piece that cannot be
    // broken may stick out sideways.
    const auto lines_fit = [label] {
      const QRect inside = label->contentsRect();
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 100000),
                                                             Qt::TextWordWrap, label->text());
      return needed.height() <= inside.height() && needed.width() <= inside.width();
    };
    QTRY_VERIFY(lines_fit());
    // The limit holds even where the result pane is 900 px wide, so a wide pane does not stretch
    // the message into one long line.
    QVERIFY(label->width() <= 420);
#ifndef Q_OS_WIN
    // The message is wider than the label with the faces here, so it takes two lines.
    // Wine's offscreen faces measure it differently; there only lines_fit holds.
    QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
#endif
    // These positions are relative to the parent widget, so the comparisons with the notes and the
    // count label mean something only while all three share a parent.
    QVERIFY(label->geometry().bottom() < fx.find<QPlainTextEdit>("notes")->y());
    QVERIFY(label->geometry().top() > fx.find<QLabel>("count_label")->geometry().bottom());
  }

  void wrapped_hints_show_every_line() {
    AppFixture fx;
    fx.window()->resize(1651, 928);
    settle(fx);
    for (const QString& tab : {QStringLiteral("常规条件"), QStringLiteral("两码设定"),
                               QStringLiteral("断组"), QStringLiteral("大底处理")}) {
      show_tab(fx, tab);
      for (QLabel* label :
           fx.find<QTabWidget>("notebook")->currentWidget()->findChildren<QLabel*>()) {
        // A label without word wrap has no height that depends on its width, and a hidden one may
        // not have been laid out.
        if (!label->wordWrap() || !label->isVisible()) continue;
        // The height is asked for at the label's present width and read again on each try, since
        // both change while the page settles.
        QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(tab + ": " + label->text()));
      }
    }
  }

  void an_empty_result_is_not_attached_data() {
    QTest::addColumn<QString>("tab");
    QTest::newRow("base tab") << "大底处理";
    QTest::newRow("set tab") << "集合运算";
  }

  void an_empty_result_is_not_attached() {
    QFETCH(QString, tab);
    AppFixture fx;
    attach_from_base(fx);
    // A copy taken before the refused attempt, to show afterwards that the mask is still the same.
    const std::vector<std::string> mask = fx.app()->mask();
    QCOMPARE(mask.size(), std::size_t{3});
    show_tab(fx, tab);
    if (tab == "大底处理") {
      // A pool that keeps nothing of the three numbers.
      fx.find<QPlainTextEdit>("base_text")->setPlainText(QStringLiteral("000"));
      fx.press("add_base_pool");
      fx.press("run_base");
      // Makes sure the result really is empty before it is offered as a mask; otherwise the
      // refusal would prove nothing.
      QCOMPARE(fx.find<QPlainTextEdit>("base_output")->toPlainText(),
               QStringLiteral("结果无号码。"));
      fx.press("mask_from_base");
    } else {
      // The operation is left as the tab opens with it, and under it 001 and 002 must give
      // nothing. Another initial operation would need other numbers here.
      fx.find<QPlainTextEdit>("set_a")->setPlainText(QStringLiteral("001"));
      fx.find<QPlainTextEdit>("set_b")->setPlainText(QStringLiteral("002"));
      fx.press("mask_from_sets");
    }
    // Exactly one error is expected, and taking it here leaves none for cleanup to find.
    QCOMPARE(Dialogs::take_errors(), QStringList{kEmptyResultRefused});
    QCOMPARE(fx.app()->mask(), mask);
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("大底 3 注已挂到缩水"));
    // The old mask must also still take part in a calculation, not merely be named by the label.
    fx.press("run_shrink");
    QCOMPARE(fx.find<QLabel>("count_label")->text(), QStringLiteral("号码数：3"));
  }

  // A wheel notch is 120, and a rest below that is carried to the next step. For the uneven steps,
  // three of -50 make -150, one unit with -30 left over; the -90 that follows completes the
  // second.
  void small_wheel_steps_add_up_to_whole_units_data() {
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("units");
    QTest::newRow("eight touchpad steps make a notch") << QList<int>(8, -15) << 1;
    QTest::newRow("sixteen make two") << QList<int>(16, -15) << 2;
    QTest::newRow("seven do not") << QList<int>(7, -15) << 0;
    QTest::newRow("smooth wheel, uneven steps") << QList<int>{-50, -50, -50, -90} << 2;
    QTest::newRow("whole notches as before") << QList<int>{-120, -240} << 3;
    // Simply added, these steps come to -120 and would scroll one unit. The turn back drops the
    // -90 collected before it, and -60 alone is too little.
    QTest::newRow("a turn back starts afresh") << QList<int>{-90, 30, -60} << 0;
  }

  void small_wheel_steps_add_up_to_whole_units() {
    QFETCH(QList<int>, deltas);
    QFETCH(int, units);
    AppFixture fx;
    fx.window()->resize(1174, 700);
    QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
    auto* area = fx.find<QTabWidget>("notebook")->currentWidget()->findChild<QScrollArea*>();
    QScrollBar* bar = area->verticalScrollBar();
    // Without enough room to scroll, the bar would stop at its maximum and the longest row would
    // fail for the wrong reason.
    QTRY_VERIFY(bar->maximum() > 4 * area->viewport()->height() / 10);
    QWidget* target = area->viewport();
    for (int delta : deltas) {
      // The pixel delta is left empty, so the angle delta alone decides how far the page scrolls.
      QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                        QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &event);
    }
    // Negative deltas scroll down and so raise the value. Comparing whole units also shows that an
    // unfinished step moves nothing.
    QCOMPARE(bar->value(), units * wheel_unit_pixels(target->height()));
  }

  void deleted_row_leaves_no_gap() {
    AppFixture fx;
    QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
    show_tab(fx, QStringLiteral("断组"));
    fx.press("break-add");
    fx.press("break-add");
    auto* host = fx.find<QWidget>("break-rows");
    // Looked up by name on each use, because the rows are renumbered after a deletion and a
    // pointer kept from before could belong to a row that is gone.
    const auto row = [&fx](int n) { return fx.find<WrapBar>(QStringLiteral("break-%1").arg(n)); };
    QTRY_VERIFY(row(2) != nullptr && row(2)->isVisible());
    fx.press("break-1:delete");
    // The tab starts with one row, so two presses give break-0 to break-2. Deleting the middle one
    // renumbers the last as break-1, which is why break-2 is the name that must disappear.
    QTRY_VERIFY(fx.window()->findChild<WrapBar*>(QStringLiteral("break-2")) == nullptr);
    // Rows of one kind at one width are equally tall; the geometry is read as the
    // layout settles, since a row's height follows the width it wraps at.
    QTRY_COMPARE(row(1)->y(), row(0)->geometry().bottom() + 1 + 4);
    QTRY_COMPARE(row(1)->height(), row(0)->height());
    // The host has a 2 px margin above and below and 4 px between rows: two rows of 30 px make 2 +
    // 30 + 4 + 30 + 2 = 68. Any more would be space left by the deleted row.
    QTRY_COMPARE(host->height(), 2 + row(0)->height() + 4 + row(1)->height() + 2);
  }

  void screen_readers_read_what_the_labels_say() {
    AppFixture fx;
    // The request, the calculation and the copy together give all five labels a text, which the
    // loop requires before it compares anything.
    fx.app()->apply_payload(failing_draw_check());
    fx.press("run_shrink");
    fx.press("copy_result");
    for (const char* name : {"count_label", "cost_label", "verify_label", "mask_label", "status"}) {
      auto* label = fx.find<QLabel>(QString::fromLatin1(name));
      QVERIFY2(!label->text().isEmpty(), name);
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
      QVERIFY2(spoken != nullptr, name);
      // The name has to follow the label's present text; a fixed name would hide the numbers from
      // a screen reader.
      QCOMPARE(spoken->text(QAccessible::Name), label->text());
      QVERIFY2(!spoken->text(QAccessible::Description).isEmpty(), name);
    }
  }
};

QTEST_MAIN(TestWhatThePlayerSees)
#include "test_what_the_player_sees.moc"
