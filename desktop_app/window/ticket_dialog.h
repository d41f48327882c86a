#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

#include <engine/number_list.h>
#include <engine/tickets.h>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace qingshu {

/// What the ticket dialog buys: a shown result and where it goes.
struct TicketSource {
  engine::NumberList numbers;
  /// The numbers are group forms (a group shrink's result).
  bool group_forms = false;
  /// "3d" or "pl3".
  QString game;
  /// The period bought; empty when no draw is known.
  QString period;
  /// The 方案 (or the merge of 方案) the numbers came from; empty when none.
  QString plan;
};

/// "生成投注单": the shown result as tickets, by play, 倍数 and text style, to copy, save
/// as text or PDF, or keep in data/bets.json with "记为投注".
class TicketDialog : public QDialog {
  Q_OBJECT
 public:
  TicketDialog(QWidget* parent, TicketSource source);

  /// The text shown, header line first.
  QString ticket_text() const;

  /// Writes `text` as A4 pages of a PDF at `path`, as many pages as it needs; false with
  /// `*error` set when the file could not be written.
  static bool write_pdf(const QString& path, const QString& text, QString* error);

 signals:
  /// A record was kept in data/bets.json.
  void recorded(const QString& sentence);

 private:
  void refresh();
  // 记为投注 is offered for a play and 倍数 not kept yet.
  void update_record_button();
  void copy_text();
  void save_text();
  void save_pdf();
  void record();

  TicketSource source_;
  engine::Play play_ = engine::Play::direct;
  long long multiple_ = 1;
  engine::TicketsResult tickets_;
  QComboBox* play_box_;
  QSpinBox* multiple_box_;
  QComboBox* style_box_;
  QPlainTextEdit* text_;
  QPushButton* record_;
  // What the last command did.
  QLabel* said_;
  // The play and 倍数 already kept by 记为投注: the same tickets are not kept twice.
  std::vector<std::pair<engine::Play, long long>> kept_;
};

}  // namespace qingshu
