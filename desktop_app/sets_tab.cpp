/*
 * Builds a tab that names itself and keeps its hooks.
 */
#include "sets_tab.h"

namespace qingshu {

SetsTab::SetsTab(QWidget* parent, TabHooks hooks) : QWidget(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("sets_tab"));
}

}  // namespace qingshu
