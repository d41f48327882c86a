/*
 * Defines three methods with empty bodies, so calling them changes nothing.
 */
#include "desktop_app.h"

namespace qingshu {

void DesktopApp::save_conditions() {}

void DesktopApp::load_conditions() {}

void DesktopApp::_load_session() {}

}  // namespace qingshu
