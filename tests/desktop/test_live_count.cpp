// The count beside 开始缩水 follows the conditions while the player edits them, and a
// shown result says when the conditions have changed since it was made.

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <engine/evaluate.h>

#include "app_fixture.h"
#include "editors/page_editor.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::set_entry;

namespace {

const QString kStale = QStringLiteral("（条件已改动，按 F5 重新缩水）");

QString live(const AppFixture& fx) { return fx.find<QLabel>("live_count")->text(); }

QString count_line(const AppFixture& fx) { return fx.find<QLabel>("count_label")->text(); }

// The label can be read on screen: shown, inside the window, and with all of its text
// (on one line, or on as many as a wrapping label needs).
bool seen(const AppFixture& fx, const QLabel* label) {
  const QRect inside(label->mapTo(fx.window(), QPoint(0, 0)), label->size());
  const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                       : label->width() >= label->sizeHint().width();
  return label->isVisible() && fx.window()->rect().contains(inside) && whole;
}

// What the engine counts for the window's conditions as they stand.
QString expected(const AppFixture& fx) {
  const engine::ShrinkResult result = engine::evaluate(fx.app()->collect_shrink());
  return QStringLiteral("预计 %1 注（%2 元）").arg(result.count).arg(result.count * 2);
}

}  // namespace

class TestLiveCount : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList()); }

  void the_count_follows_every_kind_of_edit() {
    AppFixture fx;
    QTRY_COMPARE(live(fx), QStringLiteral("预计 1000 注（2000 元）"));
    auto* label = fx.find<QLabel>("live_count");
    QVERIFY(seen(fx, label));
    const QString status = fx.find<QLabel>("status")->text();

    // Typing into an editor.
    PageEditor* common = fx.app()->pages()[0];
    QTest::keyClicks(common->findChild<QLineEdit*>("dan"), "1");
    QTRY_COMPARE(live(fx), QStringLiteral("预计 271 注（542 元）"));
    // Ticking check boxes.
    PageEditor* sums = fx.app()->pages()[1];
    sums->findChild<QPushButton*>("sum:none")->click();
    sums->findChild<QCheckBox*>("sum:10")->click();
    QTRY_COMPARE(live(fx), QStringLiteral("预计 27 注（54 元）"));
    // The option bar.
    QTest::mouseClick(fx.find<QRadioButton>("mode_group"), Qt::LeftButton);
    QTRY_COMPARE(live(fx), QStringLiteral("预计 5 注（10 元）"));
    QTest::mouseClick(fx.find<QRadioButton>("mode_direct"), Qt::LeftButton);
    // Attaching a mask.
    fx.app()->set_mask({"019", "118", "123"}, QStringLiteral("集合"));
    QTRY_COMPARE(live(fx), QStringLiteral("预计 2 注（4 元）"));
    QVERIFY(seen(fx, label));
    // A row added after the start is followed too.
    fx.app()->set_mask({}, QString());
    fx.press("dan-add");
    auto* second = fx.find<QLineEdit>("dan-1:text");
    QVERIFY(second != nullptr);
    QTest::keyClicks(second, "9");
    fx.find<QCheckBox>("dan-1:count1")->click();
    QTRY_COMPARE(live(fx), expected(fx));
    QVERIFY(live(fx) != QStringLiteral("预计 27 注（54 元）"));

    // A screen reader reads the figure itself.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
    QVERIFY(reader != nullptr);
    QCOMPARE(reader->text(QAccessible::Name), live(fx));
    // Nothing else moved: the result pane and the status line wait for 开始缩水.
    QCOMPARE(count_line(fx), QStringLiteral("号码数：尚未计算"));
    QCOMPARE(fx.find<QLabel>("status")->text(), status);
  }

  void a_bad_entry_is_named_without_a_box_or_a_move() {
    AppFixture fx;
    auto* entry = fx.find<QLineEdit>("global_min");
    entry->setFocus();
    set_entry(fx, "global_min", QStringLiteral("x"));
    QTRY_VERIFY(live(fx).startsWith(QStringLiteral("条件有误：")));
    QVERIFY2(live(fx).size() > 5, qPrintable(live(fx)));
    QVERIFY(seen(fx, fx.find<QLabel>("live_count")));
    QVERIFY(entry->hasFocus());
    QCOMPARE(entry->text(), QStringLiteral("x"));
    set_entry(fx, "global_min", QStringLiteral("0"));
    QTRY_COMPARE(live(fx), QStringLiteral("预计 1000 注（2000 元）"));
  }

  void a_shown_result_says_when_the_conditions_changed() {
    AppFixture fx;
    // Before any shrink there is nothing to call out of date.
    QTest::keyClicks(fx.app()->pages()[0]->findChild<QLineEdit*>("dan"), "1");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：尚未计算"));
    fx.press("run_shrink");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：271"));

    // An edit: the note comes at once, and once.
    QTest::keyClicks(fx.app()->pages()[0]->findChild<QLineEdit*>("dan"), "2");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：271") + kStale);
    QTest::keyClicks(fx.app()->pages()[0]->findChild<QLineEdit*>("dan"), "3");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：271") + kStale);
    QTRY_VERIFY(seen(fx, fx.find<QLabel>("count_label")));
    // Where the pane has room the note takes it, on one line (the window as on a
    // 1366 × 768 screen).
    fx.window()->resize(1174, 700);
    const auto* count = fx.find<QLabel>("count_label");
    QTRY_VERIFY(count->height() < 2 * count->fontMetrics().lineSpacing());
    // The cost of the shown result steps aside for the note.
    QVERIFY(!fx.find<QLabel>("cost_label")->isVisible());
    // In the narrowest window the note wraps and stays whole.
    fx.window()->resize(1100, 700);
    QTRY_VERIFY(seen(fx, fx.find<QLabel>("count_label")));
    QVERIFY(seen(fx, fx.find<QLabel>("live_count")));
    // F5 counts again and the note goes.
    fx.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx.window()));
    QTest::keyClick(fx.window(), Qt::Key_F5);
    QCOMPARE(count_line(fx), QStringLiteral("号码数：6"));
    QVERIFY(fx.find<QLabel>("cost_label")->isVisible());

    // Loaded conditions: the shown result belongs to the earlier ones.
    const QString path = fx.path("saved.json");
    Dialogs::set_next_file_name(path);
    fx.press("save_conditions");
    fx.app()->pages()[0]->findChild<QLineEdit*>("dan")->clear();
    fx.press("run_shrink");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：1000"));
    Dialogs::set_next_file_name(path);
    fx.press("load_conditions");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：1000") + kStale);
    fx.press("run_shrink");
    QCOMPARE(count_line(fx), QStringLiteral("号码数：6"));
    // So does a mask attached from a tab.
    fx.app()->set_mask({"123"}, QStringLiteral("大底"));
    QCOMPARE(count_line(fx), QStringLiteral("号码数：6") + kStale);
  }
};

QTEST_MAIN(TestLiveCount)
#include "test_live_count.moc"
