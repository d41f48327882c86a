#include "tabs/rule_model.h"

#include "tabs/history_format.h"

namespace qingshu {
namespace {

enum Column { kOrder, kTitle, kPage, kSoft, kPassed, kShare, kMissRun, kLastMiss, kColumns };

}  // namespace

RuleModel::RuleModel(QObject* parent)
    : RowTableModel({QStringLiteral("序"), QStringLiteral("条件"), QStringLiteral("页面"),
                     QStringLiteral("容错"), QStringLiteral("通过"), QStringLiteral("通过率"),
                     QStringLiteral("当前连错"), QStringLiteral("最近未通过")},
                    parent) {}

void RuleModel::set_rules(std::vector<engine::BacktestRule> rules, long long draws) {
  draws_ = draws;
  reset_rows(std::move(rules));
}

QVariant RuleModel::data(const QModelIndex& index, int role) const {
  const engine::BacktestRule* row = row_at(index, false);
  if (row == nullptr) return {};
  const engine::BacktestRule& rule = *row;
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    return QVariant(column == kTitle || column == kPage ? Qt::AlignLeft | Qt::AlignVCenter
                                                        : Qt::AlignCenter);
  }
  if (role == Qt::UserRole) {
    switch (column) {
      case kOrder:
        return index.row();
      case kTitle:
        return QString::fromStdString(rule.title);
      case kPage:
        return QString::fromStdString(rule.page);
      case kSoft:
        return rule.soft;
      case kPassed:
      case kShare:
        return rule.passed;
      case kMissRun:
        return rule.miss_run;
      case kLastMiss:
        return QString::fromStdString(rule.last_miss);
      default:
        return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  switch (column) {
    case kOrder:
      return index.row() + 1;
    case kTitle:
      return QString::fromStdString(rule.title);
    case kPage:
      return QString::fromStdString(rule.page);
    case kSoft:
      return rule.soft ? QStringLiteral("容错") : QString();
    case kPassed:
      return QStringLiteral("%1/%2").arg(rule.passed).arg(draws_);
    case kShare:
      return percent_text(rule.passed, draws_);
    case kMissRun:
      return rule.miss_run;
    case kLastMiss:
      return rule.last_miss.empty() ? QStringLiteral("—") : QString::fromStdString(rule.last_miss);
    default:
      return {};
  }
}

}  // namespace qingshu
