#include "trend/trend_window.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "files/file_io.h"
#include "files/window_place.h"
#include "trend/trend_chart.h"
#include "widgets/dialogs.h"
#include "widgets/factories.h"
#include "widgets/layout.h"

namespace qingshu {
TrendWindow::TrendWindow(QWidget* parent, std::function<void(const QString&)> set_status)
    : QWidget(parent, Qt::Window), set_status_(std::move(set_status)) {
  setObjectName(QStringLiteral("trend_window"));
  setWindowTitle(QStringLiteral("走势图 - %1").arg(APP_NAME));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  auto* bar = new QHBoxLayout();
  bar->setSpacing(8);
  rows_ = tab_combo(this, QStringLiteral("trend_rows"), QStringLiteral("期数"), 7);
  for (const int rows : {30, 50, 100, 200})
    rows_->addItem(QStringLiteral("近 %1 期").arg(rows), rows);
  rows_->addItem(QStringLiteral("全部"), 0);
  fit_to_items(rows_);
  bar->addWidget(rows_);
  miss_ = make_check(this, QStringLiteral("显示遗漏"), QStringLiteral("trend_miss"), true);
  bar->addWidget(miss_);
  lines_ = make_check(this, QStringLiteral("折线"), QStringLiteral("trend_lines"), true);
  bar->addWidget(lines_);
  auto* save = action_button(this, QStringLiteral("保存图片…"), [this] { save_picture(); });
  save->setObjectName(QStringLiteral("trend_save"));
  bar->addWidget(save);
  title_ = caption_label(this, QString());
  title_->setObjectName(QStringLiteral("trend_title"));
  bar->addWidget(title_, 1);
  column->addLayout(bar);

  empty_ = caption_label(this, QStringLiteral("还没有开奖历史。先在“开奖历史”页导入开奖号。"));
  empty_->setObjectName(QStringLiteral("trend_empty"));
  empty_->setAlignment(Qt::AlignCenter);
  column->addWidget(empty_, 1);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("trend_scroll"));
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Base);
  chart_ = new TrendChart(scroll_);
  scroll_->setWidget(chart_);
  column->addWidget(scroll_, 1);

  // The view stays at the newest draw through resizes until the player scrolls away.
  QScrollBar* vertical = scroll_->verticalScrollBar();
  connect(vertical, &QScrollBar::rangeChanged, this, [this, vertical](int, int maximum) {
    if (follow_newest_) vertical->setValue(maximum);
  });
  connect(vertical, &QScrollBar::valueChanged, this,
          [this, vertical](int value) { follow_newest_ = value == vertical->maximum(); });
  connect(rows_, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
  connect(miss_, &QCheckBox::toggled, chart_, &TrendChart::set_show_miss);
  connect(lines_, &QCheckBox::toggled, chart_, &TrendChart::set_show_lines);
  const QFontMetrics fm(font());
  resize(std::max(chart_->sizeHint().width() + 40, 900), fm.height() * 40);
}

void TrendWindow::set_draws(const std::vector<engine::Draw>& draws, const QString& game) {
  draws_ = draws;
  game_ = game;
  rebuild();
}

void TrendWindow::rebuild() {
  const long long last = rows_->currentData().toLongLong();
  auto model = std::make_shared<const TrendModel>(draws_, last);
  const auto shown = static_cast<long long>(model->rows().size());
  chart_->set_model(std::move(model));
  empty_->setVisible(draws_.empty());
  scroll_->setVisible(!draws_.empty());
  title_->setText(draws_.empty() ? QStringLiteral("走势图（%1）").arg(game_)
                                 : QStringLiteral("走势图（%1）：%2 期").arg(game_).arg(shown));
  scroll_to_newest();
}

void TrendWindow::scroll_to_newest() {
  follow_newest_ = true;
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

void TrendWindow::open() {
  if (!placed_) {
    placed_ = true;
    if (const std::optional<WindowPlace> saved = read_window_place(trend_window_place_path())) {
      winId();
      const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
      if (const std::optional<QRect> fitted =
              fitted_on_screens(saved->geometry, minimumSizeHint(), frame)) {
        setGeometry(*fitted);
      }
      if (saved->maximized) setWindowState(windowState() | Qt::WindowMaximized);
    }
  }
  show();
  raise();
  activateWindow();
  scroll_to_newest();
}

void TrendWindow::closeEvent(QCloseEvent* event) {
  WindowPlace place;
  place.maximized = isMaximized();
  place.geometry = place.maximized ? normalGeometry() : geometry();
  write_file_atomic(trend_window_place_path(), window_place_text(place), nullptr);
  QWidget::closeEvent(event);
}

void TrendWindow::save_picture() {
  const TrendModel* model = chart_->model();
  if (model == nullptr || model->rows().empty()) {
    Dialogs::error(this, QStringLiteral("还没有开奖历史，没有走势图可以保存。"));
    return;
  }
  const auto rows = static_cast<int>(model->rows().size());
  if (rows > kMaxPictureRows) {
    Dialogs::error(this, QStringLiteral("走势图有 %1 期，超过 %2 期的图片太大，不便打开。"
                                        "请在“期数”里选少一些的期数再保存。")
                             .arg(rows)
                             .arg(kMaxPictureRows));
    return;
  }
  const QString path = Dialogs::save_file(
      this, QStringLiteral("保存走势图"), QStringLiteral("走势图.png"),
      QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png"), QStringLiteral("trend"));
  if (path.isEmpty()) return;
  QImage image(chart_->sizeHint(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    painter.setFont(chart_->font());
    chart_->paint(painter, image.rect());
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QString error;
  if (!image.save(&buffer, "PNG") || !write_file_atomic(path, bytes.toStdString(), &error)) {
    Dialogs::error(this, QStringLiteral("无法保存走势图：") +
                             (error.isEmpty() ? QStringLiteral("图片无法生成。") : error));
    return;
  }
  if (set_status_)
    set_status_(QStringLiteral("走势图已保存到 %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace qingshu
