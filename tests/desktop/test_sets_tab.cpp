/*
 * Drives the set-operation tab through its widgets and checks the count, the output text, the
 * result mode and the mask handed to the shrink. Tests of the tab alone build a Harness, usually
 * fill it with prepare, click run_sets or mask_from_sets and read the result back; the last test
 * goes through the whole main window instead. A slot with a _data twin runs once for each row
 * declared there. Error messages collect in Dialogs across the calls of a test, so a test that
 * provokes one must take it before cleanup runs.
 */
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app_fixture.h"
#include "tab_fixture.h"
#include "tabs/sets_tab.h"
#include "widgets/dialogs.h"

using qingshu::Dialogs;
using qingshu::SetsTab;

namespace {

struct Harness : qingshu::test::TabHarness<SetsTab> {
  // The set tab has a classification switch of its own; the main window's is on.
  Harness() { classify_on = true; }
  /// Fills both lists and ticks the named boxes.
  void prepare(const QString& a, const QString& b, const QString& op, const QStringList& boxes) {
    // Setting the text replaces what an earlier call left, but click toggles: a box named here
    // must be unticked beforehand or it ends up off.
    get<QPlainTextEdit>("set_a")->setPlainText(a);
    get<QPlainTextEdit>("set_b")->setPlainText(b);
    auto* combo = get<QComboBox>("set_op");
    combo->setCurrentIndex(combo->findText(op));
    // findText gives -1 for a label the combo does not have, which would leave no operation
    // selected. The check catches a mistyped label in a data row.
    QCOMPARE_NE(combo->currentIndex(), -1);
    for (const QString& box : boxes) click(box);
  }
  // The result held by the tab, as opposed to the text on display; a failed run must leave both
  // alone.
  QStringList numbers() const {
    QStringList list;
    for (const auto& number : tab->set_numbers()) list << QString::fromStdString(number);
    return list;
  }
};

}  // namespace

class TestSetsTab : public QObject {
  Q_OBJECT

 private slots:
  void init() { Dialogs::set_answer_mode(true); }
  // take_errors also empties the list, so messages a test has already taken do not count here.
  void cleanup() { QCOMPARE(Dialogs::take_errors(), QStringList()); }

  void starts_as_described() {
    Harness h;
    auto* op = h.get<QComboBox>("set_op");
    QStringList labels;
    for (int i = 0; i < op->count(); ++i) labels << op->itemText(i);
    // The order matters as well as the wording: index 0, the intersection, is what a fresh tab
    // starts with.
    QCOMPARE(labels, (QStringList{"AB 交集", "AB 合并", "AB 互斥", "A 排除 B", "B 排除 A"}));
    QCOMPARE(op->currentIndex(), 0);
    QVERIFY(!op->isEditable());
    for (const char* box : {"set_a_group", "set_b_group", "set_comp_d", "set_comp_g", "set_d2g",
                            "set_g2d", "set_class"}) {
      // The box name is passed as the failure message, since the loop would otherwise not tell
      // which of the seven was ticked.
      QVERIFY2(!h.get<QCheckBox>(box)->isChecked(), box);
      QVERIFY(!h.get<QCheckBox>(box)->accessibleName().isEmpty());
    }
    QCOMPARE(h.get<QPlainTextEdit>("set_a")->accessibleName(), QStringLiteral("集合 A"));
    QCOMPARE(h.get<QPlainTextEdit>("set_b")->accessibleName(), QStringLiteral("集合 B"));
    QCOMPARE(h.get<QPlainTextEdit>("set_a")->width(), h.get<QPlainTextEdit>("set_b")->width());
    QCOMPARE(h.text("set_count"), QString());
    QCOMPARE(h.tab->set_mode(), std::string("direct"));
  }

  // An empty output column means the text is not compared, which the complement rows use because
  // their lists are hundreds of numbers long. The count and the mode are checked in every row.
  void run_maps_every_control_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("mode");
    const QStringList none;
    // The first five rows share A = 001 002 and B = 002 003, so each operation gives a different
    // result: 002 is common, 001 is only in A and 003 only in B.
    QTest::newRow("intersect") << "001 002"
                               << "002 003"
                               << "AB 交集" << none << "号码数：1"
                               << "002"
                               << "direct";
    QTest::newRow("union") << "001 002"
                           << "002 003"
                           << "AB 合并" << none << "号码数：3"
                           << "001 002 003"
                           << "direct";
    QTest::newRow("sym") << "001 002"
                         << "002 003"
                         << "AB 互斥" << none << "号码数：2"
                         << "001 003"
                         << "direct";
    QTest::newRow("a_sub_b") << "001 002"
                             << "002 003"
                             << "A 排除 B" << none << "号码数：1"
                             << "001"
                             << "direct";
    QTest::newRow("b_sub_a") << "001 002"
                             << "002 003"
                             << "B 排除 A" << none << "号码数：1"
                             << "003"
                             << "direct";
    // 321 taken as a group stands for all six orders of its digits, so it meets 123 in A although
    // the two texts differ. The result stays direct because only one side is a group.
    QTest::newRow("b as group") << "123"
                                << "321"
                                << "AB 交集" << QStringList{"set_b_group"} << "号码数：1"
                                << "123"
                                << "direct";
    // With both sides as groups the result is one too, written with its digits ascending: 321
    // comes out as 123.
    QTest::newRow("both as group")
        << "321"
        << ""
        << "AB 合并" << QStringList{"set_a_group", "set_b_group"} << "号码数：1"
        << "123"
        << "group";
    // 123 and 321 are two direct numbers but one group, so the count falls from 2 to 1.
    QTest::newRow("direct to group") << "123 321"
                                     << ""
                                     << "AB 合并" << QStringList{"set_d2g"} << "号码数：1"
                                     << "123"
                                     << "group";
    // Three different digits have 3! = 6 orders, so one group becomes six direct numbers.
    QTest::newRow("group to direct") << "123"
                                     << ""
                                     << "AB 合并" << QStringList{"set_g2d"} << "号码数：6"
                                     << "123 132 213 231 312 321"
                                     << "direct";
    // There are 220 groups: 10 with three equal digits, 90 with a pair and 120 with all digits
    // different. Taking out 000 leaves 219.
    QTest::newRow("group complement") << "000"
                                      << ""
                                      << "AB 合并" << QStringList{"set_comp_g"} << "号码数：219"
                                      << ""
                                      << "group";
    // Among direct numbers the whole is 000 to 999, so the same input leaves 1000 - 1 = 999.
    QTest::newRow("direct complement") << "000"
                                       << ""
                                       << "AB 合并" << QStringList{"set_comp_d"} << "号码数：999"
                                       << ""
                                       << "direct";
    // One number for each class: three equal digits, a pair, and three different digits. Each
    // block has its own count and a blank line separates the blocks.
    QTest::newRow("classified") << "000 001 012"
                                << ""
                                << "AB 合并" << QStringList{"set_class"} << "号码数：3"
                                << "【豹子】1\n000\n\n【组三】1\n001\n\n【组六】1\n012"
                                << "direct";
  }
  void run_maps_every_control() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, op);
    QFETCH(QStringList, boxes);
    QFETCH(QString, count);
    QFETCH(QString, output);
    QFETCH(QString, mode);
    Harness h;
    h.prepare(a, b, op, boxes);
    h.click("run_sets");
    QCOMPARE(h.text("set_count"), count);
    if (!output.isEmpty()) QCOMPARE(h.text("set_output"), output);
    QCOMPARE(QString::fromStdString(h.tab->set_mode()), mode);
    QVERIFY(h.get<QPlainTextEdit>("set_output")->isReadOnly());
  }

  // With classification on, an empty result still lists the three classes, each with 0, instead of
  // the plain sentence.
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
    h.prepare("001", "002", "AB 交集", classify ? QStringList{"set_class"} : QStringList{});
    h.click("run_sets");
    QCOMPARE(h.text("set_count"), QStringLiteral("号码数：0"));
    QCOMPARE(h.text("set_output"), output);
  }

  void bad_per_line_keeps_display_data() {
    QTest::addColumn<QString>("per_line");
    QTest::newRow("blanks") << "  ";
    QTest::newRow("decimal") << "2.5";
    QTest::newRow("letter") << "x";
  }
  void bad_per_line_keeps_display() {
    QFETCH(QString, per_line);
    Harness h;
    // The first run leaves a group result, 001 002. Unticking the box and typing 555 afterwards
    // means that a second run which got through would change the count, the text, the numbers and
    // the mode, so each check below can tell.
    h.prepare("001 002", "", "AB 合并", {"set_d2g"});
    h.click("run_sets");
    h.click("set_d2g");
    h.get<QPlainTextEdit>("set_a")->setPlainText("555");
    h.per_line = per_line;
    h.click("run_sets");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    // The message has to name the entry at fault, not merely report a failure.
    QVERIFY2(errors.front().contains(QStringLiteral("每行")), qPrintable(errors.front()));
    QCOMPARE(h.text("set_count"), QStringLiteral("号码数：2"));
    QCOMPARE(h.text("set_output"), QStringLiteral("001 002"));
    QCOMPARE(h.numbers(), (QStringList{"001", "002"}));
    QCOMPARE(h.tab->set_mode(), std::string("group"));
  }

  void mask_is_always_direct_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("per_line");
    QTest::addColumn<QStringList>("mask");  // empty: nothing is attached
    QTest::addColumn<QString>("error");     // what the one message says; empty: none
    // The mask is direct even when the result is in groups: 012 expands to 6 orders and 112 to 3,
    // nine in all, listed group by group in ascending order although 112 was typed first.
    QTest::newRow("group result expanded")
        << "112 012" << QStringList{"set_a_group", "set_b_group"} << ""
        << QStringList{"012", "021", "102", "120", "201", "210", "112", "121", "211"} << "";
    QTest::newRow("direct result as is")
        << "003 001" << QStringList{} << "" << QStringList{"001", "003"} << "";
    // Neither 12 nor 34 has three digits, so the run itself succeeds with no numbers and the
    // refusal comes from the attaching step.
    QTest::newRow("empty run is refused")
        << "12 34" << QStringList{} << "" << QStringList{} << "结果没有号码，不能挂到缩水。";
    QTest::newRow("failed run attaches nothing")
        << "001" << QStringList{} << "x" << QStringList{} << "每行";
  }
  void mask_is_always_direct() {
    QFETCH(QString, a);
    QFETCH(QStringList, boxes);
    QFETCH(QString, per_line);
    QFETCH(QStringList, mask);
    QFETCH(QString, error);
    Harness h;
    h.prepare(a, "", "AB 合并", boxes);
    h.per_line = per_line;
    // run_sets is not clicked first: without a result the mask button runs the operation itself,
    // which is how the bad 每行 value comes to be reported here.
    h.click("mask_from_sets");
    h.expect_attached(mask, QStringLiteral("集合"), error);
  }

  void mask_after_a_run_does_not_run_again() {
    Harness h;
    h.prepare("001 002", "002", "AB 交集", {});
    h.click("run_sets");
    // Running again would now give 777, so the 002 below can only come from the result already
    // held.
    h.get<QPlainTextEdit>("set_a")->setPlainText("777");
    h.get<QPlainTextEdit>("set_b")->setPlainText("777");
    h.click("mask_from_sets");
    QCOMPARE(h.masks.size(), std::size_t{1});
    QCOMPARE(h.masks.front().first, QStringList{"002"});
    QCOMPARE(h.text("set_output"), QStringLiteral("002"));
  }

  void works_inside_the_main_window() {
    qingshu::test::AppFixture fx;
    fx.find<QPlainTextEdit>("set_a")->setPlainText("012 112");
    QTest::mouseClick(fx.find<QCheckBox>("set_a_group"), Qt::LeftButton);
    QTest::mouseClick(fx.find<QCheckBox>("set_d2g"), Qt::LeftButton);
    auto* op = fx.find<QComboBox>("set_op");
    op->setCurrentIndex(op->findText("AB 合并"));
    // The failed run leaves no result behind. Once 每行 is cleared, the mask button therefore has to
    // run the operation itself, and it fills the output too.
    fx.find<QLineEdit>("per_line")->setText("x");
    QTest::mouseClick(fx.find<QPushButton>("run_sets"), Qt::LeftButton);
    QCOMPARE(Dialogs::take_errors().size(), 1);
    fx.find<QLineEdit>("per_line")->setText("");
    QTest::mouseClick(fx.find<QPushButton>("mask_from_sets"), Qt::LeftButton);
    QCOMPARE(fx.find<QPlainTextEdit>("set_output")->toPlainText(), QStringLiteral("012 112"));
    // The output shows two groups, while the label counts the direct numbers attached: 6 orders of
    // 012 and 3 of 112.
    QCOMPARE(fx.find<QLabel>("mask_label")->text(), QStringLiteral("集合 9 注已挂到缩水"));
  }
};

// Q_OBJECT stands in a .cpp file, so the meta-object code generated for it has to be included
// after the class; without it the test does not link.
QTEST_MAIN(TestSetsTab)
#include "test_sets_tab.moc"
