/*
 * Stores the draws and the newest known period and turns changes into recounts: at once while
 * visible, otherwise one at the next showing, however many changes were made.
 */
#include "tabs/draw_figures_view.h"

#include <QLineEdit>

#include <engine/text.h>

namespace qingshu {

void DrawFiguresView::set_draws(const std::vector<engine::Draw>& draws) {
  draws_ = draws;
  refresh();
}

void DrawFiguresView::set_newest_known(std::optional<std::string> period) {
  newest_known_ = std::move(period);
  refresh();
}

void DrawFiguresView::showEvent(QShowEvent* event) {
  if (stale_) {
    stale_ = false;
    recount();
  }
  QWidget::showEvent(event);
}

void DrawFiguresView::refresh() {
  if (isVisible()) {
    stale_ = false;
    recount();
  } else {
    stale_ = true;
  }
}

// Blanks around the number are dropped: " 50 " gives 50, blanks alone give 0, and "0" gives
// nullopt.
std::optional<long long> DrawFiguresView::read_last(const QLineEdit* entry) {
  const QString text = entry->text().trimmed();
  if (text.isEmpty()) return 0;
  const std::optional<long long> value = engine::parse_whole(text.toStdString());
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace qingshu
