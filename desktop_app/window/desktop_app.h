#pragma once

#include <exception>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include <engine/schema.h>

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace qingshu {

class BaseTab;
class HelpWindow;
class HistoryTab;
class PageEditor;
class SetsTab;
class WrapBar;

/// Fills the main window and owns the application's state; lives as long as the window.
class DesktopApp : public QObject {
  Q_OBJECT
 public:
  /// Builds menus, bars, tabs, result pane and status bar on `root`, then restores the session.
  explicit DesktopApp(QMainWindow* root);

  /// Sets the main window's title to the application name.
  void refresh_title();

  /// The shrink request as the window shows it. Throws engine::EngineError on a bad entry.
  engine::json collect_shrink() const;
  /// Puts a saved shrink request back into the window; an empty value does nothing.
  void apply_payload(const engine::json& payload);
  /// "开始缩水": collects, evaluates, shows the result and writes the session.
  void run_shrink();
  /// "复制结果": the output area's text to the clipboard.
  void copy_result();
  /// "导出结果…": the output area's text, as 复制结果 copies it, into a UTF-8 text file.
  void export_result();
  /// Attaches `numbers` as the mask of the following shrinks; `source` names where they came from.
  void set_mask(const std::vector<std::string>& numbers, const QString& source);
  /// "取消挂接": detaches the mask.
  void clear_mask();

  /// "保存条件": writes collect_shrink() to a conditions file.
  void save_conditions();
  /// "载入条件": reads a conditions file into the window.
  void load_conditions();
  /// Applies the request of the last successful shrink, if there is one.
  void load_session();
  /// Keeps the window's conditions as the session when they form a valid request; any
  /// other state leaves the last good session as it is.
  void remember_session();

  /// A condition, an option or the mask changed: marks a shown result as out of date and
  /// schedules the live count.
  void conditions_changed();
  /// Counts what the conditions give now, into the label beside 开始缩水.
  void update_live_count();

  /// "按行显示（不换行）": each row of the result on one line, or wrapped to the width.
  void set_rows_unwrapped(bool on);

  /// Replaces the status line's text.
  void set_status(const QString& text);

  /// Replaces a result area's whole text and leaves it read-only.
  static void set_text(QPlainTextEdit* area, const QString& text);
  /// Moves the pane divider; a no-op before the body is laid out. The bars re-flow by themselves.
  void open_settings_pane();
  /// Where the divider goes in a body `width` pixels wide.
  static int divider_position(int width);

  QMainWindow* root() const { return root_; }
  const engine::ConditionSchema& schema() const { return schema_; }
  const std::vector<PageEditor*>& pages() const { return pages_; }
  const std::vector<std::string>& mask() const { return mask_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// Switches to the tab of the entry that made `failure`, if any, and puts the focus in it.
  void show_failed_entry(const std::exception& failure);
  /// Puts the window where it stood when it was last closed, when that is on a screen.
  void restore_window_place();
  /// Writes data/window.json; failures are ignored.
  void save_window_place() const;

  void _style();
  void _menu();
  void _toolbar();
  void _status();
  void _body();
  QWidget* _build_base();
  QWidget* _build_sets();
  QWidget* _build_history();
  QWidget* _build_result_pane();

  QMainWindow* root_;
  engine::ConditionSchema schema_;
  std::vector<PageEditor*> pages_;
  std::vector<std::string> mask_;
  QPointer<HelpWindow> help_window_;
  bool has_result_ = false;
  // The shown result no longer matches the conditions.
  bool result_stale_ = false;
  QLabel* live_count_ = nullptr;
  QHBoxLayout* count_row_ = nullptr;
  QTimer* live_timer_ = nullptr;
  int saved_divider_ = 0;

  QVBoxLayout* column_ = nullptr;
  WrapBar* action_bar_ = nullptr;
  WrapBar* option_bar_ = nullptr;
  QLineEdit* global_min_ = nullptr;
  QLineEdit* global_max_ = nullptr;
  QButtonGroup* mode_group_ = nullptr;
  QRadioButton* mode_direct_ = nullptr;
  QRadioButton* mode_group_button_ = nullptr;
  QLineEdit* per_line_ = nullptr;
  QCheckBox* classify_ = nullptr;
  QCheckBox* show_notes_ = nullptr;
  QLineEdit* prize_ = nullptr;
  QLabel* mask_label_ = nullptr;
  QWidget* status_strip_ = nullptr;
  QLabel* status_ = nullptr;
  QSplitter* pane_ = nullptr;
  QTabWidget* notebook_ = nullptr;
  BaseTab* base_tab_ = nullptr;
  SetsTab* sets_tab_ = nullptr;
  HistoryTab* history_tab_ = nullptr;
  QLabel* count_label_ = nullptr;
  QLabel* cost_label_ = nullptr;
  QLabel* verify_label_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
};

}  // namespace qingshu
