/*
 * Builds the manual file's path inside the folder that install_dir() returns.
 */
#include "help.h"

#include "app_info.h"

namespace qingshu {

QString help_file() { return install_dir() + QStringLiteral("/使用说明.md"); }

void open_help(QWidget*, QPointer<HelpWindow>&) {}

void show_about(QWidget*) {}

}  // namespace qingshu
