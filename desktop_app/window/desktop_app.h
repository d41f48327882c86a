#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <engine/base_sets.h>
#include <engine/evaluate.h>
#include <engine/schema.h>

#include "tabs/conditions_host.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace qingshu {

class BaseTab;
class HelpWindow;
class HistoryTab;
class LazyTabs;
class OptionBar;
class PageEditor;
class ResultPane;
class SetsTab;
class WrapBar;

/// The main window: assembles the menus, the commands, the option bar, the pages and tabs,
/// the result pane and the status line, and keeps the session and the mask. The tabs outside
/// the condition pages ask it for the conditions as their ConditionsHost.
class DesktopApp : public QMainWindow, public ConditionsHost {
  Q_OBJECT
 public:
  /// Builds what the first frame shows, places the window and restores the session. The
  /// other tabs are built as the event loop turns after that frame, or at once by
  /// finish_building().
  explicit DesktopApp(QWidget* parent = nullptr);

  /// Builds every tab still left for later, and the 开奖分析 area; everything that reads
  /// the pages calls it first.
  void finish_building();
  /// Whether tabs or the 开奖分析 area are still left for later.
  bool building() const;

  /// Shows the area "缩水" (0) or "开奖分析" (1), building the latter if it was not yet.
  void show_area(int area);
  int area() const;

  /// Sets the window title: the application name, then the open 方案 and "*" while it has
  /// changes not saved.
  void refresh_title();

  /// The open 方案's name; empty when none is open.
  QString plan_name() const { return plan_name_; }
  /// Whether the window's conditions differ from the open 方案's as last opened or saved;
  /// false when none is open. Collects the conditions now.
  bool plan_has_changes();
  /// Opens the 方案 `name`: every page back to its defaults, then the 方案's conditions.
  /// A file that cannot be read is reported and changes nothing; returns false then.
  bool open_plan(const QString& name);
  /// Leaves the open 方案; the conditions stay as they are.
  void close_plan();
  /// Takes `name` as the open 方案, whose conditions are the window's now (just opened or saved).
  void adopt_plan(const QString& name);
  /// A 方案 was renamed or deleted (`to` empty) elsewhere: the open one follows.
  void plan_moved(const QString& from, const QString& to);
  /// "保存方案": writes the conditions into the open 方案, or asks a name for a new one.
  /// False when nothing was saved.
  bool save_plan();
  /// Asks a name and saves the window's conditions as a new 方案, which is then the open
  /// one. The name proposed is a free one after the open 方案's, or none when `fresh`.
  /// False when nothing was saved.
  bool save_plan_as(QWidget* parent, bool fresh = false);
  /// Asks whether to keep the changes of the open 方案 (保存, 不保存, 取消) when it has any;
  /// false when the player calls off.
  bool settle_plan_changes();
  /// Reads the 方案 list into the drop-down "方案" again.
  void refresh_plan_choice();
  /// "管理方案…" and "合并方案…".
  void manage_plans();
  void merge_plans();
  /// Shows merged numbers in the result pane as a shrink's, with their count and cost;
  /// `source` names the merge on its tickets, `bounds` says which numbers it keeps.
  void show_merged(const engine::MergeResult& merged, const QString& source, const QString& bounds);
  /// Adds `numbers` as a base pool named `name` of 大底处理, and shows that tab.
  void add_base_pool(const std::vector<std::string>& numbers, const QString& name);

  /// The shrink request as the window shows it. Throws engine::EngineError on a bad entry.
  engine::json collect_shrink() override;
  /// What the 关系设定 conditions are measured against: the chosen game's newest draw and
  /// the 试机号 typed for the next one; both missing before the history is read.
  engine::json reference();
  /// Evaluates a shrink request with the window's reference. The draw check of a number
  /// that was drawn uses that draw's own 试机号 and the draw before it.
  engine::ShrinkResult evaluate_with_reference(engine::json request);
  QString per_line_text() const override;
  bool classify() const override;
  /// Puts a saved shrink request back into the window; an empty value does nothing.
  void apply_payload(const engine::json& payload);
  /// "开始缩水": collects, evaluates, shows the result and writes the session.
  void run_shrink();
  /// "复制结果": the result's numbers to the clipboard.
  void copy_result();
  /// "导出结果…": the result's numbers, as 复制结果 copies them, into a UTF-8 text file.
  void export_result();
  /// "生成投注单": the ticket dialog for the shown result, for the pending period of the
  /// chosen game, else the one after its newest draw.
  void open_tickets();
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

  /// Replaces the status line's text.
  void set_status(const QString& text);
  /// The newest draw or the typed 试机号 changed: the reference line, the 关系设定 page's
  /// entry and the live count follow.
  void reference_changed();

  /// Moves the pane divider; a no-op before the body is laid out. The bars re-flow by themselves.
  void open_settings_pane();
  /// Where the divider goes in a body `width` pixels wide whose condition tabs need `tabs`
  /// pixels to show every title: 64 % of the width, more when the tabs need it and the
  /// result keeps 420 pixels, and never under the tabs' minimum of 560.
  static int divider_position(int width, int tabs = 0);
  /// Where the divider goes in the body as it is now.
  int divider_position() const;

  const engine::ConditionSchema& schema() const { return schema_; }
  /// The condition pages in the schema's order, every one built.
  const std::vector<PageEditor*>& pages();
  const std::vector<std::string>& mask() const { return mask_; }

 protected:
  /// Keeps the window's place and the session before the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  /// Switches to the tab of the entry that made `failure`, if any, and puts the focus in it.
  void show_failed_entry(const std::exception& failure);
  /// Puts the window where it stood when it was last closed, when that is on a screen.
  void restore_window_place();
  /// Writes data/window.json; failures are ignored.
  void save_window_place() const;
  /// Every page, the option bar and the mask back to how a new window shows them.
  void reset_conditions();
  /// Puts a new editor of page `index` where the built one stood.
  void rebuild_page(std::size_t index);
  /// Compares `collected` (nothing: the conditions did not read) with the open 方案.
  void note_plan_state(const std::optional<engine::json>& collected);
  /// Keeps the open 方案's name in data/window.json.
  void remember_plan() const;

  /// The commands shared by the menu, their keys and the buttons.
  void make_commands();
  /// The widget style and the program's fonts.
  void _style();
  /// The menu bar: 文件, 方案 and 帮助, with their keys.
  void _menu();
  /// The command row (the two area buttons, the commands, 方案 and the live count) and,
  /// under it, the option bar of the 缩水 area.
  void _toolbar();
  /// The status line (with 取消 while an online update runs) and the notice under it.
  void _status();
  /// The paned body of the 缩水 area: the condition tabs and the result pane.
  void _body();
  /// Builds the tab of condition page `index`, with the record applied to it before it existed.
  QWidget* build_page_tab(std::size_t index);
  QWidget* _build_base();
  QWidget* _build_sets();
  // "本期试机号" at the top of the 关系设定 page, with the note for 排列3.
  QWidget* relation_entry(QWidget* parent);
  /// Builds the 开奖分析 area.
  void build_analysis();
  /// The 开奖分析 area's history, built now if it was left for later.
  HistoryTab* history_tab();
  /// 保留所选 / 排除所选 of a statistics block: engine::choose_condition on the pages'
  /// records, its page record applied; a page not built yet keeps it until it is built.
  QString choose_condition(const std::string& block, const std::vector<std::string>& values,
                           bool keep) override;

  const engine::ConditionSchema& schema_;
  // Null where a page is not built yet.
  std::vector<PageEditor*> pages_;
  // A saved record of each page not built yet, put in as the page is built.
  std::vector<std::optional<engine::json>> waiting_records_;
  std::vector<std::string> mask_;
  // What each page collects as built, before any record is put in.
  std::vector<std::optional<engine::json>> default_records_;
  // The open 方案, its conditions as last opened or saved (nothing until first collected)
  // and whether the window's differ.
  QString plan_name_;
  std::optional<engine::json> plan_saved_;
  bool plan_changed_ = false;
  // The condition page that the last statistic chosen changed.
  std::string chosen_page_;
  QPointer<HelpWindow> help_window_;
  int saved_divider_ = 0;

  QAction* run_action_ = nullptr;
  QAction* copy_action_ = nullptr;
  QAction* export_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* load_action_ = nullptr;
  QAction* clear_mask_action_ = nullptr;
  QAction* save_plan_action_ = nullptr;
  QAction* manage_plans_action_ = nullptr;
  QAction* merge_plans_action_ = nullptr;
  QComboBox* plan_choice_ = nullptr;

  QVBoxLayout* column_ = nullptr;
  WrapBar* action_bar_ = nullptr;
  QLabel* live_count_ = nullptr;
  // "本期试机号" and its note on the 关系设定 page, once that page is built.
  QLineEdit* relation_trial_ = nullptr;
  QLabel* relation_note_ = nullptr;
  QTimer* live_timer_ = nullptr;
  OptionBar* option_bar_ = nullptr;
  QWidget* status_strip_ = nullptr;
  QLabel* status_ = nullptr;
  QSplitter* pane_ = nullptr;
  QPushButton* shrink_button_ = nullptr;
  QPushButton* analysis_button_ = nullptr;
  QStackedWidget* areas_ = nullptr;
  QWidget* shrink_area_ = nullptr;
  QWidget* analysis_area_ = nullptr;
  LazyTabs* tabs_ = nullptr;
  BaseTab* base_tab_ = nullptr;
  SetsTab* sets_tab_ = nullptr;
  HistoryTab* history_tab_ = nullptr;
  QPushButton* cancel_update_ = nullptr;
  ResultPane* result_pane_ = nullptr;
};

}  // namespace qingshu
