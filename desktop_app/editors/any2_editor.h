#pragma once

#include <vector>

#include <QGroupBox>

#include "editors/block_editor.h"

class QCheckBox;
class QLineEdit;

namespace qingshu {

/// "任意两码": how many of a number's three position pairs are among the listed pairs.
class Any2Editor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  explicit Any2Editor(QWidget* parent);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

 private:
  QLineEdit* text_;
  std::vector<QCheckBox*> counts_;  ///< "0个" … "3个"
  QCheckBox* collapse_;
  QCheckBox* soft_;
};

}  // namespace qingshu
