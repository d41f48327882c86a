/*
 * Turns the outcome of an online update into the Chinese text shown to the player, without keeping
 * any state. The status sentence gathers the changes first, because whether there are any decides
 * both its opening words and where the differences go. Draws must arrive in period order, since
 * the last one is taken as the newest.
 */
#include "update/update_messages.h"

#include <set>

namespace qingshu {

namespace {

// Gaps named one by one; more are counted.
constexpr std::size_t kGapsNamed = 3;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// "2026333–2026344 期", or "2026344 期" for one period.
QString period_range(const std::string& first, const std::string& last) {
  if (first == last) return QStringLiteral("%1 期").arg(text_of(first));
  return QStringLiteral("%1–%2 期").arg(text_of(first), text_of(last));
}

QString newest_part(const std::vector<engine::Draw>& draws) {
  if (draws.empty()) return QStringLiteral("还没有开奖");
  const engine::Draw& newest = draws.back();
  if (newest.date.empty()) return QStringLiteral("最新 %1 期").arg(text_of(newest.period));
  return QStringLiteral("最新 %1 期（%2）").arg(text_of(newest.period), text_of(newest.date));
}

// Names the first three gaps and, beyond that, appends the total rather than the remainder: five
// gaps give three ranges followed by "等 5 段".
QString gaps_part(const std::vector<engine::PeriodGap>& gaps) {
  QStringList named;
  for (std::size_t i = 0; i < gaps.size() && i < kGapsNamed; ++i) {
    named << period_range(gaps[i].first, gaps[i].last);
  }
  QString part = QStringLiteral("仍缺 ") + named.join(QStringLiteral("、"));
  if (gaps.size() > kGapsNamed) part += QStringLiteral("等 %1 段").arg(gaps.size());
  return part;
}

// Counts periods, not entries: a draw whose numbers and date both differ has two entries but is
// one period in the sentence.
long long periods_differing(const std::vector<engine::DrawDifference>& differences) {
  std::set<std::string> periods;
  for (const engine::DrawDifference& difference : differences) periods.insert(difference.period);
  return static_cast<long long>(periods.size());
}

}  // namespace

QString update_sentence(Game game, const engine::MergedHistory& merged,
                        const std::vector<engine::PeriodGap>& gaps) {
  QStringList changes;
  // The draws newer than the stored newest one are the last of the merged history.
  const long long newer = merged.added - merged.added_inside;
  // The upper bound keeps the unsigned index below from wrapping around; a count larger than the
  // history leaves this part out. With 100 merged draws, 13 added and 1 of them inside, newer is
  // 12 and the range starts at index 88, the first of the last twelve.
  if (newer > 0 && newer <= static_cast<long long>(merged.draws.size())) {
    const std::string& first = merged.draws[merged.draws.size() - newer].period;
    changes << QStringLiteral("新增 %1 期（%2）")
                   .arg(newer)
                   .arg(period_range(first, merged.draws.back().period));
  }
  if (merged.added_inside > 0) changes << QStringLiteral("补上 %1 期").arg(merged.added_inside);
  if (merged.trials_filled > 0) {
    changes << QStringLiteral("补上 %1 个试机号").arg(merged.trials_filled);
  }
  if (merged.dates_filled > 0) changes << QStringLiteral("补上 %1 个日期").arg(merged.dates_filled);
  // Read before the differences are appended to the same list, so that differences alone cannot
  // turn the opening into "在线更新".
  const bool changed = !changes.isEmpty();
  const long long differing = periods_differing(merged.differences);
  const QString differences = QStringLiteral("%1 期与来源不同").arg(differing);

  QStringList parts;
  if (changed) {
    if (differing > 0) changes << differences;
    parts << changes.join(QStringLiteral("，")) << newest_part(merged.draws);
  } else {
    parts << newest_part(merged.draws);
    if (differing > 0) parts << differences;
  }
  if (!gaps.empty()) parts << gaps_part(gaps);
  return (changed ? QStringLiteral("在线更新：") : QStringLiteral("已是最新：")) + game_name(game) +
         QLatin1Char(' ') + parts.join(QStringLiteral("；")) + QStringLiteral("。");
}

QString failure_sentence(Game game, const std::vector<SourceReport>& sources) {
  QStringList named;
  for (const SourceReport& source : sources) {
    if (!source.ok) named << source.host + QLatin1Char(' ') + source.reason;
  }
  return game_name(game) + QStringLiteral("在线更新没有成功：") + named.join(QStringLiteral("；")) +
         QStringLiteral("。");
}

// Keeps the order of its input. Only "date" and "trial" extend the label; an entry with another
// field shows the bare period.
QStringList difference_lines(const std::vector<engine::DrawDifference>& differences) {
  QStringList lines;
  for (const engine::DrawDifference& difference : differences) {
    QString label = text_of(difference.period);
    if (difference.field == "date") label += QStringLiteral(" 日期");
    if (difference.field == "trial") label += QStringLiteral(" 试机号");
    // Passing the three texts to one arg call replaces the markers in a single pass, so a percent
    // sign inside a stored text is not taken for a marker.
    lines << QStringLiteral("%1：本地 %2，来源 %3")
                 .arg(label, text_of(difference.stored), text_of(difference.imported));
  }
  return lines;
}

}  // namespace qingshu
