#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include <engine/history.h>

namespace qingshu {

class TrendView;

/// "走势图": a window of its own around a TrendView, opened where it was last closed.
class TrendWindow : public QWidget {
  Q_OBJECT
 public:
  /// Its view reports the status sentences ("走势图已保存到 …") through
  /// TrendView::status_said.
  explicit TrendWindow(QWidget* parent);

  /// Follows the history; see TrendView::set_draws.
  void set_draws(const std::vector<engine::Draw>& draws, const QString& game, bool has_trial);
  /// Shows the window where it was last closed, scrolled to the newest draw.
  void open();
  /// "保存图片…" of the page shown.
  void save_picture();
  TrendView* view() const { return view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool placed_ = false;
  TrendView* view_;
};

}  // namespace qingshu
