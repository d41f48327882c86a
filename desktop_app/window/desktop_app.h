#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <engine/evaluate.h>
#include <engine/schema.h>

#include "tabs/conditions_host.h"

class QAction;
class QCloseEvent;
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

  /// Sets the window title to the application name.
  void refresh_title();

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
  // Stand-in until the 方案 list lands: the open 方案's name, empty when none is open.
  // The 方案 work defines the real one; this line goes when the two meet.
  QString plan_name() const { return {}; }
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

  /// The commands shared by the menu, their keys and the buttons.
  void make_commands();
  void _style();
  void _menu();
  void _toolbar();
  void _status();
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
