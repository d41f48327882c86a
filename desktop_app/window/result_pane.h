#pragma once

#include <QString>
#include <QWidget>

#include <engine/evaluate.h>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;

namespace qingshu {

/// The right-hand pane: the count and cost of the last shrink, its draw check, the
/// per-condition counts and the numbers themselves.
class ResultPane : public QWidget {
  Q_OBJECT
 public:
  explicit ResultPane(QWidget* parent);

  using QWidget::show;
  /// Shows a shrink's numbers, count, cost, draw check and per-condition counts.
  void show(const engine::ShrinkResult& result);
  /// The conditions changed after the shown result: the count line says so until the
  /// next show. Does nothing while no result is shown.
  void mark_stale();

  /// Whether a shrink's result is shown.
  bool has_result() const { return has_result_; }
  /// The shown numbers as the player copies or exports them.
  QString result_text() const;

  /// "按行显示（不换行）": each row of the result on one line, or wrapped to the width.
  void set_rows_unwrapped(bool on);

 private:
  void open_context_menu(const QPoint& at);

  QLabel* count_label_;
  QLabel* cost_label_;
  QHBoxLayout* count_row_;
  QLabel* verify_label_;
  QPlainTextEdit* notes_;
  QPlainTextEdit* output_;
  bool has_result_ = false;
  // The shown result no longer matches the conditions.
  bool stale_ = false;
};

}  // namespace qingshu
