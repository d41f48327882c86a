#pragma once

#include <vector>

#include <QWidget>

#include <engine/schema.h>

#include "editors/block_editor.h"

class QCheckBox;
class QLineEdit;

namespace qingshu {

/// One line of per-position text blocks: a cell with an entry and "容错" per block.
class PosLineEditor : public QWidget, public BlockEditor {
  Q_OBJECT
 public:
  /// `blocks` are `text` blocks of one rule type, one per position.
  PosLineEditor(QWidget* parent, const std::vector<engine::SchemaBlock>& blocks);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

  /// The short cell caption: the title without "定胆", "杀码" and "位".
  static QString cell_caption(const std::string& title);

 private:
  struct Item {
    engine::SchemaBlock block;
    QLineEdit* text;
    QCheckBox* soft;
  };
  std::vector<Item> items_;
};

}  // namespace qingshu
