#include <QAbstractItemModel>
#include <QFont>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include <engine/history.h>

#include "base/app_info.h"
#include "tab_fixture.h"
#include "tabs/backtest_view.h"
#include "tabs/hit_strip.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using engine::json;

namespace {

json metric_rule(const char* title, const char* metric, const json& values) {
  return {{"type", "metric"}, {"metric", metric}, {"id", metric},
          {"title", title},   {"soft", false},    {"values", values}};
}

json page(const char* id, const char* title, const std::vector<json>& rules) {
  return {{"id", id},     {"title", title}, {"enabled", true}, {"join_global", true},
          {"tol_min", 0}, {"tol_max", 0},   {"rules", rules}};
}

// The back-test page alone, checking the conditions it is given.
struct Harness : qingshu::test::TabHarness<BacktestView> {
  json shrink;

  Harness() {
    auto* column = new QVBoxLayout(&window);
    column->addWidget(tab);
  }
  json collect_shrink() override { return shrink; }

  void run(const std::vector<engine::Draw>& draws) {
    tab->set_draws(draws);
    set(QStringLiteral("backtest_n"), QString());
    click(QStringLiteral("run_backtest"));
    QCOMPARE(Dialogs::take_errors(), QStringList{});
  }
  QStringList rules() const {
    return qingshu::test::shown_rows(get<QTableView>(QStringLiteral("rule_view"))->model());
  }
  QStringList summary_lines() const {
    auto* summary = get<QLabel>(QStringLiteral("backtest_summary"));
    return summary->text().split(QLatin1Char('\n'));
  }
  void expect_summary_seen() const {
    auto* summary = get<QLabel>(QStringLiteral("backtest_summary"));
    QTRY_VERIFY(summary->isVisible() && summary->width() > 200 &&
                summary->height() >= summary->heightForWidth(summary->width()));
  }
};

// 和值 6 passes P P P F P F F P; 跨度 0, 2, 5 or 6 passes all but the newest. Both are hard,
// so the draws kept are K K K F K F F F.
std::vector<engine::Draw> streak_draws() {
  std::vector<engine::Draw> draws;
  int period = 2026001;
  for (const int number : {123, 15, 600, 111, 222, 0, 999, 402})
    draws.push_back({std::to_string(period++), number});
  return draws;
}

json streak_conditions() {
  return {{"pages",
           {page("sum", "和值设定", {metric_rule("和值", "sum", {"6"})}),
            page("shape", "形态设定", {metric_rule("跨度", "span", {"0", "2", "5", "6"})})}}};
}

}  // namespace

class TestBacktestView : public QObject {
  Q_OBJECT

 private slots:
  void init() { Dialogs::set_answer_mode(true); }

  void streak_columns_and_the_whole_set() {
    Harness fx;
    fx.shrink = streak_conditions();
    fx.run(streak_draws());

    // 序|条件|页面|容错|通过|通过率|当前连对|最长连对|当前连错|最长连错|最近未通过
    const QStringList expected{
        QStringLiteral("|全部条件|||4/8|50.0%|0|3|3|3|2026008"),
        QStringLiteral("1|和值|和值设定||5/8|62.5%|1|3|0|2|2026007"),
        QStringLiteral("2|跨度|形态设定||7/8|87.5%|0|7|1|1|2026008"),
    };
    QCOMPARE(fx.rules(), expected);
    // Without relation rules the summary reads as it always has.
    const QStringList lines = fx.summary_lines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("回测 8 期：命中 4/8（50.0%）。"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("当前条件 ")), qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("最长连续未中 3 期，当前连续未中 3 期。"));
    fx.expect_summary_seen();

    // A current run of misses as long as the longest is bold in the warning colour; the
    // others are plain.
    auto* view = fx.get<QTableView>(QStringLiteral("rule_view"));
    QAbstractItemModel* model = view->model();
    const int miss_run = 8;
    QCOMPARE(model->headerData(miss_run, Qt::Horizontal).toString(), QStringLiteral("当前连错"));
    const std::pair<int, bool> warnings[] = {{0, true}, {1, false}, {2, true}};
    for (const auto& [row, warned] : warnings) {
      const QModelIndex cell = model->index(row, miss_run);
      QCOMPARE(cell.data(Qt::FontRole).value<QFont>().bold(), warned);
      QCOMPARE(cell.data(Qt::ForegroundRole).isValid(), warned);
      if (warned) QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), kRejectedColor);
      // Nothing else of the row is coloured.
      QVERIFY(!model->index(row, miss_run + 1).data(Qt::ForegroundRole).isValid());
    }

    // The whole set stays on top whichever way a column sorts.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      for (const int column : {0, 4, 6, 8, 9}) {
        view->sortByColumn(column, order);
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("全部条件"));
      }
    }
    view->sortByColumn(6, Qt::DescendingOrder);
    QCOMPARE(fx.rules(), (QStringList{expected[0], expected[1], expected[2]}));
    view->sortByColumn(7, Qt::DescendingOrder);
    QCOMPARE(fx.rules(), (QStringList{expected[0], expected[2], expected[1]}));

    // A cleared back-test leaves no whole-set line behind.
    fx.tab->clear();
    QCOMPARE(fx.rules(), QStringList{});
    QVERIFY(fx.get<HitStrip>(QStringLiteral("backtest_strip"))->isHidden());
  }

  void relation_rules_cost_each_draw_its_own_count() {
    Harness fx;
    fx.shrink = {{"pages",
                  {page("relation", "关系设定",
                        {{{"type", "relation"},
                          {"ref", "trial"},
                          {"metric", "same"},
                          {"title", "试机号同号"},
                          {"values", {1, 2, 3}}}})}}};
    // The third draw has no 试机号 and is skipped. A number shares a digit with 321, 654 or
    // 012 in 1000 − 7³ = 657 cases, with 335 in 1000 − 8³ = 488: 3 × 657 + 488 = 2459.
    fx.run({{"2026001", 123, "", "321"},
            {"2026002", 456, "", "654"},
            {"2026003", 461, "", ""},
            {"2026004", 789, "", "012"},
            {"2026005", 780, "", "335"}});
    QCOMPARE(
        fx.summary_lines(),
        (QStringList{QStringLiteral("回测 4 期，跳过 1 期（缺少关系设定要用的试机号或上期开奖号）："
                                    "命中 2/4（50.0%）。"),
                     QStringLiteral("各期按自己的试机号和上期开奖号筛选，注数不全相同：4 期共 2459 "
                                    "注、4918 元；命中的各期奖金共 2080 元，净收益 -2838 元。"),
                     QStringLiteral("最长连续未中 2 期，当前连续未中 2 期。")}));
    fx.expect_summary_seen();
    QCOMPARE(fx.get<HitStrip>(QStringLiteral("backtest_strip"))->cell_count(), 4);

    // Every draw skipped: nothing to cost.
    fx.run({{"2026001", 123}, {"2026002", 456}});
    QCOMPARE(
        fx.summary_lines().mid(0, 2),
        (QStringList{QStringLiteral("回测 0 期，跳过 2 期（缺少关系设定要用的试机号或上期开奖号）："
                                    "命中 0/0（—）。"),
                     QStringLiteral("没有一期可以回测，不计花费和奖金。")}));
  }

  void hit_strip_shows_each_draw_newest_at_the_right() {
    Harness fx;
    fx.shrink = streak_conditions();
    fx.run(streak_draws());
    auto* strip = fx.get<HitStrip>(QStringLiteral("backtest_strip"));
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(strip->accessibleName(), QStringLiteral("命中记录"));
    QCOMPARE(strip->cell_count(), 8);
    const QRect viewport = strip->viewport()->rect();
    for (int index = 0; index < 8; ++index) {
      const QRect cell = strip->cell_rect(index);
      QVERIFY(cell.width() >= 6);
      QVERIFY(viewport.contains(cell));
      if (index > 0) QVERIFY(cell.left() > strip->cell_rect(index - 1).right());
    }
    QCOMPARE(strip->tooltip_at(strip->cell_rect(7).center()),
             QStringLiteral("第 2026008 期 402\n没通过：跨度"));
    QCOMPARE(strip->tooltip_at(strip->cell_rect(6).center()),
             QStringLiteral("第 2026007 期 999\n没通过：和值"));
    QCOMPARE(strip->tooltip_at(strip->cell_rect(0).center()),
             QStringLiteral("第 2026001 期 123\n全部通过"));
    // Between cells and beyond the newest there is nothing to tell.
    QCOMPARE(strip->tooltip_at(strip->cell_rect(0).topRight() + QPoint(1, 0)), QString());
    QCOMPARE(strip->tooltip_at(strip->cell_rect(7).topRight() + QPoint(10, 0)), QString());
    // Kept draws are in colour, the others not.
    const QImage shot = strip->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(strip->cell_rect(0).center()), HitStrip::kept_color());
    QCOMPARE(shot.pixelColor(strip->cell_rect(7).center()), HitStrip::missed_color());

    // More draws than fit: it scrolls, and opens on the newest.
    std::vector<engine::Draw> many;
    for (int i = 0; i < 600; ++i) many.push_back({std::to_string(2024001 + i), (i * 337) % 1000});
    fx.run(many);
    QCOMPARE(strip->cell_count(), 600);
    QScrollBar* bar = strip->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    QVERIFY(strip->viewport()->rect().contains(strip->cell_rect(599)));
    QVERIFY(strip->cell_rect(0).right() < 0);
    QVERIFY(strip->tooltip_at(strip->cell_rect(599).center())
                .startsWith(QStringLiteral("第 2024600 期 ")));
    // Scrolled back to the oldest, it stays there when the window narrows.
    bar->setValue(0);
    fx.window.resize(fx.window.width() - 100, fx.window.height());
    QTRY_VERIFY(strip->cell_rect(0).left() >= 0);
    QCOMPARE(bar->value(), 0);
  }
};

QTEST_MAIN(TestBacktestView)
#include "test_backtest_view.moc"
