// 走势图: the pages' figures against the statistics, the header that stays in view, the row
// choices and toggles, the saved state, the empty history, the picture and the double click
// on a number.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <engine/stats.h>

#include "app_fixture.h"
#include "test_support_fixture.h"
#include "trend/trend_chart.h"
#include "trend/trend_model.h"
#include "trend/trend_view.h"
#include "trend/trend_window.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::find_or_fail;
using qingshu::test::import_draws;
using qingshu::test::read_bytes;

// Checks the trend chart at three depths: TrendModel on short histories whose figures are worked
// out by hand and held against engine::history_stats, TrendView and TrendChart shown on their own,
// and the chart inside the whole program through AppFixture. Draws come from fixed formulas, so a
// test can compute the number or period it expects at a row. Pictures are compared by counting
// differing pixels. After every test cleanup() takes the errors Dialogs has collected and expects
// none. Declaring TrendPage a metatype lets it travel through the tables of the data-driven tests.
Q_DECLARE_METATYPE(qingshu::TrendPage)

namespace {

// One data row for each chart page.
void page_rows() {
  QTest::addColumn<TrendPage>("page");
  // The loop turns plain integers into pages, so TrendPage has to number its values from 0 to
  // kTrendPages - 1 without gaps.
  for (int p = 0; p < kTrendPages; ++p) {
    const auto page = static_cast<TrendPage>(p);
    // The row carries the page's key as its name, so a failure says which page it was. newRow()
    // reads a C string, so the key's text has to end in a null byte.
    QTest::newRow(trend_page_key(page).data()) << page;
  }
}

// Shows the 走势图 page of the 开奖分析 area.
void show_trend(const AppFixture& fx) {
  qingshu::test::show_analysis(fx, QStringLiteral("trend_view"));
}

// One line per draw, oldest first: the period, a space and the number padded to three digits. Draw
// i gets (i * 337 + 41) % 1000, which gives 041, 378, 715, 052 and so on. As 337 shares no factor
// with 1000, a number comes back only after 1000 draws.
QString draws_text(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("%1 %2")
                 .arg(2024001 + i)
                 .arg((i * 337 + 41) % 1000, 3, 10, QLatin1Char('0'));
  return lines.join(QLatin1Char('\n'));
}

// Gives the numbers consecutive periods from 2026001 on, oldest first, so row r of a model over
// the full list is numbers[r]. Date and 试机号 stay empty.
std::vector<engine::Draw> draws_of(const std::vector<int>& numbers) {
  std::vector<engine::Draw> out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out.push_back({std::to_string(2026001 + i), numbers[i]});
  return out;
}

// The numbers of draws_text() without the way through the import, plus a 试机号 at the indices
// divisible by 3. Tests rely on the last of 300 draws having none: its index 299 leaves a
// remainder of 2.
std::vector<engine::Draw> many_draws(int count) {
  std::vector<engine::Draw> out;
  for (int i = 0; i < count; ++i) {
    out.push_back({std::to_string(2024001 + i),
                   (i * 337 + 41) % 1000,
                   {},
                   i % 3 == 0 ? engine::number_text((i * 71 + 5) % 1000) : std::string()});
  }
  return out;
}

// Seven draws, the 试机号 known for every other one.
std::vector<engine::Draw> small_history() {
  std::vector<engine::Draw> draws = draws_of({123, 456, 789, 100, 555, 909, 27});
  draws[0].trial = "456";
  draws[2].trial = "123";
  draws[4].trial = "505";
  draws[6].trial = "120";
  return draws;
}

// Counts within the area both images cover. A difference in size adds nothing, so callers crop to
// equal sizes first or check the sizes themselves.
long long differing_pixels(const QImage& a, const QImage& b) {
  long long count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// picture_size() decides the extent, not the viewport, so rows outside the view are drawn too. A
// new QImage starts with undefined pixels, so comparisons rely on paint() covering the whole
// rectangle.
QImage picture_of(TrendChart* chart) {
  QImage image(chart->picture_size(), QImage::Format_RGB32);
  QPainter painter(&image);
  chart->paint(painter, image.rect());
  return image;
}

// The label can be read: shown and with all of its text.
bool seen(const QLabel* label) {
  // A wrapping label keeps its width and grows downwards, so its height is measured against what
  // that width needs; a label on one line is measured by its width. isVisible() is false while a
  // parent is hidden, so the view has to be shown first.
  const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                       : label->width() >= label->sizeHint().width();
  return label->isVisible() && whole;
}

// The column of a group's option.
int column_of(const TrendModel& model, const char* group, int option) {
  // Options count from 0 within their group; in a group of digits the option is the digit itself,
  // so option 9 of 百位 is the digit 9. A group the page does not have gives -1.
  const int g = model.group_index(group);
  return g < 0 ? -1 : model.first_column(g) + option;
}

// Every footer figure of a group is the engine's statistics of the same draws.
void check_footer_is_the_statistics(const TrendModel& model, const char* group, const char* block,
                                    const engine::HistoryStats& stats) {
  // `group` is the title in the model and `block` the id in the engine, such as 百位 and dan_bai.
  // The caller must build `stats` over as many newest draws as the model holds, because omissions
  // depend on where counting starts. A failing check returns from this helper only: the test is
  // marked as failed but runs on.
  const int g = model.group_index(group);
  QVERIFY2(g >= 0, group);
  for (const engine::StatBlock& found : stats.blocks) {
    if (found.id != block) continue;
    // Items and columns are paired by position below, so their numbers have to agree before item k
    // is held against column k.
    QCOMPARE(static_cast<int>(found.items.size()),
             model.groups()[static_cast<std::size_t>(g)].columns());
    for (std::size_t k = 0; k < found.items.size(); ++k) {
      const TrendModel::Footer& footer = model.footer(model.first_column(g) + static_cast<int>(k));
      const engine::StatItem& item = found.items[k];
      QCOMPARE(footer.count, item.count);
      QCOMPARE(footer.current, item.current);
      QCOMPARE(footer.average_miss, item.average_miss);
      QCOMPARE(footer.max_miss, item.max_miss);
      QCOMPARE(footer.max_run, item.max_run);
      // The newest row's omission is the statistics' current one.
      if (!model.rows().empty()) {
        QCOMPARE(model.figure(static_cast<int>(model.rows().size()) - 1,
                              model.first_column(g) + static_cast<int>(k)),
                 item.current);
      }
    }
    return;
  }
  // Reached when no block has the id. Without it a misspelt id would compare nothing and pass.
  QFAIL(block);
}

// A view of its own on a 1100×700 screen, with 300 draws of 福彩3D.
struct ShownView {
  // Size and draws are set before show(), so the first layout already knows both. With no choice
  // made, a page holds the newest 30 of the 300 draws. The last argument says that the game has a
  // 试机号.
  ShownView() {
    view.resize(1100, 700);
    view.set_draws(many_draws(300), QStringLiteral("福彩3D"), true);
    view.show();
  }
  TrendView view;
};

}  // namespace

// QtTest runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name without the ending, which then runs once per row, here
// once per chart page.
class TestTrend : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this after each test function and each data row. A test that expects an error has
  // to take it before it ends. Joining the messages puts their text into the failure output.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void the_basic_page_of_a_small_history() {
    const auto draws = draws_of({123, 456, 189, 100, 777});
    // A limit of 0 keeps the whole history.
    const TrendModel model(TrendPage::basic, draws, 0);
    QCOMPARE(model.rows().size(), std::size_t{5});
    const int bai = column_of(model, "百位", 0);
    const int dist = column_of(model, "号码分布", 0);
    const int kind = column_of(model, "形态", 0);
    // Row 0 is the oldest draw, 123: 百位 1 hits; 百位 9 has missed once.
    QCOMPARE(model.hits(0, bai + 1), 1);
    // The row's own miss counts, so the first draw already shows 1; 0 would mean a hit.
    QCOMPARE(model.figure(0, bai + 9), 1);
    // 百位 1 again at 189 and 100, then a miss at 777: running omission 1.
    QCOMPARE(model.figure(4, bai + 1), 1);
    QCOMPARE(model.figure(4, bai + 9), 5);
    // 号码分布 counts a repeated digit; 777 is a 豹子 and its 和值 21.
    QCOMPARE(model.hits(3, dist + 0), 2);
    QCOMPARE(model.hits(4, dist + 7), 3);
    QCOMPARE(model.hits(4, kind + 0), 1);
    // On this page 和值 is a single column whose figure is the sum itself, not an omission: 7 + 7 +
    // 7 = 21.
    QCOMPARE(model.figure(4, column_of(model, "和值", 0)), 21);
    // Row 2 is 189, so 十位 is hit at the digit 8. hit_in() gives a column of the model, not an
    // option within the group.
    QCOMPARE(model.hit_in(2, model.group_index("十位")), column_of(model, "十位", 8));
    const engine::HistoryStats stats = engine::history_stats(draws, 5);
    check_footer_is_the_statistics(model, "百位", "dan_bai", stats);
    check_footer_is_the_statistics(model, "号码分布", "dan", stats);
    check_footer_is_the_statistics(model, "跨度", "span_keep", stats);
    check_footer_is_the_statistics(model, "形态", "kind", stats);
    // The newest rows only.
    const TrendModel two(TrendPage::basic, draws, 2);
    QCOMPARE(two.rows().size(), std::size_t{2});
    QCOMPARE(two.rows()[0].number, 100);
    // Counting starts afresh at the first row kept. Over the full history 百位 9 would stand at 4 by
    // the draw 100; here it stands at 1.
    QCOMPARE(two.figure(0, bai + 9), 1);
    check_footer_is_the_statistics(two, "百位", "dan_bai", engine::history_stats(draws, 2));
  }

  void the_sum_and_span_pages_agree_with_the_statistics() {
    const auto draws = small_history();
    // 和值 6 15 24 1 15 18 9; 和尾 6 5 4 1 5 8 9; 跨度 2 2 2 1 0 9 7.
    const TrendModel sum(TrendPage::sum, draws, 0);
    // 和值 starts at 0, so option 15 is the sum 15. It falls at rows 1 and 4. The figure at row 3 is
    // 2 after misses at rows 2 and 3, and at row 6 it is 2 again after rows 5 and 6.
    const int fifteen = column_of(sum, "和值", 15);
    QCOMPARE(sum.hits(1, fifteen), 1);
    QCOMPARE(sum.hits(4, fifteen), 1);
    QCOMPARE(sum.figure(3, fifteen), 2);
    QCOMPARE(sum.figure(6, fifteen), 2);
    QCOMPARE(sum.hit_in(3, sum.group_index("和值")), column_of(sum, "和值", 1));
    QCOMPARE(sum.hit_in(5, sum.group_index("和尾")), column_of(sum, "和尾", 8));
    // The engine takes 0 as the whole history, just as the model does.
    const engine::HistoryStats stats = engine::history_stats(draws, 0);
    check_footer_is_the_statistics(sum, "和值", "sum", stats);
    check_footer_is_the_statistics(sum, "和尾", "tail_keep", stats);

    const TrendModel span(TrendPage::span, draws, 0);
    QCOMPARE(span.hits(5, column_of(span, "跨度", 9)), 1);
    // Rows 0 to 2 have the span 2, a run of three.
    QCOMPARE(span.footer(column_of(span, "跨度", 2)).max_run, 3);
    check_footer_is_the_statistics(span, "跨度", "span_keep", stats);
    const TrendModel newest(TrendPage::span, draws, 3);
    check_footer_is_the_statistics(newest, "跨度", "span_keep", engine::history_stats(draws, 3));
  }

  void the_shape_page_by_place() {
    const auto draws = small_history();
    const TrendModel model(TrendPage::shape, draws, 0);
    // 百位 1 4 7 1 5 9 0. Options: 大 小 奇 偶 质 合 0路 1路 2路.
    const int bai = column_of(model, "百位", 0);
    // The options hit at each row: one of each pair and one of the three 路. Row 0 has 百位 1, which
    // is 小, 奇, 质 and 1路, so 1 counts as 质. Row 4 has 5, which is 大, 奇, 质 and 2路; 大 begins at 5,
    // and the 路 is the remainder by 3.
    const std::vector<std::vector<int>> hits = {{1, 2, 4, 7}, {1, 3, 5, 7}, {0, 2, 4, 7},
                                                {1, 2, 4, 7}, {0, 2, 4, 8}, {0, 2, 5, 6},
                                                {1, 3, 5, 6}};
    for (int r = 0; r < 7; ++r) {
      for (int k = 0; k < 9; ++k) {
        // Options that must not be hit are checked as well, so a mark too many fails like a
        // missing one.
        const bool hit = std::count(hits[r].begin(), hits[r].end(), k) > 0;
        QVERIFY2(model.hits(r, bai + k) == (hit ? 1 : 0),
                 qPrintable(QStringLiteral("%1 %2").arg(r).arg(k)));
      }
    }
    // 个位 3 6 9 0 5 9 7: 个位 大 at rows 1 2 4 5 6.
    QCOMPARE(model.hits(6, column_of(model, "个位", 0)), 1);
    QCOMPARE(model.hits(3, column_of(model, "个位", 1)), 1);
    // The footer, counted as the statistics count.
    // clang-format off
    struct Figures { int option; long long count, current; double average; long long max_miss, max_run; };
    // The average is the misses divided by the hits plus one, to two decimals. 大 hits at rows 2, 4
    // and 5 and misses four times: 4 / 4 = 1.00. 0路 hits at rows 5 and 6 and misses five times: 5
    // / 3 = 1.67. The added one keeps the division defined for an option without a hit.
    const std::vector<Figures> expected = {
        {0, 3, 1, 1.00, 2, 2},  // 大
        {1, 4, 0, 0.60, 2, 2},  // 小
        {2, 5, 1, 0.33, 1, 4},  // 奇
        {4, 4, 2, 0.60, 2, 3},  // 质
        {6, 2, 0, 1.67, 5, 2},  // 0路
        {7, 4, 3, 0.60, 3, 4},  // 1路
        {8, 1, 2, 3.00, 4, 1},  // 2路
    };
    // clang-format on
    for (const Figures& want : expected) {
      const TrendModel::Footer& got = model.footer(bai + want.option);
      QCOMPARE(got.count, want.count);
      QCOMPARE(got.current, want.current);
      QCOMPARE(got.average_miss, want.average);
      QCOMPARE(got.max_miss, want.max_miss);
      QCOMPARE(got.max_run, want.max_run);
    }
    check_footer_is_the_statistics(model, "形态", "kind", engine::history_stats(draws, 0));
  }

  void the_trial_page_counts_the_draws_with_a_trial() {
    const auto draws = small_history();
    const TrendModel model(TrendPage::trial, draws, 0);
    // Draws without a 试机号 stay in the model as rows but do not enter the counts.
    QCOMPARE(model.counted(), 4);
    const int bai = column_of(model, "百位", 0);
    const int shown = column_of(model, "试机号", 0);
    const int sum = column_of(model, "试机和值", 0);
    // 试机号 456 · 123 · 505 · 120 on rows 0 2 4 6; the others show nothing.
    QCOMPARE(model.figure(0, shown), 456);
    QCOMPARE(model.figure(1, shown), -1);
    QCOMPARE(model.figure(0, sum), 15);
    QCOMPARE(model.figure(1, sum), -1);
    // -1 marks a cell with nothing to show, unlike 0, which is a hit.
    QCOMPARE(model.figure(1, bai + 1), -1);
    QCOMPARE(model.hit_in(1, model.group_index("百位")), -1);
    // 百位 1 at the second and fourth 试机号: missed once before each.
    QCOMPARE(model.figure(0, bai + 1), 1);
    QCOMPARE(model.figure(2, bai + 1), 0);
    QCOMPARE(model.figure(4, bai + 1), 1);
    // Four 试机号 have passed without a 百位 9. Counting rows instead would give 7.
    QCOMPARE(model.figure(6, bai + 9), 4);
    // The 试机号 have 百位 4, 1, 5 and 1. Two hits and two misses make 2 / 3 = 0.67, and the misses
    // stand singly, so the longest omission is 1.
    const TrendModel::Footer& one = model.footer(bai + 1);
    QCOMPARE(one.count, 2);
    QCOMPARE(one.current, 0);
    QCOMPARE(one.average_miss, 0.67);
    QCOMPARE(one.max_miss, 1);
    QCOMPARE(one.max_run, 1);
    const TrendModel::Footer& nine = model.footer(bai + 9);
    QCOMPARE(nine.count, 0);
    // Without a hit the current omission is also the longest, and the average is 4 / 1.
    QCOMPARE(nine.current, 4);
    QCOMPARE(nine.max_miss, 4);
    QCOMPARE(nine.average_miss, 4.0);
    // 个位 0 at 120 only; 十位 2 at 123 and 120.
    QCOMPARE(model.footer(column_of(model, "个位", 0)).count, 1);
    QCOMPARE(model.footer(column_of(model, "十位", 2)).count, 2);
    // Without a single 试机号 nothing counts.
    const TrendModel none(TrendPage::trial, draws_of({1, 2, 3}), 0);
    QCOMPARE(none.counted(), 0);
    // The three draws are rows, yet none counts, so the omission stays at 0 instead of growing to
    // 3.
    QCOMPARE(none.footer(column_of(none, "百位", 0)).current, 0);
  }

  // Opened on the newest draw: a view with room for ten draws above the footer shows the
  // footer under it; a lower one shows draws down to the newest, the footer a scroll away.
  void a_low_chart_opens_on_draws_not_on_the_footer() {
    ShownView shown;
    TrendChart* chart = shown.view.chart(TrendPage::basic);
    QTRY_VERIFY(chart->isVisible());
    shown.view.resize(1100, 300);
    const int newest = static_cast<int>(chart->model()->rows().size()) - 1;
    // Whole rows that fit under the header; the division drops a partial one. The check after it
    // confirms that the chart really is too low for the footer and ten draws, which the scroll
    // checks take for granted.
    const int rows_in_view =
        (chart->viewport()->height() - chart->header_height()) / chart->cell_in_view(0, 0).height();
    QVERIFY(rows_in_view < TrendModel::kFooterRows + 10);
    // QRect::bottom() is the last pixel inside the rectangle, hence the + 1: the newest row ends
    // exactly at the viewport's lower edge. The chart may settle only after the resize has been
    // processed, so the check is retried.
    QTRY_COMPARE(chart->cell_in_view(newest, 0).bottom() + 1, chart->viewport()->height());
    QVERIFY(chart->verticalScrollBar()->value() < chart->verticalScrollBar()->maximum());
    // Made taller, it keeps following the newest draw, now with the footer.
    shown.view.resize(1100, 900);
    QTRY_COMPARE(chart->verticalScrollBar()->value(), chart->verticalScrollBar()->maximum());
    // Footer rows are numbered on from the draws, so newest + kFooterRows is the last of them.
    QVERIFY(chart->cell_in_view(newest + TrendModel::kFooterRows, 0).bottom() <
            chart->viewport()->height());
  }

  void the_header_stays_at_the_top_while_the_rows_scroll_data() { page_rows(); }
  void the_header_stays_at_the_top_while_the_rows_scroll() {
    QFETCH(TrendPage, page);
    ShownView shown;
    shown.view.show_page(page);
    TrendChart* chart = shown.view.chart(page);
    QTRY_VERIFY(chart->isVisible());
    const QString suffix =
        page == TrendPage::basic
            ? QString()
            : QStringLiteral("_") + QString::fromLatin1(trend_page_key(page).data());
    // Object names carry the page's key as a suffix except on the basic page. Index 2 is the
    // choice of 100 rows, more than this view has room for, so there is something to scroll.
    shown.view.findChild<QComboBox*>("trend_rows" + suffix)->setCurrentIndex(2);
    QCOMPARE(chart->model()->rows().size(), std::size_t{100});
    QScrollBar* vertical = chart->verticalScrollBar();
    // Opened at the newest draw.
    QVERIFY(vertical->maximum() > 0);
    QTRY_COMPARE(vertical->value(), vertical->maximum());
    // The header as the whole chart's picture holds it.
    const int header = chart->header_height();
    const QImage whole = picture_of(chart);
    const QImage expected =
        whole.copy(0, 0, std::min(whole.width(), chart->viewport()->width()), header);
    QImage shown_header;
    QImage previous_rows;
    // Starts and ends at the bottom with the top and the middle in between, so coming back to an
    // earlier position is covered too.
    for (const int value : {vertical->maximum(), 0, vertical->maximum() / 2, vertical->maximum()}) {
      vertical->setValue(value);
      // grab() renders the viewport at its current scroll position, and the conversion gives it
      // the format of picture_of(). The local name hides the helper seen() in this block.
      const QImage seen = chart->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The same header at every height, and it is the picture's (but for a glyph's edge
      // that a window and an image may smooth a shade apart).
      const QImage top = seen.copy(0, 0, expected.width(), header);
      if (shown_header.isNull()) shown_header = top;
      QCOMPARE(differing_pixels(top, shown_header), 0);
      // Less than one pixel in a hundred may differ.
      QVERIFY2(differing_pixels(top, expected) * 100 < top.width() * top.height(),
               qPrintable(QString::number(differing_pixels(top, expected))));
      // The rows under it did move.
      const QImage rows = seen.copy(0, header, seen.width(), seen.height() - header);
      // The first pass has nothing to compare with, and the last is skipped by the test for the
      // maximum; the passes at 0 and in the middle do the comparing.
      if (!previous_rows.isNull() && value != vertical->maximum())
        QVERIFY(differing_pixels(rows, previous_rows) > 0);
      previous_rows = rows;
    }
    // The rows do not look like the header.
    QVERIFY(differing_pixels(previous_rows.copy(0, 0, expected.width(), header), expected) >
            expected.width() * header / 4);
    // Sideways the header moves with the rows.
    QScrollBar* horizontal = chart->horizontalScrollBar();
    // A page that fits the width has no sideways scrolling, and this part is left out.
    if (horizontal->maximum() > 0) {
      horizontal->setValue(horizontal->maximum());
      const QImage seen = chart->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The scroll value counts pixels, so the header in view starts at x in the whole picture.
      const int x = horizontal->value();
      QVERIFY(differing_pixels(seen.copy(0, 0, seen.width(), header),
                               whole.copy(x, 0, seen.width(), header)) *
                  100 <
              seen.width() * header);
    }
  }

  void each_page_has_its_own_controls() {
    ShownView shown;
    auto* tabs = shown.view.findChild<QTabWidget*>("trend_pages");
    QVERIFY(tabs != nullptr);
    // In the order of TrendPage, because p serves both as tab position and as page.
    const QStringList titles = {"基本走势", "和值走势", "跨度走势", "形态走势", "试机号走势"};
    QCOMPARE(tabs->count(), titles.size());
    QStringList accessible;
    for (int p = 0; p < kTrendPages; ++p) {
      QCOMPARE(tabs->tabText(p), titles[p]);
      const auto page = static_cast<TrendPage>(p);
      const QString suffix =
          p == 0 ? QString()
                 : QStringLiteral("_") + QString::fromLatin1(trend_page_key(page).data());
      // The tab is opened first, since isVisible() is false for controls on a hidden one.
      tabs->setCurrentIndex(p);
      auto* rows = shown.view.findChild<QComboBox*>("trend_rows" + suffix);
      QVERIFY(rows != nullptr);
      QCOMPARE(rows->currentText(), QStringLiteral("近 30 期"));
      QCOMPARE(rows->count(), 5);
      QCOMPARE(shown.view.chart(page)->model()->rows().size(), std::size_t{30});
      for (const char* name : {"trend_miss", "trend_save", "trend_open_window"}) {
        auto* control = shown.view.findChild<QWidget*>(QString::fromLatin1(name) + suffix);
        QVERIFY2(control != nullptr && control->isVisible(), name);
        accessible << control->accessibleName();
      }
      accessible << rows->accessibleName();
      auto* title = shown.view.findChild<QLabel*>("trend_title" + suffix);
      QTRY_VERIFY(seen(title));
      // "在新窗口打开" on every page asks for the window.
      QSignalSpy asked(&shown.view, &TrendView::open_in_window);
      QTest::mouseClick(shown.view.findChild<QPushButton*>("trend_open_window" + suffix),
                        Qt::LeftButton);
      QCOMPARE(asked.count(), 1);
    }
    QCOMPARE(shown.view.findChild<QLabel*>("trend_title_trial")->text(),
             QStringLiteral("走势图（福彩3D）：30 期，其中 10 期有试机号"));
    accessible.removeDuplicates();
    // Four named controls on each page. A name used twice would be dropped by removeDuplicates()
    // and leave fewer than 20.
    QCOMPARE(accessible.size(), 4 * kTrendPages);
  }

  void the_state_comes_back_and_nonsense_is_passed_over() {
    TrendView view;
    view.set_draws(many_draws(60), QStringLiteral("福彩3D"), true);
    view.findChild<QComboBox*>("trend_rows_sum")->setCurrentIndex(2);
    // Index 4 is the whole history, which the state below records as 0.
    view.findChild<QComboBox*>("trend_rows_trial")->setCurrentIndex(4);
    view.findChild<QCheckBox*>("trend_miss_shape")->setChecked(false);
    view.findChild<QCheckBox*>("trend_lines_span")->setChecked(false);
    view.show_page(TrendPage::span);
    const engine::json state = view.state();
    QCOMPARE(state["page"], engine::json("span"));
    QCOMPARE(state["rows"]["sum"], engine::json(100));
    QCOMPARE(state["rows"]["trial"], engine::json(0));
    QCOMPARE(state["miss"]["shape"], engine::json(false));
    QCOMPARE(state["lines"]["span"], engine::json(false));

    TrendView again;
    again.set_draws(many_draws(60), QStringLiteral("福彩3D"), true);
    again.restore(state);
    QCOMPARE(again.state(), state);
    QCOMPARE(again.current_page(), TrendPage::span);
    QCOMPARE(again.chart(TrendPage::span)->model()->rows().size(), std::size_t{30});
    again.show_page(TrendPage::sum);
    // 100 rows are chosen but the history has 60. The page is shown before its model is read,
    // because a page out of view may take up its rows only when it appears.
    QCOMPARE(again.chart(TrendPage::sum)->model()->rows().size(), std::size_t{60});
    // The current page is part of state(), so the saved one has to be shown again before the
    // comparisons below.
    again.show_page(TrendPage::span);

    // clang-format off
    const char* nonsense[] = {
        R"("sum")", R"([1, 2])", R"({"page": "nowhere"})", R"({"page": 3})",
        R"({"rows": {"sum": 77, "span": "50", "basic": null}, "miss": [true], "lines": {"shape": true}})",
        R"({"rows": 30, "miss": {"basic": 1}, "lines": {"sum": "no"}, "other": {}})",
    };
    // clang-format on
    for (const char* text : nonsense) {
      // One view takes the texts in turn, so a piece accepted from one of them would show up in
      // the comparison. They mix wrong types, a row count that is not offered (77) and an unknown
      // page; the true given for shape equals what is already set.
      again.restore(engine::json::parse(text));
      QCOMPARE(again.state(), state);
    }
  }

  void a_double_click_on_a_number_activates_it_data() { page_rows(); }
  void a_double_click_on_a_number_activates_it() {
    QFETCH(TrendPage, page);
    ShownView shown;
    shown.view.show_page(page);
    TrendChart* chart = shown.view.chart(page);
    QTRY_VERIFY(chart->isVisible());
    QSignalSpy activated(&shown.view, &TrendView::number_activated);
    const int newest = static_cast<int>(chart->model()->rows().size()) - 1;
    // The 期号 beside it is no number to open.
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {},
                       chart->cell_in_view(newest, 0).center());
    QCOMPARE(activated.count(), 0);
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {},
                       chart->cell_in_view(newest, 1).center());
    QCOMPARE(activated.count(), 1);
    // Index 299 gives 299 * 337 + 41 = 100804, so the newest number is 804.
    QCOMPARE(activated[0][0].toString(),
             QString::fromStdString(engine::number_text((299 * 337 + 41) % 1000)));
    QVERIFY(chart->tooltip_at(chart->cell_in_view(newest, 1).center())
                .endsWith(QStringLiteral("开奖号 ") + activated[0][0].toString()));
    // The tooltip of an option's cell names the draw, the option and its omission; the
    // newest draw has no 试机号.
    const TrendModel& model = *chart->model();
    // A column near the right edge, so that the tooltip is also tried in a chart scrolled
    // sideways.
    const int column = model.columns() - 2;
    const TrendModel::Group& group =
        model.groups()[static_cast<std::size_t>(model.group_of(column))];
    QString expected = QStringLiteral("2024300 期 · 没有试机号");
    if (page != TrendPage::trial) {
      const int miss = model.figure(newest, column);
      expected = QStringLiteral("2024300 期 · %1 %2 · ")
                     .arg(QString::fromStdString(group.title))
                     .arg(QString::fromStdString(group.labels[static_cast<std::size_t>(
                         column - model.first_column(model.group_of(column)))])) +
                 (miss == 0 ? QStringLiteral("开出") : QStringLiteral("已遗漏 %1 期").arg(miss));
    }
    // cell_in_view() gives positions relative to the viewport, so the column is scrolled into view
    // before its cell is looked up.
    chart->horizontalScrollBar()->setValue(chart->horizontalScrollBar()->maximum());
    QCOMPARE(chart->tooltip_at(chart->cell_in_view(newest, column).center()), expected);
  }

  void pl3_has_no_trial_page_to_show() {
    TrendView view;
    view.resize(1100, 700);
    view.show();
    // The flag decides, not the draws: many_draws() gives every third one a 试机号 here as well.
    view.set_draws(many_draws(40), QStringLiteral("排列3"), false);
    view.show_page(TrendPage::trial);
    auto* note = view.findChild<QLabel*>("trend_no_trial");
    QTRY_VERIFY(seen(note));
    QCOMPARE(note->text(), QStringLiteral("排列3 没有试机号：试机号走势只用于福彩3D。"));
    QVERIFY(!view.chart(TrendPage::trial)->isVisible());
    QVERIFY(!view.findChild<QComboBox*>("trend_rows_trial")->isEnabled());
    QVERIFY(!view.findChild<QPushButton*>("trend_save_trial")->isEnabled());
    // The page stays selected while the game changes, and its chart returns without another
    // show_page().
    view.set_draws(many_draws(40), QStringLiteral("福彩3D"), true);
    QVERIFY(!note->isVisible());
    QVERIFY(view.chart(TrendPage::trial)->isVisible());
  }

  void the_window_follows_the_history_and_its_row_choice() {
    AppFixture fx;
    import_draws(fx, draws_text(35));
    qingshu::test::show_analysis(fx);
    auto* area = fx.find<QWidget>("analysis_area");
    // The window uses the same object names as the main view, so this search is confined to the
    // area and the later ones to the window.
    QTest::mouseClick(find_or_fail<QPushButton>(area, QStringLiteral("trend_open_window")),
                      Qt::LeftButton);
    auto* window = fx.find<TrendWindow>("trend_window");
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());
    auto* chart = find_or_fail<TrendChart>(window, QStringLiteral("trend_chart"));
    auto* rows = find_or_fail<QComboBox>(window, QStringLiteral("trend_rows"));
    QCOMPARE(rows->currentText(), QStringLiteral("近 30 期"));
    QCOMPARE(chart->model()->rows().size(), std::size_t{30});
    // The newest draw has index 34: 34 * 337 + 41 = 11499, hence the number 499.
    QCOMPARE(chart->accessibleDescription(),
             QStringLiteral("走势图，最近 30 期，最新 2024035 期 %1")
                 .arg((34 * 337 + 41) % 1000, 3, 10, QLatin1Char('0')));
    // Opened at the newest draw; the window has no "在新窗口打开".
    QTRY_COMPARE(chart->verticalScrollBar()->value(), chart->verticalScrollBar()->maximum());
    QVERIFY(!find_or_fail<QPushButton>(window, QStringLiteral("trend_open_window"))->isVisible());
    const QStringList choices = {"近 30 期", "近 50 期", "近 100 期", "近 200 期", "全部"};
    for (int i = 0; i < rows->count(); ++i) QCOMPARE(rows->itemText(i), choices[i]);
    rows->setCurrentIndex(4);
    // Without a row limit the next import adds a row; with one it would push out the oldest.
    QCOMPARE(chart->model()->rows().size(), std::size_t{35});
    import_draws(fx, QStringLiteral("2024036 999"));
    QCOMPARE(chart->model()->rows().size(), std::size_t{36});
    QCOMPARE(chart->model()->rows().back().number, 999);
    auto* title = find_or_fail<QLabel>(window, QStringLiteral("trend_title"));
    QCOMPARE(title->text(), QStringLiteral("走势图（福彩3D）：36 期"));
    QVERIFY(seen(title));
    // A page not shown follows once it is.
    window->view()->show_page(TrendPage::sum);
    QCOMPARE(find_or_fail<TrendChart>(window, QStringLiteral("trend_chart_sum"))
                 ->model()
                 ->rows()
                 .back()
                 .number,
             999);
  }

  void the_toggles_change_the_picture() {
    AppFixture fx;
    import_draws(fx, draws_text(12));
    show_trend(fx);
    auto* chart = fx.find<TrendChart>("trend_chart");
    const QImage both = picture_of(chart);
    fx.find<QCheckBox>("trend_miss")->setChecked(false);
    const QImage no_miss = picture_of(chart);
    fx.find<QCheckBox>("trend_lines")->setChecked(false);
    const QImage bare = picture_of(chart);
    fx.find<QCheckBox>("trend_miss")->setChecked(true);
    fx.find<QCheckBox>("trend_lines")->setChecked(true);
    const QImage again = picture_of(chart);
    // Each toggle takes its marks away; both on again brings them back (anti-aliased
    // edges may fall a shade apart).
    const long long miss_marks = differing_pixels(both, no_miss);
    const long long line_marks = differing_pixels(no_miss, bare);
    QVERIFY(miss_marks > 1000);
    QVERIFY(line_marks > 100);
    // Tied to the line marks: if the lines failed to come back, the difference would be far above
    // a tenth of them.
    QVERIFY(differing_pixels(both, again) * 10 < line_marks);
  }

  void an_empty_history_says_so() {
    AppFixture fx;
    show_trend(fx);
    QTRY_VERIFY(fx.find<QWidget>("trend_view")->isVisible());
    auto* empty = fx.find<QLabel>("trend_empty");
    QVERIFY(seen(empty));
    QCOMPARE(empty->text(),
             QStringLiteral("还没有开奖历史。先在“开奖分析”里导入开奖号或在线更新。"));
    QVERIFY(!fx.find<TrendChart>("trend_chart")->isVisible());
    fx.press("trend_save");
    // Taken here because an error left behind would fail cleanup().
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(QStringLiteral("还没有开奖历史")));
    import_draws(fx, draws_text(3));
    QVERIFY(!empty->isVisible());
    QVERIFY(fx.find<TrendChart>("trend_chart")->isVisible());
  }

  void the_picture_is_saved_whole_and_refused_when_too_long() {
    AppFixture fx;
    // The default choice shows 30 of these, so the first save goes through; the whole history
    // brings the 1001 rows that are refused.
    import_draws(fx, draws_text(1001));
    show_trend(fx);
    auto* chart = fx.find<TrendChart>("trend_chart");
    const QString path = fx.path(QStringLiteral("走势图.png"));
    // Answers the file dialog in advance; it has to be set before the button is pressed.
    Dialogs::set_next_file_name(path);
    fx.press("trend_save");
    QImage saved;
    QVERIFY(saved.loadFromData(read_bytes(path), "PNG"));
    QCOMPARE(saved.size(), chart->picture_size());
    QVERIFY(fx.find<QLabel>("status")->text().startsWith(QStringLiteral("走势图已保存到")));

    fx.find<QComboBox>("trend_rows")->setCurrentIndex(4);
    // The first picture would otherwise still be there and hide whether the refused save wrote a
    // file.
    QVERIFY(QFile::remove(path));
    fx.press("trend_save");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("1001 期")), qPrintable(errors[0]));
    QVERIFY(!QFileInfo::exists(path));
  }
};

// Supplies main(). The class with Q_OBJECT is defined in this source file, so moc's output is
// included after it; without that its meta-object would be missing at link time.
QTEST_MAIN(TestTrend)
#include "test_trend.moc"
