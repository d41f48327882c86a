#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "tabs/conditions_host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace qingshu {

/// The tab "集合运算": set algebra on two number lists.
class SetsTab : public QWidget {
  Q_OBJECT
 public:
  SetsTab(QWidget* parent, ConditionsHost& host);

  /// Runs the set operation and shows the result; a failure shows an error box, changes
  /// nothing and returns false.
  bool run_sets();
  /// Hands the last result to the shrink as direct numbers, running first when there is none.
  /// A result without numbers is refused with a message; the mask stays as it was.
  void mask_from_sets();

  /// The numbers of the last successful run.
  const std::vector<std::string>& set_numbers() const { return set_numbers_; }
  /// "direct" or "group": the kind of numbers in set_numbers().
  const std::string& set_mode() const { return set_mode_; }

 signals:
  /// "把结果挂到缩水": the numbers handed to the shrink as its mask, and the word for where
  /// they came from.
  void mask_chosen(const std::vector<std::string>& numbers, const QString& source);

 private:
  ConditionsHost& host_;
  std::vector<std::string> set_numbers_;
  std::string set_mode_ = "direct";

  QPlainTextEdit* set_a_;
  QPlainTextEdit* set_b_;
  QCheckBox* set_a_group_;
  QCheckBox* set_b_group_;
  QComboBox* set_op_;
  QCheckBox* set_comp_d_;
  QCheckBox* set_comp_g_;
  QCheckBox* set_d2g_;
  QCheckBox* set_g2d_;
  QCheckBox* set_class_;
  QLabel* set_count_;
  QPlainTextEdit* set_output_;
};

}  // namespace qingshu
