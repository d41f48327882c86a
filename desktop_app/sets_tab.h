#pragma once

#include <QWidget>

#include "tab_hooks.h"

namespace qingshu {

/// The tab "集合运算": set algebra on two number lists.
class SetsTab : public QWidget {
  Q_OBJECT
 public:
  SetsTab(QWidget* parent, TabHooks hooks);

 private:
  TabHooks hooks_;
};

}  // namespace qingshu
