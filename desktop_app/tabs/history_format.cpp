#include "tabs/history_format.h"

#include <QStringList>

namespace qingshu {

QString percent_text(long long part, long long whole) {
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

QString summary_text(const engine::BacktestResult& test, const engine::BacktestSummary& money) {
  const QStringList lines{
      QStringLiteral("回测 %1 期：命中 %2/%1（%3）。")
          .arg(test.draws)
          .arg(test.kept)
          .arg(percent_text(test.kept, test.draws)),
      QStringLiteral(
          "当前条件 %1 注，每期 %2 元，%3 期共 %4 元；命中的各期奖金共 %5 元，净收益 %6 元。")
          .arg(test.count)
          .arg(money.cost_per_draw)
          .arg(test.draws)
          .arg(money.cost)
          .arg(money.prize)
          .arg(money.net),
      QStringLiteral("最长连续未中 %1 期，当前连续未中 %2 期。")
          .arg(test.longest_miss_run)
          .arg(test.current_miss_run),
  };
  return lines.join(QLatin1Char('\n'));
}

}  // namespace qingshu
