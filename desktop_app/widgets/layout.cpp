#include "widgets/layout.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "base/app_info.h"
#include "widgets/wheel_steps.h"
#include "widgets/wrap_bar.h"
#include "widgets/wrap_label.h"

namespace qingshu {

namespace {

// Scrolls its area by whole wheel units for every wheel event that reaches the
// viewport, also those passed up unhandled by the widgets inside the content.
class WheelFilter : public QObject {
 public:
  explicit WheelFilter(QScrollArea* area) : QObject(area), area_(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int units = steps_.take(wheel->angleDelta().y());
    QScrollBar* bar = area_->verticalScrollBar();
    bar->setValue(bar->value() + units * wheel_unit_pixels(area_->viewport()->height()));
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
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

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
    row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
  }
  // Items stay left-aligned: the trailing stretch takes the spare width.
  const int at = std::max(0, row->count() - 1);
  row->insertSpacing(at, gap);
  row->insertWidget(at + 1, widget);
  row->insertSpacing(at + 2, gap);
  return widget;
}

QPushButton* action_button(QWidget* parent, const QString& caption, std::function<void()> command,
                           const QString& style) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(caption);
  if (style == QStringLiteral("primary")) button->setFont(app_font_bold());
  const auto chars = static_cast<int>(caption.toUcs4().size());
  button->setFixedWidth((2 * chars + 2) * char_width(button));
  if (command) QObject::connect(button, &QPushButton::clicked, button, [command] { command(); });
  return button;
}

int wheel_units(int delta) { return -delta / 120; }

int wheel_unit_pixels(int visible_height) { return std::max(1, visible_height / 10); }

QWidget* scrollable(QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setObjectName(QStringLiteral("scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  area->setWidget(content);
  area->viewport()->installEventFilter(new WheelFilter(area));
  stack(parent, area, 0, 0, 0, true);
  return content;
}

void tool_row(QWidget* parent, const OptionVars& vars, const QString& name_prefix) {
  auto* bar = new WrapBar(parent);
  const auto set_all = [vars](bool on) {
    for (const auto& [value, box] : vars) box->setChecked(on);
  };
  QPushButton* all = action_button(bar, QStringLiteral("全选"), [set_all] { set_all(true); });
  QPushButton* none = action_button(bar, QStringLiteral("全不选"), [set_all] { set_all(false); });
  QPushButton* invert = action_button(bar, QStringLiteral("反选"), [vars] {
    for (const auto& [value, box] : vars) box->setChecked(!box->isChecked());
  });
  all->setObjectName(name_prefix + QStringLiteral("all"));
  none->setObjectName(name_prefix + QStringLiteral("none"));
  invert->setObjectName(name_prefix + QStringLiteral("invert"));
  bar->add(all);
  bar->add(none);
  bar->add(invert);
  stack(parent, bar, 0, 4);
}

int check_columns(const std::vector<engine::SchemaOption>& options, bool half) {
  int longest = options.empty() ? 1 : 0;
  for (const auto& option : options) {
    longest =
        std::max(longest, static_cast<int>(QString::fromStdString(option.label).toUcs4().size()));
  }
  if (half) return longest >= 3 ? 2 : 4;
  return longest >= 3 ? 4 : 8;
}

OptionVars check_grid(QWidget* parent, const std::vector<engine::SchemaOption>& options,
                      bool default_on, int columns, const QString& name_prefix) {
  columns = std::max(1, columns);
  auto* holder = new QWidget(parent);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  OptionVars vars;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QString value = QString::fromStdString(options[i].value);
    const QString label = QString::fromStdString(options[i].label);
    // A cell with 4 px at each side and 1 px above and below, box at its left.
    auto* cell = new QWidget(holder);
    auto* pad = new QHBoxLayout(cell);
    pad->setContentsMargins(4, 1, 4, 1);
    auto* box = new QCheckBox(label, cell);
    box->setObjectName(name_prefix + value);
    box->setAccessibleName(label);
    box->setChecked(default_on);
    pad->addWidget(box, 0, Qt::AlignLeft);
    const int index = static_cast<int>(i);
    grid->addWidget(cell, index / columns, index % columns);
    vars.emplace_back(value, box);
  }
  // The columns keep their natural widths; the spare width stays at the right.
  grid->setColumnStretch(columns, 1);
  stack(parent, holder);
  return vars;
}

QLabel* hint_label(QWidget* parent, const QString& text, int wrap) {
  QLabel* label = wrap > 0 ? new WrapLabel(text, wrap, parent) : new QLabel(text, parent);
  label->setObjectName(QStringLiteral("hint"));
  set_text_color(label, kHintColor);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

void set_text_color(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

QPushButton* close_button_row(QWidget* parent, QBoxLayout* layout, const QString& name) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* button = new QPushButton(QStringLiteral("关闭"), parent);
  button->setObjectName(name);
  button->setAccessibleName(button->text());
  button->setFont(app_font());
  row->addWidget(button);
  layout->addLayout(row);
  return button;
}

}  // namespace qingshu
