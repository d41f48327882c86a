#pragma once

#include <QSortFilterProxyModel>

namespace qingshu {

/// A sort proxy that keeps the rows whose `pinned_role` is true above the others, in either
/// order; the rest sort as the plain proxy sorts them.
class PinnedSortModel : public QSortFilterProxyModel {
 public:
  PinnedSortModel(int pinned_role, QObject* parent);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  int pinned_role_;
};

}  // namespace qingshu
