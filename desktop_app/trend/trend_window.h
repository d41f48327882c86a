#pragma once

#include <functional>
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
  /// `set_status` takes the main window's status sentences.
  TrendWindow(QWidget* parent, std::function<void(const QString&)> set_status);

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
