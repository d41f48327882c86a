// The trend chart pages over 10 000 draws: one 1920×1080 screen of each, painted into an
// image as the view shows it when it opens (the header at the top, the newest draws and
// the footer under it).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <engine/numbers.h>

#include "trend/trend_chart.h"
#include "trend/trend_model.h"

namespace {

using qingshu::TrendPage;

std::vector<engine::Draw> draws_10000() {
  std::vector<engine::Draw> draws;
  for (int i = 0; i < 10000; ++i) {
    // A 试机号 on two draws of three, as an older history may lack some.
    draws.push_back({std::to_string(2000001 + i),
                     (i * 337 + 41) % 1000,
                     {},
                     i % 3 == 2 ? std::string() : engine::number_text((i * 71 + 5) % 1000)});
  }
  return draws;
}

void chart_paint(benchmark::State& state, TrendPage page) {
  qingshu::TrendChart chart;
  chart.set_model(std::make_shared<const qingshu::TrendModel>(page, draws_10000(), 0));
  QImage image(1920, 1080, QImage::Format_RGB32);
  const QPoint newest(0, chart.chart_size().height() - image.height());
  for (auto _ : state) {
    QPainter painter(&image);
    chart.paint_view(painter, image.rect(), newest);
  }
  state.SetLabel(std::to_string(chart.chart_size().width()) + " px wide");
}

#define CHART_PAINT(page)                                    \
  void chart_paint_##page##_10000(benchmark::State& state) { \
    chart_paint(state, TrendPage::page);                     \
  }                                                          \
  BENCHMARK(chart_paint_##page##_10000)                      \
      ->Unit(benchmark::kMillisecond)                        \
      ->Repetitions(5)                                       \
      ->ReportAggregatesOnly();

CHART_PAINT(basic)
CHART_PAINT(sum)
CHART_PAINT(span)
CHART_PAINT(shape)
CHART_PAINT(trial)

}  // namespace
