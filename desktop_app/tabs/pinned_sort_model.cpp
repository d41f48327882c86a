#include "tabs/pinned_sort_model.h"

namespace qingshu {

PinnedSortModel::PinnedSortModel(int pinned_role, QObject* parent)
    : QSortFilterProxyModel(parent), pinned_role_(pinned_role) {}

bool PinnedSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const bool left_pinned = left.data(pinned_role_).toBool();
  const bool right_pinned = right.data(pinned_role_).toBool();
  if (left_pinned != right_pinned) {
    // A descending sort puts the greater first, so there the pinned row must be the greater.
    return sortOrder() == Qt::AscendingOrder ? left_pinned : right_pinned;
  }
  return QSortFilterProxyModel::lessThan(left, right);
}

}  // namespace qingshu
