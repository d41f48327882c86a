#pragma once

#include <string>

#include <QDebug>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <engine/numbers.h>

// json streams to nothing in QDebug. Said outright because on Windows QDebug also streams
// MSG, an incomplete type that json's implicit conversions cannot be checked against.
template <>
struct QTypeTraits::has_ostream_operator<QDebug, engine::json> : std::false_type {};

class QAbstractItemModel;
class QLineEdit;

namespace qingshu::test {
class AppFixture;
}

namespace nlohmann {
/// Lets QCOMPARE print records that differ.
char* toString(const ordered_json& value);
}  // namespace nlohmann

namespace qingshu::test {

/// The largest request the window can make: every page, every editor, a mask (tests/data).
engine::json max_request();

/// The widget of that object name under `root`; a missing one ends the test run with its name.
QWidget* find_widget_or_fail(const QWidget* root, const QString& name);

/// The widget of that object name and type under `root`, or the test run ends naming it.
template <typename T>
T* find_or_fail(const QWidget* root, const QString& name) {
  T* found = root != nullptr ? root->findChild<T*>(name) : nullptr;
  if (found == nullptr) (void)find_widget_or_fail(nullptr, name);
  return found;
}

/// The rows of a table's model as shown, each row's cells joined by "|".
QStringList shown_rows(const QAbstractItemModel* model);

/// Replaces an entry's text key by key, as a player types it; characters beyond ASCII
/// arrive as the text of their key event, as an input method delivers them.
void set_entry(QLineEdit* entry, const QString& text);
/// set_entry on the main window's entry of that object name.
void set_entry(const AppFixture& fx, const QString& name, const QString& text);

/// Pastes `text` into the 开奖分析 area's paste area and presses "导入".
void import_draws(const AppFixture& fx, const QString& text);

/// Clicks "开奖分析" above the pages and, when `page` names one, shows that page of the area
/// (its object name: "stats_part", "backtest_part", …).
void show_analysis(const AppFixture& fx, const QString& page = {});

/// While it lives, nothing can be written into `dir`, as on a read-only share or a
/// locked-down install; `locked()` is false where this machine cannot do that. Root ignores
/// permission bits, so there the immutable attribute is used.
class LockedFolder {
 public:
  explicit LockedFolder(QString dir);
  ~LockedFolder();
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  bool locked() const { return locked_; }

 private:
  QString dir_;
  bool locked_ = false;
};

/// Moves every option of the bar away from its default and from what max_request()
/// holds, and attaches the mask {`mask`}.
void change_option_bar(const AppFixture& fx, const std::string& mask);

}  // namespace qingshu::test
