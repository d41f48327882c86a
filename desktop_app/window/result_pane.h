#pragma once

#include <QString>
#include <QWidget>

#include <engine/evaluate.h>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qingshu {

/// The right-hand pane: the count and cost of the last shrink, its draw check, the
/// per-condition counts and the numbers themselves.
class ResultPane : public QWidget {
  Q_OBJECT
 public:
  explicit ResultPane(QWidget* parent);

  using QWidget::show;
  /// Shows a shrink's numbers, count, cost, draw check and per-condition counts.
  /// `group_forms`: the numbers are group forms, as a group shrink gives them. `source`
  /// names where the numbers came from (the open 方案, or a merge of 方案), written on
  /// their tickets; empty when no 方案 was open.
  void show(const engine::ShrinkResult& result, bool group_forms = false,
            const QString& source = {});
  /// The conditions changed after the shown result: the count line says so until the
  /// next show. Does nothing while no result is shown.
  void mark_stale();

  /// Whether a shrink's result is shown.
  bool has_result() const { return has_result_; }
  /// The shown result's numbers, and whether they are group forms.
  const engine::NumberList& numbers() const { return numbers_; }
  bool group_forms() const { return group_forms_; }
  /// Where the shown numbers came from, as `show` was told.
  QString source() const { return source_; }
  /// The 方案 the shown numbers came from, `from` ("" for none), goes by `to` now.
  void rename_source(const QString& from, const QString& to) {
    if (has_result_ && source_ == from) source_ = to;
  }
  /// Whether the conditions changed after the shown result.
  bool stale() const { return stale_; }
  /// The shown numbers as the player copies or exports them.
  QString result_text() const;

  /// "按行显示（不换行）": each row of the result on one line, or wrapped to the width.
  void set_rows_unwrapped(bool on);

 signals:
  /// "生成投注单" was pressed.
  void tickets_wanted();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void open_context_menu(const QPoint& at);
  /// The cost beside the count where both fit on one line, else under it.
  void arrange_count_row();

  QLabel* count_label_;
  QLabel* cost_label_;
  QBoxLayout* count_row_;
  QLabel* verify_label_;
  QPlainTextEdit* notes_;
  QPlainTextEdit* output_;
  QPushButton* make_tickets_;
  engine::NumberList numbers_;
  bool group_forms_ = false;
  QString source_;
  bool has_result_ = false;
  // The shown result no longer matches the conditions.
  bool stale_ = false;
};

}  // namespace qingshu
