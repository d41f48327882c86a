/*
 * Builds a bare named widget that keeps the hooks it receives.
 */
#include "base_tab.h"

namespace qingshu {

BaseTab::BaseTab(QWidget* parent, TabHooks hooks) : QWidget(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("base_tab"));
}

}  // namespace qingshu
