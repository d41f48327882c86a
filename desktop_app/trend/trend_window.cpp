/*
 * Puts a TrendView in a top-level window and remembers the window's place: open puts it back once
 * per object, and closeEvent writes it on each close. Charts, row choices and saving are left to
 * the view.
 */
#include "trend/trend_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/file_io.h"
#include "files/window_place.h"
#include "trend/trend_chart.h"
#include "trend/trend_view.h"

namespace qingshu {

TrendWindow::TrendWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("trend_window"));
  setWindowTitle(QStringLiteral("走势图 - %1").arg(APP_NAME));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  view_ = new TrendView(this);
  view_->set_window_buttons_visible(false);
  column->addWidget(view_);
  const QFontMetrics fm(font());
  resize(std::max(view_->chart(TrendPage::basic)->sizeHint().width() + 40, 900), fm.height() * 40);
}

void TrendWindow::set_draws(const std::vector<engine::Draw>& draws, const QString& game,
                            bool has_trial) {
  view_->set_draws(draws, game, has_trial);
}

void TrendWindow::open() {
  if (!placed_) {
    // Set even if no saved place is found, so later calls leave the window where the user has it.
    placed_ = true;
    if (const std::optional<WindowPlace> saved = read_window_place(trend_window_place_path())) {
      put_back(this, *saved, minimumSizeHint());
    }
  }
  show();
  raise();
  activateWindow();
  view_->scroll_to_newest();
}

void TrendWindow::save_picture() { view_->save_picture(view_->current_page()); }

void TrendWindow::closeEvent(QCloseEvent* event) {
  // The result is ignored: a place that cannot be written does not keep the window from closing.
  write_file_atomic(trend_window_place_path(), window_place_text(place_of(this)), nullptr);
  QWidget::closeEvent(event);
}

}  // namespace qingshu
