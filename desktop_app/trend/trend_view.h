#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QWidget>

#include <engine/history.h>
#include <engine/json.h>

#include "trend/trend_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qingshu {

class TrendChart;

/// The trend charts of the chosen game's draws, one page each: 基本走势, 和值走势, 跨度走势,
/// 形态走势 and 试机号走势. Every page has its own row choice (近 30 期 … 全部), "显示遗漏",
/// "折线", "保存图片…" and "在新窗口打开". A page is built when it is first shown after the
/// draws or its row choice change.
class TrendView : public QWidget {
  Q_OBJECT
 public:
  explicit TrendView(QWidget* parent = nullptr);

  /// Follows the history: the draws (oldest first), the game's name, and whether the game
  /// has 试机号 (福彩3D does, 排列3 does not).
  void set_draws(const std::vector<engine::Draw>& draws, const QString& game, bool has_trial);

  /// The page shown and each page's row choice and toggles:
  /// {"page": "sum", "rows": {"basic": 30, …}, "miss": {"basic": true, …}, "lines": {…}},
  /// rows 0 for 全部.
  engine::json state() const;
  /// Takes back a state; whatever it does not understand is passed over.
  void restore(const engine::json& state);

  void show_page(TrendPage page);
  TrendPage current_page() const;
  /// A page's chart; its model is built once the page has been shown.
  TrendChart* chart(TrendPage page) const;
  /// Scrolls the page shown to the newest draw.
  void scroll_to_newest();
  /// "保存图片…" of a page: a PNG of its whole chart for the chosen rows.
  void save_picture(TrendPage page);
  /// Shows or hides the pages' "在新窗口打开" (hidden in the window of its own).
  void set_window_buttons_visible(bool on);

  /// The most rows a picture may hold.
  static constexpr int kMaxPictureRows = 1000;

 signals:
  /// A sentence for the window's status line ("走势图已保存到 …").
  void status_said(const QString& sentence);
  /// "在新窗口打开".
  void open_in_window();
  /// A double click on a draw's number on any page.
  void number_activated(const QString& number);

 private:
  struct Page {
    QComboBox* rows = nullptr;
    QCheckBox* miss = nullptr;
    QCheckBox* lines = nullptr;
    QPushButton* save = nullptr;
    QPushButton* window = nullptr;
    QLabel* title = nullptr;
    QLabel* empty = nullptr;
    QLabel* note = nullptr;
    TrendChart* chart = nullptr;
    bool stale = true;
  };

  QWidget* make_page(TrendPage page);
  Page& page_of(TrendPage page) { return pages_[static_cast<std::size_t>(page)]; }
  const Page& page_of(TrendPage page) const { return pages_[static_cast<std::size_t>(page)]; }
  /// Rebuilds a page's model now if it is shown, else when it is shown.
  void refresh(TrendPage page);
  void rebuild(TrendPage page);

  std::vector<engine::Draw> draws_;
  QString game_;
  bool has_trial_ = true;
  QTabWidget* tabs_;
  std::array<Page, kTrendPages> pages_{};
};

}  // namespace qingshu
