// 分布 and 单号分析, each on its own: the figures of a small history worked by hand, the
// sentences, and that what they say can be seen whole.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include "tabs/distribution_chart.h"
#include "tabs/distribution_view.h"
#include "tabs/number_facts_view.h"
#include "test_support_fixture.h"

using namespace qingshu;
using qingshu::test::find_or_fail;
using qingshu::test::shown_rows;

namespace {

// 123 456 189 100 777 321: sums 6 15 18 1 21 6, spans 2 2 8 1 0 2; 189 is 半顺.
std::vector<engine::Draw> small_history() {
  // Oldest draw first, so "the newest two" are taken from the end: 777 and 321. The tests below
  // depend on this order and on the consecutive periods.
  return {{"2026001", 123}, {"2026002", 456}, {"2026003", 189},
          {"2026004", 100}, {"2026005", 777}, {"2026006", 321}};
}

// True when a label's text fits the space it was given. A wrapped label is measured by the height
// its text needs at the current width, a single-line one by its preferred width. A hidden or empty
// label counts as not shown, so a sentence that vanished cannot pass.
bool shown_whole(const QLabel* label) {
  if (!label->isVisible() || label->text().isEmpty()) return false;
  return label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                           : label->width() >= label->sizeHint().width();
}

// Picks a figure by its visible title. findText gives -1 for an unknown title, which fails the
// test with that title; QVERIFY2 returns from this helper only.
void choose_figure(QWidget* view, const QString& title) {
  auto* figure = find_or_fail<QComboBox>(view, QStringLiteral("distribution_figure"));
  const int at = figure->findText(title);
  QVERIFY2(at >= 0, qPrintable(title));
  figure->setCurrentIndex(at);
}

}  // namespace

// Each private slot is one test with a window and view of its own, so the slots share no state and
// may run alone.
class TestAnalysisViews : public QObject {
  Q_OBJECT

 private slots:
  void distribution_of_a_small_history() {
    QWidget window;
    auto* view = new DistributionView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    view->set_draws(small_history());
    // Counted when shown.
    auto* table = find_or_fail<QTableView>(view, QStringLiteral("distribution_table"));
    // The draws are already set but the window is not yet shown, so the table must still be empty;
    // the view puts off counting until it is visible.
    QCOMPARE(table->model()->rowCount(), 0);
    window.resize(1000, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // An empty count means the whole history, here all six draws.
    find_or_fail<QLineEdit>(view, QStringLiteral("distribution_n"))->clear();
    auto* covered = find_or_fail<QLabel>(view, QStringLiteral("distribution_covered"));
    QCOMPARE(covered->text(), QStringLiteral("统计 2026001–2026006 共 6 期。"));
    // Layout follows through queued events, so the label gets time to reach its size.
    QTRY_VERIFY(shown_whole(covered));

    choose_figure(view, QStringLiteral("和值"));
    QStringList rows = shown_rows(table->model());
    // Sums run from 0 (000) to 27 (999), which makes 28 rows, and the row index equals the sum.
    // The columns are value, times drawn, share of the draws counted, and share of all 1000
    // numbers.
    QCOMPARE(rows.size(), 28);
    QCOMPARE(rows[0], QStringLiteral("0|0|0.0%|0.1%"));
    QCOMPARE(rows[1], QStringLiteral("1|1|16.7%|0.3%"));
    // 123 and 321 both add up to 6: 2 of 6 draws is 33.3%, and 28 of the 1000 numbers have that
    // sum, 2.8%.
    QCOMPARE(rows[6], QStringLiteral("6|2|33.3%|2.8%"));
    QCOMPARE(rows[13], QStringLiteral("13|0|0.0%|7.5%"));

    choose_figure(view, QStringLiteral("形态"));
    QCOMPARE(shown_rows(table->model()),
             (QStringList{"豹子|1|16.7%|1.0%", "组三|1|16.7%|27.0%", "组六|4|66.7%|72.0%"}));
    // The finer split must add up to the coarser one: 顺子, 半顺 and 杂六 share out 组六, 3 + 1 + 0 = 4
    // draws and 6.0 + 36.0 + 30.0 = 72.0%.
    choose_figure(view, QStringLiteral("组选形态"));
    QCOMPARE(shown_rows(table->model()),
             (QStringList{"豹子|1|16.7%|1.0%", "组三|1|16.7%|27.0%", "顺子|3|50.0%|6.0%",
                          "半顺|1|16.7%|36.0%", "杂六|0|0.0%|30.0%"}));

    // The newest two draws (777, 321), and a newer period known.
    find_or_fail<QLineEdit>(view, QStringLiteral("distribution_n"))->setText(QStringLiteral("2"));
    // The known period 2026007 is newer than the last draw held, 2026006, so the sentence must add
    // that it is not counted.
    view->set_newest_known(std::string("2026007"));
    QCOMPARE(covered->text(),
             QStringLiteral("统计 2026005–2026006 共 2 期，未含最新一期 2026007，请先在线更新。"));
    QTRY_VERIFY(shown_whole(covered));
    choose_figure(view, QStringLiteral("跨度"));
    rows = shown_rows(table->model());
    // Spans run from 0 to 9. For a span d above 0 there are 6 × d × (10 − d) numbers, so span 2
    // has 96 of 1000, the 9.6% below.
    QCOMPARE(rows.size(), 10);
    QCOMPARE(rows[0], QStringLiteral("0|1|50.0%|1.0%"));
    QCOMPARE(rows[2], QStringLiteral("2|1|50.0%|9.6%"));

    // The chart tells a value's figures where its bars stand.
    auto* chart = find_or_fail<DistributionChart>(view, QStringLiteral("distribution_chart"));
    QVERIFY(chart->isVisible() && chart->width() > 0);
    // Twelve pixels in from the right edge lies within the last value, span 9, which 6 × 9 × 1 =
    // 54 numbers have.
    const QString tip = chart->tooltip_at(QPoint(chart->width() - 12, chart->height() / 2));
    QCOMPARE(tip, QStringLiteral("跨度 9：开出 0 次，占 0.0%；1000 注里有 54 注，占 5.4%"));

    // Wide, the table stands beside the bars; narrow, under them, and the page asks for no
    // more width than the bars alone.
    QVERIFY(table->x() >= chart->geometry().right() && table->y() == chart->y());
    // If the page asked for room for bars and table together, the window could never become narrow
    // enough for the table to move below.
    QVERIFY(view->minimumSizeHint().width() < chart->minimumSizeHint().width() + table->width());
    window.resize(view->minimumSizeHint().width() + 20, 700);
    QTRY_VERIFY(table->y() >= chart->geometry().bottom());
    QVERIFY(table->isVisible() && chart->width() >= chart->minimumSizeHint().width());
    // Widened again, the table must return to the side, so the arrangement follows the width in
    // both directions.
    window.resize(1000, 600);
    QTRY_VERIFY(table->x() >= chart->geometry().right());

    // A bad count is said, and an empty history too.
    find_or_fail<QLineEdit>(view, QStringLiteral("distribution_n"))->setText(QStringLiteral("x"));
    QVERIFY(covered->text().startsWith(QStringLiteral("「统计期数」要填大于 0 的整数")));
    // The bad count is cleared first, because otherwise its message and not the one about the
    // empty history could be what shows.
    find_or_fail<QLineEdit>(view, QStringLiteral("distribution_n"))->clear();
    view->set_draws({});
    QCOMPARE(covered->text(), QStringLiteral("还没有开奖历史。先在左边导入开奖号或在线更新。"));
    // With no draws there is nothing to divide by, so the share drawn is a dash, while the share
    // of all 1000 numbers stays. The figure is still 跨度.
    QCOMPARE(shown_rows(table->model())[0], QStringLiteral("0|0|—|1.0%"));
  }

  void facts_of_one_number() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new NumberFactsView(&window);
    layout->addWidget(view);
    window.resize(420, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    std::vector<engine::Draw> draws = small_history();
    // A seventh draw makes the newest one a reordering of 213, which separates the exact count
    // (none) from the count in any order (123, 321 and 123 again, so 3).
    draws.push_back({"2026007", 123});
    view->show_number(QStringLiteral("213"), draws);
    // Looks the label up at each call, so it reads the text left by the latest show_number.
    const auto text = [&](const char* name) {
      return find_or_fail<QLabel>(view, QString::fromLatin1(name))->text();
    };
    QCOMPARE(text("number_facts_title"), QStringLiteral("单号分析：213（开奖历史共 7 期）"));
    QCOMPARE(text("number_facts_drawn"), QStringLiteral("直选 213：没有开出过。"));
    // The group is named by its digits in ascending order, 213 becoming 123; three different
    // digits have 6 orders.
    QCOMPARE(text("number_facts_group"),
             QStringLiteral("组选 123（6 种排列）：不论顺序开出过 3 次，最近一次在第 2026007 "
                            "期，就是最新一期，开出的是 123。"));
    QCOMPARE(text("number_facts_shape"), QStringLiteral("和值 6，跨度 2，组六，组选形态 顺子。"));
    for (const char* name :
         {"number_facts_title", "number_facts_drawn", "number_facts_group", "number_facts_shape"}) {
      auto* label = find_or_fail<QLabel>(view, QString::fromLatin1(name));
      // New text is laid out by later events, hence the retry; the label's name is printed when it
      // never fits.
      QTRY_VERIFY2(shown_whole(label), name);
      QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // 100 came in 2026004, followed by 2026005 to 2026007, hence 3 draws since. Its repeated digit
    // leaves only 3 orders, and the group name 001 keeps its leading zeros.
    view->show_number(QStringLiteral("100"), draws);
    QCOMPARE(text("number_facts_drawn"),
             QStringLiteral("直选 100：开出过 1 次，最近一次在第 2026004 期，之后又开了 3 期。"));
    QCOMPARE(text("number_facts_group"), QStringLiteral("组选 001（3 种排列）：不论顺序开出过 1 "
                                                        "次，最近一次在第 2026004 期，之后又开了 "
                                                        "3 期，开出的是 100。"));
    QCOMPARE(text("number_facts_shape"), QStringLiteral("和值 1，跨度 1，组三，组选形态 组三。"));

    // No number: said, and the facts go.
    view->show_number(QStringLiteral("12"), draws);
    QCOMPARE(text("number_facts_title"), QStringLiteral("“12”不是三位数字的号码。"));
    // The facts about 100 must not stay visible under a title that refuses the input.
    QVERIFY(!find_or_fail<QLabel>(view, QStringLiteral("number_facts_drawn"))->isVisible());

    // Closing emits the signal once and the view hides itself; the next show_number has to bring
    // it back without help from its owner.
    QSignalSpy closed(view, &NumberFactsView::closed);
    QTest::mouseClick(find_or_fail<QPushButton>(view, QStringLiteral("number_facts_close")),
                      Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!view->isVisible());
    view->show_number(QStringLiteral("777"), draws);
    QVERIFY(view->isVisible());
  }
};

// Supplies main with the QApplication that widgets need. The moc file comes after the class
// because a Q_OBJECT class defined in a .cpp has its meta-object code compiled here.
QTEST_MAIN(TestAnalysisViews)
#include "test_analysis_views.moc"
