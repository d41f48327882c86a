#include "widgets/lazy_tabs.h"

#include <algorithm>

#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace qingshu {

LazyTabs::LazyTabs(QWidget* parent, const QString& name, const QString& accessible_name)
    : QTabWidget(parent) {
  setObjectName(name);
  setAccessibleName(accessible_name);
  // The tab bar's arrows are for the mouse; keys move along the bar itself, and Tab goes
  // from the bar into the page shown.
  for (auto* arrow : tabBar()->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
  // A tab chosen before it was built is built with the rest at once, right after the
  // switch (not inside the tab widget's own signal).
  connect(
      this, &QTabWidget::currentChanged, this,
      [this] {
        if (building() && currentWidget() != nullptr &&
            currentWidget()->objectName() == QLatin1String("later_tab")) {
          finish_building();
        }
      },
      Qt::QueuedConnection);
}

int LazyTabs::all_tabs_width() const {
  int width = tabBar()->sizeHint().width();
  if (list_ != nullptr) width += list_->sizeHint().width();
  // The frame of the pane under the tabs, and a little air so that rounding never brings the
  // arrows back.
  return width + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
}

void LazyTabs::add_tab_list() {
  // In a narrow window the last tabs sit behind the tab bar's arrows; this list reaches
  // every tab in one step.
  list_ = new QToolButton(this);
  list_->setObjectName(QStringLiteral("tab_list"));
  list_->setText(QStringLiteral("全部页面"));
  // The style draws the arrow beside the text (not every font has an arrow character); its
  // own menu indicator would sit on the last character.
  list_->setArrowType(Qt::DownArrow);
  list_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  list_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  list_->setAccessibleName(QStringLiteral("全部页面"));
  list_->setToolTip(QStringLiteral("列出全部页面，点一项就切换过去"));
  list_->setPopupMode(QToolButton::InstantPopup);
  list_->setAutoRaise(true);
  auto* menu = new QMenu(list_);
  menu->setObjectName(QStringLiteral("tab_menu"));
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    for (int i = 0; i < count(); ++i) {
      QAction* go = menu->addAction(tabText(i), this, [this, i] { setCurrentIndex(i); });
      go->setCheckable(true);
      go->setChecked(i == currentIndex());
    }
  });
  list_->setMenu(menu);
  setCornerWidget(list_, Qt::TopRightCorner);
}

void LazyTabs::add_later(const QString& title, std::function<QWidget*()> build) {
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(QStringLiteral("later_tab"));
  addTab(placeholder, title);
  later_.push_back({placeholder, std::move(build)});
}

bool LazyTabs::build_next() {
  if (later_.empty()) return false;
  const Later next = std::move(later_.front());
  later_.pop_front();
  QWidget* built_tab = next.build();
  const int index = indexOf(next.placeholder);
  const int current = currentIndex();
  {
    // The swap is no change of tab to anyone listening.
    const QSignalBlocker quiet(this);
    insertTab(index, built_tab, tabText(index));
    removeTab(index + 1);
    setCurrentIndex(current);
  }
  delete next.placeholder;
  keep_tab_order();
  emit built(built_tab);
  return true;
}

void LazyTabs::finish_building() {
  while (build_next()) {
  }
}

void LazyTabs::remember_following() {
  following_.clear();
  QWidget* top = window();
  for (QWidget* next = list_ != nullptr ? list_ : static_cast<QWidget*>(this); next != top;
       next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) != 0) following_.emplace_back(next);
  }
}

void LazyTabs::keep_tab_order() {
  const auto follows_tabs = [this](const QWidget* widget) {
    return std::any_of(following_.begin(), following_.end(),
                       [widget](const QPointer<QWidget>& after) { return after == widget; });
  };
  // The last widget Tab can reach that is not one of those following the tabs: the last
  // one of the tab just built.
  QWidget* top = window();
  QWidget* previous = nullptr;
  for (QWidget* widget = top->previousInFocusChain(); widget != top;
       widget = widget->previousInFocusChain()) {
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && !follows_tabs(widget)) {
      previous = widget;
      break;
    }
  }
  if (previous == nullptr) return;
  for (const QPointer<QWidget>& widget : following_) {
    if (widget.isNull()) continue;
    QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace qingshu
