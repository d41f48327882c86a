#pragma once

#include <QWidget>

#include "tab_hooks.h"

namespace qingshu {

/// The tab "大底处理": base pools combined into one list.
class BaseTab : public QWidget {
  Q_OBJECT
 public:
  BaseTab(QWidget* parent, TabHooks hooks);

 private:
  TabHooks hooks_;
};

}  // namespace qingshu
