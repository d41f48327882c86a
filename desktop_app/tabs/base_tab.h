#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "tabs/conditions_host.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace qingshu {

class PoolRow;

/// The tab "大底处理": base pools combined into one list.
class BaseTab : public QWidget {
  Q_OBJECT
 public:
  BaseTab(QWidget* parent, ConditionsHost& host);

  /// Adds one pool row; absent arguments come from the input area, the name
  /// entry and "按组选展开". Returns the row, or nullptr when the text is empty.
  PoolRow* add_base_pool(std::optional<QString> text = std::nullopt,
                         std::optional<QString> name = std::nullopt,
                         std::optional<bool> as_group = std::nullopt);
  /// Asks for a text file and adds it as a pool named after the file.
  void load_base_file();
  /// Combines the pools and shows the result; a failure shows an error box, changes nothing
  /// and returns false.
  bool run_base();
  /// Hands the last result to the shrink as its mask, running first when there is none.
  /// A result without numbers is refused with a message; the mask stays as it was.
  void mask_from_base();

  /// The pool rows in the order added.
  const std::vector<PoolRow*>& base_pools() const { return base_pools_; }
  /// The direct numbers of the last successful run.
  const std::vector<std::string>& base_numbers() const { return base_numbers_; }

 signals:
  /// "把结果挂到缩水": the numbers handed to the shrink as its mask, and the word for where
  /// they came from.
  void mask_chosen(const std::vector<std::string>& numbers, const QString& source);
  /// A sentence for the window's status line.
  void status_said(const QString& sentence);

 private:
  QString next_name() const;
  void remove_pool(PoolRow* row);

  ConditionsHost& host_;
  std::vector<PoolRow*> base_pools_;
  std::vector<std::string> base_numbers_;
  int rows_made_ = 0;

  QLineEdit* base_min_;
  QLineEdit* base_max_;
  QComboBox* base_method_;
  QButtonGroup* base_mode_;
  QLineEdit* base_prize_;
  QPlainTextEdit* base_text_;
  QLineEdit* base_name_;
  QCheckBox* base_as_group_;
  QWidget* pool_host_;
  QVBoxLayout* pool_layout_;
  QLabel* base_count_;
  QPlainTextEdit* base_output_;
};

}  // namespace qingshu
