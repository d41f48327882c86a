#pragma once

#include <vector>

#include <QGroupBox>

#include "editors/block_editor.h"
#include "editors/row_state.h"

namespace qingshu {

/// A titled list of independent conditions of one kind, one row each, with "添加一条".
class RowListEditor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  /// Builds the box with one empty row; record ids start with `id_prefix`.
  RowListEditor(QWidget* parent, const QString& title, const QString& hint, RowFactory factory,
                const QString& id_prefix);

  /// Appends a row, filled from `values` when that is a non-empty record.
  void add_row(const engine::json& values = engine::json());
  /// Destroys every row.
  void clear_rows();

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

  const std::vector<RowState>& rows() const { return rows_; }
  const QString& id_prefix() const { return id_prefix_; }

 signals:
  /// A row came or went, or a field of a row added after the start changed.
  void rows_changed();

 private:
  void delete_row(WrapBar* frame);
  /// Names every row's widgets after the row's current position.
  void renumber();

  RowFactory factory_;
  QString id_prefix_;
  std::vector<RowState> rows_;
  QWidget* host_;
  // Whether the page watches the fields already: only the rows after the first watch
  // their own.
  bool watching_ = false;
};

}  // namespace qingshu
