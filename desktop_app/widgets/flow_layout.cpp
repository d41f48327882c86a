#include "widgets/flow_layout.h"

#include <algorithm>

#include <QWidget>

namespace qingshu {

namespace {

constexpr int kMinHeight = 32;
constexpr int kRightMargin = 8;
constexpr int kMinUsable = 20;
constexpr int kLineGap = 4;
constexpr int kDefaultGap = 6;

// The size an item asks for: a fixed width (action_button) wins over the hint, as in any
// layout; never below 1 × 1. A wrapping item is as high as it needs at that width.
QSize natural_size(const QLayoutItem* item) {
  QSize size;
  if (const QWidget* widget = item->widget()) {
    size = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
  } else {
    size = item->sizeHint();
  }
  size = size.expandedTo({1, 1});
  if (item->hasHeightForWidth()) size.setHeight(std::max(1, item->heightForWidth(size.width())));
  return size;
}

// Labels, buttons, entries and boxes carry a control type; plain containers do not.
bool is_control(const QLayoutItem* item) {
  const QWidget* widget = item->widget();
  return widget != nullptr && widget->sizePolicy().controlType() != QSizePolicy::DefaultType;
}

void place(QLayoutItem* item, const QRect& rect) {
  // Straight onto the widget: the item's own rules would re-centre it inside the rectangle.
  if (QWidget* widget = item->widget()) {
    widget->setGeometry(rect);
  } else {
    item->setGeometry(rect);
  }
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

FlowLayout::~FlowLayout() {
  for (const Entry& entry : entries_) delete entry.item;
}

void FlowLayout::add_widget(QWidget* widget, int gap) {
  addWidget(widget);
  // addWidget appends through addItem; the last entry is the widget's.
  if (!entries_.empty() && entries_.back().item->widget() == widget) entries_.back().gap = gap;
}

int FlowLayout::gap_at(int index) const {
  return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].gap : 0;
}

void FlowLayout::addItem(QLayoutItem* item) {
  entries_.push_back({item, kDefaultGap});
  invalidate();
}

int FlowLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
  entries_.erase(entries_.begin() + index);
  invalidate();
  return item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  return flow(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() +
         margins.bottom();
}

QSize FlowLayout::sizeHint() const {
  // Wide enough for one line, so a bar in a row layout asks for all of its items.
  const QMargins margins = contentsMargins();
  int width = kRightMargin;
  for (const Entry& entry : entries_) {
    if (!entry.item->isEmpty()) width += natural_size(entry.item).width() + entry.gap;
  }
  width += margins.left() + margins.right();
  return {width, heightForWidth(width)};
}

QSize FlowLayout::minimumSize() const {
  // Never wider than it is given: what does not fit moves to a further line.
  const QMargins margins = contentsMargins();
  return {margins.left() + margins.right(), kMinHeight + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  flow(rect.marginsRemoved(contentsMargins()), true);
}

int FlowLayout::flow(const QRect& rect, bool apply) const {
  const int usable = std::max(0, rect.width() - kRightMargin);
  if (usable < kMinUsable) return kMinHeight;

  struct Placed {
    QLayoutItem* item;
    int x;
    QSize size;
  };
  std::vector<Placed> line;
  int x = 0;
  int y = 0;
  int line_height = 0;
  const auto close_line = [&] {
    if (apply) {
      for (const Placed& placed : line) {
        const int drop = is_control(placed.item) ? (line_height - placed.size.height()) / 2 : 0;
        place(placed.item, QRect(QPoint(rect.x() + placed.x, rect.y() + y + drop), placed.size));
      }
    }
    line.clear();
  };
  for (const Entry& entry : entries_) {
    if (entry.item->isEmpty()) continue;
    const QSize size = natural_size(entry.item);
    if (x > 0 && x + size.width() > usable) {
      close_line();
      x = 0;
      y += line_height + kLineGap;
      line_height = 0;
    }
    line.push_back({entry.item, x, size});
    x += size.width() + entry.gap;
    line_height = std::max(line_height, size.height());
  }
  close_line();
  return std::max(kMinHeight, y + line_height);
}

}  // namespace qingshu
