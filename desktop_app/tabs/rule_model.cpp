#include "tabs/rule_model.h"

#include <array>

#include "tabs/history_format.h"

namespace qingshu {
namespace {

enum Column { kOrder, kTitle, kPage, kSoft, kPassed, kShare, kMissRun, kLastMiss, kColumns };

const std::array<QString, kColumns> kHeaders{
    QStringLiteral("序"),       QStringLiteral("条件"),      QStringLiteral("页面"),
    QStringLiteral("容错"),     QStringLiteral("通过"),      QStringLiteral("通过率"),
    QStringLiteral("当前连错"), QStringLiteral("最近未通过")};

}  // namespace

void RuleModel::set_rules(std::vector<engine::BacktestRule> rules, long long draws) {
  beginResetModel();
  rules_ = std::move(rules);
  draws_ = draws;
  endResetModel();
}

int RuleModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rules_.size());
}

int RuleModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant RuleModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const engine::BacktestRule& rule = rules_[static_cast<std::size_t>(index.row())];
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

QVariant RuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= kColumns) return {};
  return kHeaders[static_cast<std::size_t>(section)];
}

}  // namespace qingshu
