#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

namespace qingshu {

/// A read-only table over a list of rows under fixed column headers. Subclasses say
/// in data() what a cell shows.
template <class Row>
class RowTableModel : public QAbstractTableModel {
 public:
  RowTableModel(QStringList headers, QObject* parent)
      : QAbstractTableModel(parent), headers_(std::move(headers)) {}

  /// The rows in the order they were given.
  const std::vector<Row>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section < 0 || section >= headers_.size()) return {};
    return headers_[section];
  }

 protected:
  void reset_rows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  /// The row shown at `index`, the last row first when `newest_first`; nullptr outside the table.
  const Row* row_at(const QModelIndex& index, bool newest_first) const {
    if (!index.isValid() || index.row() >= rowCount()) return nullptr;
    const auto row = static_cast<std::size_t>(index.row());
    return &rows_[newest_first ? rows_.size() - 1 - row : row];
  }

 private:
  QStringList headers_;
  std::vector<Row> rows_;
};

}  // namespace qingshu
