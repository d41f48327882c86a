#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include <engine/history.h>

class QLineEdit;

namespace qingshu {

/// A view of figures counted over the newest draws (遗漏统计, 分布). It follows the
/// history, and counts only while it is seen: a change made while it is hidden is counted
/// when it is next shown.
class DrawFiguresView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  /// Follows the history: these draws (oldest first).
  void set_draws(const std::vector<engine::Draw>& draws);
  /// The newest period known to exist, stored or not (a pending 试机号's, or the newest a
  /// source showed): the figures then say that they lack it.
  void set_newest_known(std::optional<std::string> period);

 protected:
  void showEvent(QShowEvent* event) override;
  /// Counts now when the view is seen, else at its next showing.
  void refresh();
  /// Counts the figures of draws() and shows them.
  virtual void recount() = 0;

  /// How many of the newest draws `entry` asks for: 0 for all when it is empty, nothing
  /// when it holds no whole number above 0.
  static std::optional<long long> read_last(const QLineEdit* entry);

  const std::vector<engine::Draw>& draws() const { return draws_; }
  const std::optional<std::string>& newest_known() const { return newest_known_; }

 private:
  std::vector<engine::Draw> draws_;
  std::optional<std::string> newest_known_;
  // The figures no longer match the draws or the entries.
  bool stale_ = true;
};

}  // namespace qingshu
