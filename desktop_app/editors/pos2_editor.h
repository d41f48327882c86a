#pragma once

#include <string>
#include <vector>

#include <QGroupBox>

#include "editors/block_editor.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace qingshu {

/// "定位两码": pairs to keep or kill for each of the three position pairs.
class Pos2Editor : public QGroupBox, public BlockEditor {
  Q_OBJECT
 public:
  explicit Pos2Editor(QWidget* parent);

  engine::json collect() const override;
  void apply(const engine::json& rules) override;

 private:
  struct Row {
    std::string pos;
    QString title;
    QLineEdit* text;
    QRadioButton* keep;
    QRadioButton* kill;
    QCheckBox* soft;
  };
  std::vector<Row> rows_;
  QCheckBox* unordered_;
};

}  // namespace qingshu
