// 走势图: the chart's figures, its row choices and toggles, the empty history and the
// saved picture.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <engine/stats.h>

#include "app_fixture.h"
#include "test_support_fixture.h"
#include "trend/trend_chart.h"
#include "trend/trend_model.h"
#include "trend/trend_window.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::import_draws;
using qingshu::test::read_bytes;

namespace {

QString draws_text(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("%1 %2")
                 .arg(2024001 + i)
                 .arg((i * 337 + 41) % 1000, 3, 10, QLatin1Char('0'));
  return lines.join(QLatin1Char('\n'));
}

std::vector<engine::Draw> draws_of(const std::vector<int>& numbers) {
  std::vector<engine::Draw> out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out.push_back({std::to_string(2026001 + i), numbers[i]});
  return out;
}

long long differing_pixels(const QImage& a, const QImage& b) {
  long long count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

QImage picture_of(TrendChart* chart) {
  QImage image(chart->sizeHint(), QImage::Format_RGB32);
  QPainter painter(&image);
  chart->paint(painter, image.rect());
  return image;
}

}  // namespace

class TestTrend : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void the_model_of_a_small_history() {
    const auto draws = draws_of({123, 456, 189, 100, 777});
    const TrendModel model(draws, 0);
    check_rows(model, 5);
    const auto bai = TrendModel::first_column(TrendModel::kBai);
    const auto dist = TrendModel::first_column(TrendModel::kDistribution);
    const auto kind = TrendModel::first_column(TrendModel::kKind);
    // Row 0 is the oldest draw, 123: 百位 1 hits; 百位 9 has missed once.
    QCOMPARE(int(model.rows()[0].hits[bai + 1]), 1);
    QCOMPARE(model.rows()[0].miss[bai + 9], 1);
    // 百位 1 again at 189 and 100, then a miss at 777: running omission 1.
    QCOMPARE(model.rows()[4].miss[bai + 1], 1);
    QCOMPARE(model.rows()[4].miss[bai + 9], 5);
    // 号码分布 counts a repeated digit; 777 is a 豹子.
    QCOMPARE(int(model.rows()[3].hits[dist + 0]), 2);
    QCOMPARE(int(model.rows()[4].hits[dist + 7]), 3);
    QCOMPARE(int(model.rows()[4].hits[kind + 0]), 1);
    QCOMPARE(model.rows()[4].sum, 21);
    // At the newest row a column's omission is the statistics' current; the footer is them.
    const engine::HistoryStats stats = engine::history_stats(draws, 5);
    const auto& items = stats.blocks[0].items;  // 百位
    for (int d = 0; d < 10; ++d) {
      QCOMPARE(model.rows()[4].miss[bai + d], items[d].current);
      QCOMPARE(model.footer()[bai + d].count, items[d].count);
      QCOMPARE(model.footer()[bai + d].max_miss, items[d].max_miss);
      QCOMPARE(model.footer()[bai + d].average_miss, items[d].average_miss);
      QCOMPARE(model.footer()[bai + d].max_run, items[d].max_run);
    }
    QCOMPARE(model.footer()[kind + 0].count, 1);
    // The newest rows only.
    const TrendModel two(draws, 2);
    check_rows(two, 2);
    QCOMPARE(two.rows()[0].number, 100);
    QCOMPARE(two.rows()[0].miss[bai + 9], 1);
  }

  void the_window_follows_the_history_and_its_row_choice() {
    AppFixture fx;
    import_draws(fx, draws_text(35));
    fx.press("open_trend");
    auto* window = fx.find<TrendWindow>("trend_window");
    QVERIFY(window != nullptr);
    QTRY_VERIFY(window->isVisible());
    auto* chart = fx.find<TrendChart>("trend_chart");
    auto* rows = fx.find<QComboBox>("trend_rows");
    QCOMPARE(rows->currentText(), QStringLiteral("近 30 期"));
    QCOMPARE(chart->model()->rows().size(), std::size_t{30});
    QCOMPARE(chart->accessibleDescription(),
             QStringLiteral("走势图，最近 30 期，最新 2024035 期 %1")
                 .arg((34 * 337 + 41) % 1000, 3, 10, QLatin1Char('0')));
    // Opened at the newest draw.
    auto* scroll = fx.find<QScrollArea>("trend_scroll");
    QTRY_COMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    const QStringList choices = {"近 30 期", "近 50 期", "近 100 期", "近 200 期", "全部"};
    for (int i = 0; i < rows->count(); ++i) QCOMPARE(rows->itemText(i), choices[i]);
    rows->setCurrentIndex(4);
    QCOMPARE(chart->model()->rows().size(), std::size_t{35});
    import_draws(fx, QStringLiteral("2024036 999"));
    QCOMPARE(chart->model()->rows().size(), std::size_t{36});
    QCOMPARE(chart->model()->rows().back().number, 999);
    QCOMPARE(fx.find<QLabel>("trend_title")->text(), QStringLiteral("走势图（福彩3D）：36 期"));
  }

  void the_toggles_change_the_picture() {
    AppFixture fx;
    import_draws(fx, draws_text(12));
    fx.press("open_trend");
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
    QVERIFY(differing_pixels(both, again) * 10 < line_marks);
  }

  void an_empty_history_says_so() {
    AppFixture fx;
    fx.press("open_trend");
    QTRY_VERIFY(fx.find<TrendWindow>("trend_window")->isVisible());
    QVERIFY(fx.find<QLabel>("trend_empty")->isVisible());
    QVERIFY(!fx.find<QScrollArea>("trend_scroll")->isVisible());
    fx.press("trend_save");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(QStringLiteral("还没有开奖历史")));
    import_draws(fx, draws_text(3));
    QVERIFY(!fx.find<QLabel>("trend_empty")->isVisible());
  }

  void the_picture_is_saved_whole_and_refused_when_too_long() {
    AppFixture fx;
    import_draws(fx, draws_text(1001));
    fx.press("open_trend");
    auto* chart = fx.find<TrendChart>("trend_chart");
    const QString path = fx.path(QStringLiteral("走势图.png"));
    Dialogs::set_next_file_name(path);
    fx.press("trend_save");
    QImage saved;
    QVERIFY(saved.loadFromData(read_bytes(path), "PNG"));
    QCOMPARE(saved.size(), chart->sizeHint());
    QVERIFY(fx.find<QLabel>("status")->text().startsWith(QStringLiteral("走势图已保存到")));

    fx.find<QComboBox>("trend_rows")->setCurrentIndex(4);
    QVERIFY(QFile::remove(path));
    fx.press("trend_save");
    const QStringList errors = Dialogs::take_errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(QStringLiteral("1001 期")), qPrintable(errors[0]));
    QVERIFY(!QFileInfo::exists(path));
  }

 private:
  static void check_rows(const TrendModel& model, std::size_t rows) {
    QCOMPARE(model.rows().size(), rows);
  }
};

QTEST_MAIN(TestTrend)
#include "test_trend.moc"
