/*
 * Words the figures of a back-test for display, from the engine's result structures to finished
 * Chinese text. summary_text joins three lines and takes the middle one from cost_text, which is
 * local here, and its hit rate from percent_text. draw_tip builds the hover text of one draw and
 * lets failed_text join the failed conditions. The functions keep no state and only read what they
 * are given, so they can be called in any order.
 */
#include "tabs/history_format.h"

#include <algorithm>

#include <QStringList>

#include <engine/numbers.h>

namespace qingshu {

QString percent_text(long long part, long long whole) {
  // The test keeps the division below away from zero. For 1 of 3 the result is 100.0 * 1 / 3,
  // worded "33.3%".
  if (whole <= 0) return QStringLiteral("—");
  return QString::number(100.0 * static_cast<double>(part) / static_cast<double>(whole), 'f', 1) +
         QLatin1Char('%');
}

QString failed_text(const std::vector<std::string>& failed) {
  QStringList titles;
  titles.reserve(static_cast<qsizetype>(failed.size()));
  for (const std::string& title : failed) titles.append(QString::fromStdString(title));
  return titles.join(QStringLiteral("；"));
}

namespace {

// The money line of a back-test's summary.
QString cost_text(const engine::BacktestResult& test, const engine::BacktestSummary& money) {
  // With draws skipped and none run there is no cost to state. A test with neither goes on to the
  // lines below.
  if (test.draws == 0 && test.skipped > 0) {
    return QStringLiteral("没有一期可以回测，不计花费和奖金。");
  }
  const QString won =
      QStringLiteral("命中的各期奖金共 %1 元，净收益 %2 元。").arg(money.prize).arg(money.net);
  // With relation rules each draw had its own reference and so its own count: the cost is
  // the sum over the draws, not the newest draw's count times the draws.
  const bool same_count =
      std::all_of(test.results.begin(), test.results.end(),
                  [&](const engine::BacktestDraw& draw) { return draw.tickets == test.count; });
  // all_of is also true for an empty list, so a test without results takes this wording with the
  // common count.
  if (same_count) {
    return QStringLiteral("当前条件 %1 注，每期 %2 元，%3 期共 %4 元；")
               .arg(test.count)
               .arg(money.cost_per_draw)
               .arg(test.draws)
               .arg(money.cost) +
           won;
  }
  return QStringLiteral("各期按自己的试机号和上期开奖号筛选，注数不全相同：%1 期共 %2 注、%3 元；")
             .arg(test.draws)
             .arg(test.tickets)
             .arg(money.cost) +
         won;
}

}  // namespace

QString summary_text(const engine::BacktestResult& test, const engine::BacktestSummary& money) {
  const QString checked =
      test.skipped == 0
          ? QStringLiteral("回测 %1 期").arg(test.draws)
          : QStringLiteral("回测 %1 期，跳过 %2 期（缺少关系设定要用的试机号或上期开奖号）")
                .arg(test.draws)
                .arg(test.skipped);
  // With 3 kept of 8 the first line says 3/8 and 37.5%; with no draws percent_text gives the dash.
  const QStringList lines{
      QStringLiteral("%1：命中 %2/%3（%4）。")
          .arg(checked)
          .arg(test.kept)
          .arg(test.draws)
          .arg(percent_text(test.kept, test.draws)),
      cost_text(test, money),
      QStringLiteral("最长连续未中 %1 期，当前连续未中 %2 期。")
          .arg(test.longest_miss_run)
          .arg(test.current_miss_run),
  };
  return lines.join(QLatin1Char('\n'));
}

QString draw_tip(const engine::BacktestDraw& draw) {
  const QString number = QString::fromStdString(engine::number_text(draw.number));
  const QString which =
      draw.period.empty()
          ? number
          : QStringLiteral("第 %1 期 %2").arg(QString::fromStdString(draw.period), number);
  // An unset list and an empty one both end as empty text, and the branches below then name no
  // reasons.
  const QString failed = draw.failed ? failed_text(*draw.failed) : QString();
  QString outcome;
  // The exact test comes first, so a draw that is both exact and kept is worded as passed.
  if (draw.exact) {
    outcome = QStringLiteral("全部通过");
  } else if (draw.kept) {
    // In 组选 another ordering of the draw survived; the drawn order's failures still show.
    outcome = failed.isEmpty() ? QStringLiteral("组选命中")
                               : QStringLiteral("组选命中；开出的排列没通过：") + failed;
  } else {
    outcome = failed.isEmpty() ? QStringLiteral("被过滤") : QStringLiteral("没通过：") + failed;
  }
  return which + QLatin1Char('\n') + outcome;
}

}  // namespace qingshu
