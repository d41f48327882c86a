#pragma once

#include <QGroupBox>

#include <engine/schema.h>

#include "editors/block_editor.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

class QCheckBox;

namespace qingshu {

/// One `checks` block: a grid of option boxes with its tool row and "容错".
class ChecksEditor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  /// `half` is true when the editor fills one half of a pair row.
  ChecksEditor(QWidget* parent, const engine::SchemaBlock& block, bool half = false);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

  const engine::SchemaBlock& block() const { return block_; }
  const OptionBoxes& boxes() const { return boxes_; }

 private:
  engine::SchemaBlock block_;
  bool default_all_;
  OptionBoxes boxes_;
  QCheckBox* soft_;
};

}  // namespace qingshu
