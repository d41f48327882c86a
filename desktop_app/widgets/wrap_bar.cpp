#include "widgets/wrap_bar.h"

#include <algorithm>

#include <QEvent>
#include <QLayout>

namespace qingshu {

namespace {
constexpr int kMinHeight = 32;
constexpr int kRightMargin = 8;
constexpr int kMinUsable = 20;
constexpr int kLineGap = 4;
}  // namespace

WrapBar::WrapBar(QWidget* parent) : QWidget(parent), spacer_(new QWidget(this)) {
  spacer_->setObjectName(QStringLiteral("spacer"));
  spacer_->setAttribute(Qt::WA_TransparentForMouseEvents);
  spacer_->lower();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  set_spacer_height(kMinHeight);
}

WrapBar::~WrapBar() {
  // Children die after this destructor; their signals must not reach items_.
  for (const auto& item : items_) disconnect(item.first, nullptr, this, nullptr);
}

QWidget* WrapBar::add(QWidget* widget, int gap) {
  if (widget->parentWidget() != this) widget->setParent(this);
  // A widget created under a visible bar would otherwise stay hidden.
  if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
  items_.emplace_back(widget, gap);
  connect(widget, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
  _layout();
  return widget;
}

void WrapBar::forget(QObject* widget) {
  std::erase_if(items_, [widget](const auto& item) { return item.first == widget; });
  _layout();
}

void WrapBar::_layout() {
  const int usable = std::max(0, width() - kRightMargin);
  if (usable < kMinUsable) return;
  int x = 0;
  int y = 0;
  int line_height = 0;
  for (const auto& [widget, gap] : items_) {
    widget->ensurePolished();
    if (QLayout* inner = widget->layout()) inner->activate();
    // Natural size as a layout would give it: a fixed width (action_button) wins over the hint.
    const QSize natural = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    const int w = std::max(1, natural.width());
    const int v = std::max(1, natural.height());
    if (x > 0 && x + w > usable) {
      x = 0;
      y += line_height + kLineGap;
      line_height = 0;
    }
    widget->setGeometry(x, y, w, v);
    x += w + gap;
    line_height = std::max(line_height, v);
  }
  set_spacer_height(std::max(kMinHeight, y + line_height));
}

void WrapBar::set_spacer_height(int height) {
  spacer_->setGeometry(0, 0, width(), height);
  if (maximumHeight() != height || minimumHeight() != height) setFixedHeight(height);
}

QSize WrapBar::sizeHint() const {
  // Wide enough for one line, so a bar in a row layout asks for all of its items.
  int w = kRightMargin;
  for (const auto& [widget, gap] : items_) {
    const QSize natural = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    w += std::max(1, natural.width()) + gap;
  }
  return {w, spacer_->height()};
}

QSize WrapBar::minimumSizeHint() const { return {0, spacer_->height()}; }

void WrapBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  spacer_->resize(width(), spacer_->height());
  _layout();
}

void WrapBar::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  _layout();
}

void WrapBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _layout();
}

bool WrapBar::event(QEvent* event) {
  // Fonts and styles change natural widths.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) _layout();
  return QWidget::event(event);
}

}  // namespace qingshu
