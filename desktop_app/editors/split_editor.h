#pragma once

#include <QGroupBox>

#include "editors/block_editor.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

class QCheckBox;

namespace qingshu {

/// "分解式": the allowed gaps between the sorted digits of a number.
class SplitEditor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  explicit SplitEditor(QWidget* parent);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

 private:
  OptionBoxes boxes_;
  QCheckBox* left_;
  QCheckBox* right_;
  QCheckBox* only_;
  QCheckBox* zu3_;
  QCheckBox* soft_;
};

}  // namespace qingshu
