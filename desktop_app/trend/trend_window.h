#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include <engine/history.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

namespace qingshu {

class TrendChart;

/// "走势图": a window of its own with the trend chart of the chosen game's newest draws,
/// its row choice, the toggles "显示遗漏" and "折线", and "保存图片…".
class TrendWindow : public QWidget {
  Q_OBJECT
 public:
  /// `set_status` takes the main window's status sentences.
  TrendWindow(QWidget* parent, std::function<void(const QString&)> set_status);

  /// Follows the history: the draws (oldest first) and the game's name.
  void set_draws(const std::vector<engine::Draw>& draws, const QString& game);
  /// Shows the window where it was last closed, scrolled to the newest draw.
  void open();
  /// "保存图片…": a PNG of the whole chart for the chosen rows.
  void save_picture();

  /// The most rows a picture may hold.
  static constexpr int kMaxPictureRows = 1000;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuild();
  void scroll_to_newest();

  std::function<void(const QString&)> set_status_;
  std::vector<engine::Draw> draws_;
  QString game_;
  bool placed_ = false;
  bool follow_newest_ = true;
  QComboBox* rows_;
  QCheckBox* miss_;
  QCheckBox* lines_;
  QLabel* title_;
  QLabel* empty_;
  QScrollArea* scroll_;
  TrendChart* chart_;
};

}  // namespace qingshu
