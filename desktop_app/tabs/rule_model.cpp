/*
 * Presents a back-test as table rows, with the whole set first and one row for each condition
 * after it. set_result() stores the number of draws, condenses the totals into a row of the same
 * type as the conditions, and hands the list to the base table. data() then answers each role from
 * that list: the styling roles look at the row's figures, the sort role goes to sort_value(), and
 * the display role formats some columns itself and borrows the sort value for the rest.
 */
#include "tabs/rule_model.h"

#include <QBrush>
#include <QFont>

#include <engine/numbers.h>

#include "base/app_info.h"
#include "tabs/history_format.h"

namespace qingshu {
namespace {

// The order must match the titles given to the base constructor, because data() and sort_value()
// pick a cell's content by these numbers.
enum Column {
  kOrder,
  kTitle,
  kPage,
  kSoft,
  kPassed,
  kShare,
  kRun,
  kMaxRun,
  kMissRun,
  kMaxMissRun,
  kLastMiss,
  kColumns
};

const QString kWholeSet = QStringLiteral("全部条件");

// The whole set as one line: a draw passes it when it is kept.
engine::BacktestRule whole_set(const engine::BacktestResult& test) {
  engine::BacktestRule whole;
  whole.title = kWholeSet.toStdString();
  whole.passed = test.kept;
  whole.run = test.current_kept_run;
  whole.max_run = test.longest_kept_run;
  whole.miss_run = test.current_miss_run;
  whole.max_miss_run = test.longest_miss_run;
  // The draw just before the newest run of kept draws is the newest one not kept.
  const auto kept_run = static_cast<std::size_t>(test.current_kept_run);
  // With 10 results and a run of 3, the newest draw not kept is at index 10 - 1 - 3 = 6. A run as
  // long as the list means there is no such draw; the check then keeps the subtraction from
  // wrapping below zero, and last_miss stays empty.
  if (kept_run < test.results.size()) {
    const engine::BacktestDraw& miss = test.results[test.results.size() - 1 - kept_run];
    whole.last_miss = miss.period.empty() ? engine::number_text(miss.number) : miss.period;
  }
  return whole;
}

// The misses in a row up to the newest draw are as many as the longest such run so far.
bool at_longest_miss_run(const engine::BacktestRule& rule) {
  // A run of 0 is ruled out first, or a condition without a single miss would match through 0 >=
  // 0.
  return rule.miss_run > 0 && rule.miss_run >= rule.max_miss_run;
}

}  // namespace

RuleModel::RuleModel(QObject* parent)
    : RowTableModel(
          {QStringLiteral("序"), QStringLiteral("条件"), QStringLiteral("页面"),
           QStringLiteral("容错"), QStringLiteral("通过"), QStringLiteral("通过率"),
           QStringLiteral("当前连对"), QStringLiteral("最长连对"), QStringLiteral("当前连错"),
           QStringLiteral("最长连错"), QStringLiteral("最近未通过")},
          parent) {}

void RuleModel::set_result(const engine::BacktestResult& test) {
  draws_ = test.draws;
  std::vector<engine::BacktestRule> rows;
  rows.reserve(test.rules.size() + 1);
  // data() takes row 0 for the whole set, so this row has to go in first.
  rows.push_back(whole_set(test));
  rows.insert(rows.end(), test.rules.begin(), test.rules.end());
  reset_rows(std::move(rows));
}

void RuleModel::clear() {
  draws_ = 0;
  reset_rows({});
}

namespace {

// What a column sorts by; the shown text where they are the same.
QVariant sort_value(const engine::BacktestRule& rule, int row, int column) {
  switch (column) {
    case kOrder:
      return row;
    case kTitle:
      return QString::fromStdString(rule.title);
    case kPage:
      return QString::fromStdString(rule.page);
    case kSoft:
      return rule.soft;
    case kPassed:
    // The share sorts by the passed count as well: every row is divided by the same draws_, so the
    // order comes out the same.
    case kShare:
      return rule.passed;
    case kRun:
      return rule.run;
    case kMaxRun:
      return rule.max_run;
    case kMissRun:
      return rule.miss_run;
    case kMaxMissRun:
      return rule.max_miss_run;
    case kLastMiss:
      return QString::fromStdString(rule.last_miss);
    default:
      return {};
  }
}

}  // namespace

QVariant RuleModel::data(const QModelIndex& index, int role) const {
  const engine::BacktestRule* row = row_at(index, false);
  if (row == nullptr) return {};
  const engine::BacktestRule& rule = *row;
  const bool whole = index.row() == 0;
  const int column = index.column();
  switch (role) {
    case kPinnedRole:
      return whole;
    case Qt::TextAlignmentRole:
      return QVariant(column == kTitle || column == kPage ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignCenter);
    case Qt::ForegroundRole:
      if (column != kMissRun || !at_longest_miss_run(rule)) return {};
      return QBrush(kRejectedColor);
    case Qt::FontRole: {
      if (!(column == kMissRun && at_longest_miss_run(rule)) && !(whole && column == kTitle)) {
        return {};
      }
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case Qt::ToolTipRole:
      if (column != kMissRun || !at_longest_miss_run(rule)) return {};
      return QStringLiteral("已连续 %1 期没通过，和回测各期里最长的一次一样长。")
          .arg(rule.miss_run);
    case Qt::UserRole:
      return sort_value(rule, index.row(), column);
    case Qt::DisplayRole:
      break;
    default:
      return {};
  }
  switch (column) {
    case kOrder:
      // Row 0 is the whole set and shows no number, so the row index already counts the conditions
      // from 1.
      return whole ? QVariant(QString()) : QVariant(index.row());
    case kSoft:
      return rule.soft ? QStringLiteral("容错") : QString();
    case kPassed:
      return QStringLiteral("%1/%2").arg(rule.passed).arg(draws_);
    case kShare:
      return percent_text(rule.passed, draws_);
    case kLastMiss:
      return rule.last_miss.empty() ? QStringLiteral("—") : QString::fromStdString(rule.last_miss);
    default:
      return sort_value(rule, index.row(), column);
  }
}

}  // namespace qingshu
