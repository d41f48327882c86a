#pragma once

#include <QGroupBox>

#include <engine/schema.h>

#include "editors/block_editor.h"

class QCheckBox;
class QLineEdit;

namespace qingshu {

/// One `text` block: a line of free text and "容错".
class TextEditor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  TextEditor(QWidget* parent, const engine::SchemaBlock& block);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

  const engine::SchemaBlock& block() const { return block_; }

 private:
  engine::SchemaBlock block_;
  QLineEdit* entry_;
  QCheckBox* soft_;
};

}  // namespace qingshu
