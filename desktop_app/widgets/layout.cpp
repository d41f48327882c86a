#include "widgets/layout.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "widgets/wheel_steps.h"
#include "widgets/wrap_bar.h"

namespace qingshu {

namespace {

// Scrolls its area by whole wheel units for every wheel event that reaches the
// viewport, also those passed up unhandled by the widgets inside the content.
class WheelFilter : public QObject {
 public:
  // The filter is a child of the area it points to, so it cannot outlive it.
  explicit WheelFilter(QScrollArea* area) : QObject(area), area_(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int units = steps_.take(wheel->angleDelta().y());
    QScrollBar* bar = area_->verticalScrollBar();
    // In a viewport 600 px high one unit moves 60 px; setValue clamps at both ends of the range.
    bar->setValue(bar->value() + units * wheel_unit_pixels(area_->viewport()->height()));
    // Every wheel event is consumed, also one that gives no whole unit or comes at the end of the
    // range, so an outer scroll area does not move instead.
    wheel->accept();
    return true;
  }

 private:
  QScrollArea* area_;
  WheelSteps steps_;
};

}  // namespace

QVBoxLayout* stack_of(QWidget* parent) {
  if (auto* existing = qobject_cast<QVBoxLayout*>(parent->layout())) return existing;
  auto* layout = bare(new QVBoxLayout(parent));
  return layout;
}

// Returns `widget` itself even when it sits in a wrapper made for the side margins; the wrapper is
// what the stack holds.
QWidget* stack(QWidget* parent, QWidget* widget, int above, int below, int sides, bool fill) {
  QVBoxLayout* layout = stack_of(parent);
  QWidget* placed = widget;
  if (sides > 0) {
    placed = new QWidget(parent);
    auto* row = new QHBoxLayout(placed);
    row->setContentsMargins(sides, 0, sides, 0);
    row->setSpacing(0);
    widget->setParent(placed);
    row->addWidget(widget);
  } else if (widget->parentWidget() != parent) {
    widget->setParent(parent);
  }
  if (above > 0) layout->addSpacing(above);
  layout->addWidget(placed, fill ? 1 : 0);
  if (below > 0) layout->addSpacing(below);
  return widget;
}

int char_width(const QWidget* widget) {
  // QFontMetrics::averageCharWidth of a CJK face is close to a full ideograph and
  // would make every character-sized widget nearly twice as wide as intended.
  return widget->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

QWidget* inline_widget(QWidget* parent, QWidget* widget, int gap) {
  if (auto* bar = qobject_cast<WrapBar*>(parent)) return bar->add(widget, gap);
  if (widget->parentWidget() != parent) widget->setParent(parent);
  auto* row = qobject_cast<QHBoxLayout*>(parent->layout());
  if (!row) {
    row = bare(new QHBoxLayout(parent));
    row->addStretch(1);
  }
  // Items stay left-aligned: the trailing stretch takes the spare width.
  const int at = std::max(0, row->count() - 1);
  row->insertSpacing(at, gap);
  row->insertWidget(at + 1, widget);
  row->insertSpacing(at + 2, gap);
  return widget;
}

// Division truncates toward zero: -120 gives 1, 240 gives -2, and 60 gives 0.
int wheel_units(int delta) { return -delta / 120; }

int wheel_unit_pixels(int visible_height) { return std::max(1, visible_height / 10); }

QWidget* scrollable(QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QStringLiteral("scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Sideways only when the window is too narrow for the page, as on a small screen at 150 %.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setWidgetResizable(true);
  area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  area->setWidget(content);
  area->viewport()->installEventFilter(new WheelFilter(area));
  stack(parent, area, 0, 0, 0, true);
  return content;
}

// Labels are measured in code points. A longest label of 3 gives 4 columns, or 2 in half a row;
// one of 2 gives 8, or 4. An empty list counts as short labels.
int check_columns(const std::vector<engine::SchemaOption>& options, bool half) {
  int longest = options.empty() ? 1 : 0;
  for (const auto& option : options) {
    longest =
        std::max(longest, static_cast<int>(QString::fromStdString(option.label).toUcs4().size()));
  }
  if (half) return longest >= 3 ? 2 : 4;
  return longest >= 3 ? 4 : 8;
}

// The new frame is not put into any layout; the caller has to place it.
QWidget* with_margins(QWidget* parent, QWidget* child, const QMargins& margins) {
  auto* frame = new QWidget(parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(margins);
  layout->setSpacing(0);
  child->setParent(frame);
  layout->addWidget(child);
  return frame;
}

}  // namespace qingshu
