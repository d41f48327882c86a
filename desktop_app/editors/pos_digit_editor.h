#pragma once

#include <vector>

#include <QGroupBox>

#include <engine/schema.h>

#include "editors/block_editor.h"

namespace qingshu {

class PosLineEditor;

/// The box "定位定胆 / 杀码": a 定胆 line over the keep blocks and a 杀码 line over the kill
/// blocks.
class PosDigitEditor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  /// Either list may be empty; an empty list gets no line.
  PosDigitEditor(QWidget* parent, const std::vector<engine::SchemaBlock>& keep_blocks,
                 const std::vector<engine::SchemaBlock>& kill_blocks);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

  const std::vector<PosLineEditor*>& lines() const { return lines_; }

 private:
  std::vector<PosLineEditor*> lines_;
};

}  // namespace qingshu
