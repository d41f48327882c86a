#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QPointer>
#include <QTabWidget>

class QToolButton;

namespace qingshu {

/// A tab widget whose tabs may be built later than the first frame: such a tab shows an
/// empty placeholder until build_next() (called as the event loop turns) or
/// finish_building() makes its content. Choosing a tab not built yet builds the rest at once.
///
/// In its corner, "全部页面" (add_tab_list) lists every tab, for a window too narrow to
/// show them all.
class LazyTabs : public QTabWidget {
  Q_OBJECT
 public:
  LazyTabs(QWidget* parent, const QString& name, const QString& accessible_name);

  /// Puts "全部页面" in the corner. Called once the first tabs are in, so that Tab reaches
  /// it after the page shown.
  void add_tab_list();
  /// Adds a tab that shows an empty placeholder until `build` has made its content.
  void add_later(const QString& title, std::function<QWidget*()> build);
  /// Puts the next tab left for later in its placeholder's place; false when none is left.
  bool build_next();
  /// Builds every tab still left for later.
  void finish_building();
  /// Whether tabs are still left for later.
  bool building() const { return !later_.empty(); }
  /// The width that shows every tab's title without the bar's arrows, 全部页面 included.
  int all_tabs_width() const;

  /// Remembers the widgets Tab reaches after the tabs, in the window's focus chain as it
  /// stands now. A tab built later joins the chain at its end; it is put back in front of them.
  void remember_following();

 signals:
  /// A tab left for later was built.
  void built(QWidget* tab);

 private:
  void keep_tab_order();

  struct Later {
    QWidget* placeholder = nullptr;
    std::function<QWidget*()> build;
  };
  std::deque<Later> later_;
  QToolButton* list_ = nullptr;
  // The widgets Tab reaches after the tab shown, in their order.
  std::vector<QPointer<QWidget>> following_;
};

}  // namespace qingshu
