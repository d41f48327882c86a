#pragma once

#include <string>

#include <QString>
#include <QWidget>

#include <engine/numbers.h>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qingshu {

/// One base pool on the base tab: its name, its hidden text and four switches.
///
/// Object names: the row is "pool-<n>", where n counts the rows made by the tab
/// from 1 and is never reused; its controls are "pool-<n>:selected", ":kill",
/// ":soft", ":as_group", ":delete" and ":warning" after the same prefix.
class PoolRow : public QWidget {
  Q_OBJECT
 public:
  /// `text` is the pool's UTF-8 text; it is kept, never put into a widget.
  PoolRow(QWidget* parent, int serial, const QString& name, std::string text, bool as_group);

  /// The PoolPayload record: name, text, as_group, selected, kill, soft.
  engine::json payload() const;

  const QString& name() const { return name_; }
  const std::string& text() const { return text_; }
  bool selected() const;
  bool kill() const;
  bool soft() const;
  bool as_group() const;
  /// Shows a warning beside the name ("没有号码"); an empty text hides it.
  void set_warning(const QString& text);
  /// The warning shown, or an empty text.
  QString warning() const;

 signals:
  /// "删除" was pressed.
  void delete_requested(PoolRow* row);

 private:
  QString name_;
  std::string text_;
  QLabel* name_label_;
  QLabel* warning_;
  QCheckBox* selected_;
  QCheckBox* kill_;
  QCheckBox* soft_;
  QCheckBox* as_group_;
  QPushButton* delete_;
};

}  // namespace qingshu
