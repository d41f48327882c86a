#include <QFileInfo>
#include <QMainWindow>
#include <exception>

#include "window/app_info.h"
#include "files/conditions_file.h"
#include "window/desktop_app.h"
#include "widgets/dialogs.h"

namespace qingshu {
namespace {

// Conditions files get the platform's own line ends so that Notepad shows them whole.
#ifdef Q_OS_WIN
constexpr bool kCrLf = true;
#else
constexpr bool kCrLf = false;
#endif

// Values that stand for "nothing saved": they leave the window as it is.
bool is_empty_value(const engine::json& value) {
  if (value.is_null()) return true;
  if (value.is_object() || value.is_array()) return value.empty();
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_boolean()) return !value.get<bool>();
  if (value.is_number()) return value == 0;
  return false;
}

QString what_of(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

/// The most rule records a loaded request may hold: every record of a row list becomes a row
/// of widgets, and a hostile file with a hundred thousand of them would freeze the window.
constexpr std::size_t kMaxLoadedRules = 2000;

/// How many rule records the pages of a request hold.
std::size_t rule_count(const engine::json& payload) {
  std::size_t count = 0;
  const auto pages = payload.find("pages");
  if (pages == payload.end() || !pages->is_array()) return 0;
  for (const engine::json& page : *pages) {
    if (!page.is_object()) continue;
    const auto rules = page.find("rules");
    if (rules != page.end() && rules->is_array()) count += rules->size();
  }
  return count;
}

}  // namespace

void DesktopApp::save_conditions() {
  const QString path = Dialogs::save_file(root_, QStringLiteral("保存条件"),
                                          QStringLiteral("青枢号匣条件.json"),
                                          QStringLiteral("JSON (*.json)"), QStringLiteral("json"));
  if (path.isEmpty()) return;
  QString error;
  try {
    // Collected only now: a bad entry must leave the chosen file untouched.
    const engine::json payload = collect_shrink();
    write_file_atomic(path, conditions_file_text(payload, kCrLf), &error);
  } catch (const std::exception& failure) {
    error = what_of(failure);
    show_failed_entry(failure);
  }
  if (!error.isEmpty()) {
    Dialogs::error(root_, QStringLiteral("无法保存条件：") + error);
    return;
  }
  set_status(QStringLiteral("条件已保存。"));
}

void DesktopApp::load_conditions() {
  const QString path = Dialogs::open_file(root_, QStringLiteral("载入条件"),
                                          QStringLiteral("JSON (*.json);;所有文件 (*.*)"));
  if (path.isEmpty()) return;
  const QString failed = QStringLiteral("无法读取条件：");
  engine::json payload;
  try {
    payload = read_json_file(path);
  } catch (const std::exception& failure) {
    Dialogs::error(root_, failed + what_of(failure));
    return;
  }
  // A session file holds its request under "shrink"; a record with "pages" is a request itself.
  const bool wrapped =
      payload.is_object() && payload.contains("shrink") && !payload.contains("pages");
  if (wrapped) payload = engine::json(payload["shrink"]);
  if (!is_empty_value(payload) && !payload.is_object()) {
    Dialogs::error(root_, failed + (wrapped ? QStringLiteral("“shrink”下面不是条件记录。")
                                            : QStringLiteral("文件的最上层不是条件记录。")));
    return;
  }
  if (payload.is_object() && rule_count(payload) > kMaxLoadedRules) {
    Dialogs::error(root_, failed + QStringLiteral("文件里有 %1 条规则，一次最多载入 %2 条。")
                                       .arg(rule_count(payload))
                                       .arg(kMaxLoadedRules));
    return;
  }
  if (!is_empty_value(payload)) {
    try {
      apply_payload(payload);
    } catch (const std::exception& failure) {
      Dialogs::error(root_, failed + what_of(failure));
      return;
    }
  }
  set_status(QStringLiteral("条件已载入。"));
}

void DesktopApp::load_session() {
  const QString path = session_path();
  if (!QFileInfo::exists(path)) return;
  engine::json session;
  try {
    session = read_json_file(path);
  } catch (const std::exception&) {
    return;  // A damaged session only costs the restore; the start goes on.
  }
  if (!session.is_object()) return;
  const auto shrink = session.find("shrink");
  if (shrink == session.end() || !shrink->is_object() || shrink->empty()) return;
  if (rule_count(*shrink) > kMaxLoadedRules) return;
  apply_payload(*shrink);
}

}  // namespace qingshu
