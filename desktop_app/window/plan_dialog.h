#pragma once

#include <map>
#include <vector>

#include <QDateTime>
#include <QDialog>
#include <QString>

#include "files/plans_file.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace qingshu {

class DesktopApp;

/// "管理方案…": the 方案 with their counts and dates, and what can be done with them.
class PlanDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PlanDialog(DesktopApp& app);

  /// Reads the list again, keeping the counts of the files not changed since, and selects
  /// `name` when given.
  void refresh(const QString& name = {});
  /// The name of the selected 方案; empty when none is.
  QString selected() const;
  /// Whether every row's count is known.
  bool counted() const;

 private:
  // 新建 asks a new name; 另存为 proposes one after the open 方案's.
  void new_plan();
  void save_as();
  void open_selected();
  void rename_selected();
  void copy_selected();
  void delete_selected();
  void undo_delete();
  void add_file();
  /// Counts the next row whose count is not known, then waits for the next idle turn.
  void count_next();
  /// Asks a name; `keeping` is the name the 方案 has now when it is renamed.
  QString ask_name(const QString& text, const QString& proposed, const QString& keeping = {});
  void update_buttons();

  struct Count {
    QDateTime changed;
    QString text;
    QString tip;
  };

  DesktopApp& app_;
  std::vector<PlanEntry> plans_;
  std::map<QString, Count> counts_;
  std::vector<DeletedPlan> deleted_;
  QTableWidget* table_;
  QLabel* empty_hint_;
  QTimer* count_timer_;
  QPushButton* save_as_;
  QPushButton* open_;
  QPushButton* rename_;
  QPushButton* copy_;
  QPushButton* delete_;
  QPushButton* undo_;
};

}  // namespace qingshu
