#pragma once

#include <functional>

class QObject;
class QWidget;

namespace qingshu {

/// Calls `changed` whenever the player (or a load) changes an entry, a text box, a check
/// box, a radio button or a choice box in `root` or below it, as it stands now. The
/// connections end with `receiver`.
void watch_edits(QWidget* root, QObject* receiver, const std::function<void()>& changed);

}  // namespace qingshu
