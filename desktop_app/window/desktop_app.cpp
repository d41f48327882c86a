/*
 * Builds the main window and carries conditions between its editors, the engine, the result pane
 * and the files. Edits, the mask and the reference draw meet in conditions_changed, which marks
 * the result stale and starts a short timer for the live count; a full run gathers the same
 * request through collect_shrink and hands it to evaluate_with_reference. Pages are built late, so
 * a record for an unbuilt page waits in waiting_records_, and collecting a request first builds
 * whatever is left. The open plan is tracked by comparing freshly collected conditions with a
 * snapshot, which drives the title and the question before closing or switching. The constructor's
 * setup steps depend on one another's widgets and must keep their order.
 */
#include "window/desktop_app.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <engine/draw_entry.h>
#include <engine/error.h>
#include <engine/evaluate.h>
#include <engine/format.h>
#include <engine/record.h>
#include <engine/reference.h>
#include <engine/stat_choice.h>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "base/game.h"
#include "base/qt_text.h"
#include "editors/page_editor.h"
#include "files/conditions_file.h"
#include "files/file_io.h"
#include "files/plans_file.h"
#include "files/window_place.h"
#include "help/help.h"
#include "tabs/base_tab.h"
#include "tabs/history_tab.h"
#include "tabs/sets_tab.h"
#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/first_frame.h"
#include "widgets/layout.h"
#include "widgets/lazy_tabs.h"
#include "widgets/screen_fit.h"
#include "widgets/wheel_guard.h"
#include "widgets/wrap_bar.h"
#include "window/merge_dialog.h"
#include "window/option_bar.h"
#include "window/plan_dialog.h"
#include "window/result_pane.h"
#include "window/startup.h"
#include "window/ticket_dialog.h"

namespace qingshu {

namespace {

const QString kInitialStatus = QStringLiteral("福彩 3D / 排列 3 缩水。条件在本机计算。");
// The live count counts at most this often (ms), with the edits made meanwhile.
constexpr int kLiveCountDelay = 150;
// The window settings key of 文件 → 启动时在线更新.
constexpr const char* kUpdateAtStart = "update_at_start";
// The window settings key of what the 开奖分析 area shows.
constexpr const char* kAnalysisState = "analysis";
// The window settings key of the open 方案's name.
constexpr const char* kPlanKey = "plan";
// Entry 0 of the plan list. The handler in _toolbar decides by index, not by this text: index 0 or
// below means no plan.
const QString kNoPlan = QStringLiteral("（无方案）");

// The window's column of parts. Around it is a scroll area, which would take the wrap
// bars' preferred height for a minimum and scroll long before anything is squeezed;
// the column therefore reports only its plain minimum size outward.
class ColumnLayout : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

// The setup order matters. _style comes first so that parts are measured in the final fonts,
// make_commands before the menu and toolbar that show its actions, and _toolbar before _body,
// which fills shrink_area_. load_session needs all of them, because applying a payload ends in
// set_mask, which touches the option bar, the result pane and the timer. A remembered plan is
// opened after the session and replaces its conditions.
DesktopApp::DesktopApp(QWidget* parent) : QMainWindow(parent), schema_(engine::schema()) {
  setObjectName(QStringLiteral("main_window"));
  place_window(this);
  Dialogs::set_folder_memory(remembered_folder, remember_folder);
  // On a screen too small for the window's minimum (a small or highly scaled display)
  // the content scrolls inside the window; elsewhere no scroll bar shows.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("central_scroll"));
  scroller->setFrameShape(QFrame::NoFrame);
  // The content grows with the window and is scrolled just when the window is smaller than the
  // content's minimum size.
  scroller->setWidgetResizable(true);
  // Only a frame around the window's content: the focus starts on 开始缩水 as before.
  scroller->setFocusPolicy(Qt::NoFocus);
  auto* central = new QWidget(scroller);
  central->setObjectName(QStringLiteral("central"));
  column_ = bare(new ColumnLayout(central));
  scroller->setWidget(central);
  setCentralWidget(scroller);

  live_timer_ = new QTimer(this);
  // Single shot: each count has to be asked for again by conditions_changed, so an idle window
  // does no counting.
  live_timer_->setSingleShot(true);
  live_timer_->setInterval(kLiveCountDelay);
  connect(live_timer_, &QTimer::timeout, this, &DesktopApp::update_live_count);

  _style();
  make_commands();
  _menu();
  _toolbar();
  _status();
  _body();
  refresh_title();
  restore_window_place();
  load_session();
  // The 方案 open at the last close opens again, as long as its file is still there.
  const engine::json settings = read_window_settings(window_place_path());
  if (const auto plan = settings.find(kPlanKey); plan != settings.end() && plan->is_string()) {
    const QString name = QString::fromStdString(plan->get<std::string>());
    // The name comes from a settings file and may be any text, so it is checked before open_plan
    // turns it into a path. A plan whose file has gone is passed over without a message, and the
    // session's conditions stay.
    if (plan_name_problem(name, name).isEmpty() && plan_exists(name)) {
      open_plan(name);
    }
  }

  connect(option_bar_, &OptionBar::changed, this, &DesktopApp::conditions_changed);
  // The first count also finishes the building: update_live_count collects every page. It gives a
  // plan opened above its snapshot too, since adopt_plan takes none while pages are waiting.
  live_timer_->start();
  // The first frame shows the first page; the other tabs follow one per turn of the event
  // loop, so the window answers the player in between.
  after_first_frame(this, [this] {
    if (read_flag_setting(kUpdateAtStart)) history_tab()->update_online({Game::fc3d, Game::pl3});
    // Each timeout does one piece of work: a waiting tab, then the analysis area once no tab is
    // left, and on the turn after that the timer removes itself. Other code may build everything
    // in the meantime, for instance a live count through collect_shrink; the timer then finds
    // nothing to do and ends.
    auto* next = new QTimer(this);
    connect(next, &QTimer::timeout, this, [this, next] {
      if (tabs_->build_next()) return;
      if (history_tab_ == nullptr) {
        build_analysis();
        return;
      }
      next->deleteLater();
    });
    next->start(0);
  });
}

// The timer is not restarted while it runs, so steady typing cannot put the count off. Edits at 0,
// 50 and 100 ms share the count at 150 ms; an edit at 160 ms starts the next one, due at 310 ms.
void DesktopApp::conditions_changed() {
  result_pane_->mark_stale();
  // At most one count per interval, however fast the player types.
  if (!live_timer_->isActive()) live_timer_->start();
}

// Runs the same evaluation as run_shrink, but reports failures in the label instead of a dialog,
// since half-typed entries are normal here. The amount is two yuan a number: 120 numbers show as
// 240.
void DesktopApp::update_live_count() {
  std::optional<engine::json> collected;
  try {
    engine::json request = collect_shrink();
    // Copied before the notes and the prize are switched off for speed of counting, so the plan
    // comparison sees the conditions exactly as collect_shrink gives them. It stays set when only
    // the evaluation fails; it is empty when an entry could not be collected, which
    // note_plan_state treats as a change.
    collected = request;
    request["show_notes"] = false;
    request["prize"] = "";
    const engine::ShrinkResult result = evaluate_with_reference(std::move(request));
    live_count_->setText(
        QStringLiteral("预计 %1 注（%2 元）").arg(result.count).arg(result.count * 2));
  } catch (const std::exception& failure) {
    live_count_->setText(QStringLiteral("条件有误：") + QString::fromUtf8(failure.what()));
  } catch (...) {
    live_count_->setText(QStringLiteral("条件有误：出现了未知错误。"));
  }
  note_plan_state(collected);
}

void DesktopApp::_style() {
  if (QStyleFactory::keys().contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive)) {
    QApplication::setStyle(QStringLiteral("windowsvista"));
  }
  // Read before the application font changes and put back on the menu bar afterwards, so the menus
  // keep the font the system gave them.
  const QFont menu_font = QApplication::font(menuBar());
  QApplication::setFont(app_font());
  // Class fonts reach the box captions only; what a box holds keeps FONT.
  QApplication::setFont(app_font_bold(), "QGroupBox");
  menuBar()->setFont(menu_font);
  // Qt hands the new fonts to existing widgets when the event loop turns; the window takes
  // them now, so every part made from here on is measured in the font it is shown in, the
  // parts of the first frame and the tabs built after it alike.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
  // An event filter on the application sees the events of every widget in the program's main
  // thread, dialogs included, so no editor has to install the guard itself. The window owns the
  // guard, and Qt drops the filter when the guard is destroyed.
  qApp->installEventFilter(new WheelGuard(this));
}

// Creates the actions once, so that a menu entry, a toolbar button and a shortcut share one object
// and one handler. The helper takes member functions that return nothing and have no parameters.
void DesktopApp::make_commands() {
  const auto command = [this](const QString& text, const QString& name, void (DesktopApp::*run)(),
                              const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    return action;
  };
  run_action_ = command(QStringLiteral("开始缩水"), QStringLiteral("action_run_shrink"),
                        &DesktopApp::run_shrink,
                        {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                         QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  copy_action_ =
      command(QStringLiteral("复制结果"), QStringLiteral("action_copy_result"),
              &DesktopApp::copy_result, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
  save_action_ = command(QStringLiteral("保存条件"), QStringLiteral("action_save"),
                         &DesktopApp::save_conditions, {QKeySequence(Qt::CTRL | Qt::Key_S)});
  load_action_ = command(QStringLiteral("载入条件"), QStringLiteral("action_load"),
                         &DesktopApp::load_conditions, {QKeySequence(Qt::CTRL | Qt::Key_O)});
  export_action_ = command(QStringLiteral("导出结果…"), QStringLiteral("action_export"),
                           &DesktopApp::export_result, {});
  clear_mask_action_ = command(QStringLiteral("取消挂接"), QStringLiteral("action_clear_mask"),
                               &DesktopApp::clear_mask, {});
  // Ctrl+S is 保存条件's.
  save_plan_action_ = new QAction(QStringLiteral("保存方案"), this);
  save_plan_action_->setObjectName(QStringLiteral("action_save_plan"));
  // Connected through a lambda because save_plan returns a bool, which the pointer type of the
  // helper above does not accept. The result is of use to settle_plan_changes, not here.
  connect(save_plan_action_, &QAction::triggered, this, [this] { save_plan(); });
  manage_plans_action_ = command(QStringLiteral("管理方案…"), QStringLiteral("action_manage_plans"),
                                 &DesktopApp::manage_plans, {});
  merge_plans_action_ = command(QStringLiteral("合并方案…"), QStringLiteral("action_merge_plans"),
                                &DesktopApp::merge_plans, {});
  // The keys work wherever the focus is in the main window, menu or not.
  addActions({run_action_, copy_action_});
}

void DesktopApp::_menu() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("menu_file"));
  file->addActions({save_action_, load_action_, export_action_});
  file->addSeparator();
  // The draw history: both games updated online, at each start when ticked, and the
  // draws the program ships.
  QAction* update = file->addAction(QStringLiteral("在线更新开奖"), this, [this] {
    // history_tab() builds the analysis area if it is not there yet, so the menu works in the
    // first moments after the start as well.
    history_tab()->update_online({Game::fc3d, Game::pl3});
  });
  update->setObjectName(QStringLiteral("action_update_online"));
  update->setShortcut(QKeySequence(Qt::Key_F9));
  update->setShortcutContext(Qt::WindowShortcut);
  QAction* at_start = file->addAction(QStringLiteral("启动时在线更新"));
  at_start->setObjectName(QStringLiteral("action_update_at_start"));
  at_start->setCheckable(true);
  // Set before toggled is connected; otherwise showing the stored flag would at once write it back
  // to the settings.
  at_start->setChecked(read_flag_setting(kUpdateAtStart));
  connect(at_start, &QAction::toggled, this,
          [](bool on) { write_flag_setting(kUpdateAtStart, on); });
  QAction* builtin = file->addAction(QStringLiteral("载入内置开奖历史"), this,
                                     [this] { history_tab()->merge_builtin(); });
  builtin->setObjectName(QStringLiteral("action_merge_builtin"));
  // F7: the trend charts, in 开奖分析.
  auto* trend_key = new QShortcut(QKeySequence(Qt::Key_F7), this);
  trend_key->setObjectName(QStringLiteral("show_trend_key"));
  connect(trend_key, &QShortcut::activated, this, [this] {
    show_area(1);
    history_tab()->show_trend_page();
  });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("退出"), this, &QWidget::close);
  quit->setObjectName(QStringLiteral("action_quit"));

  QMenu* plans = bar->addMenu(QStringLiteral("方案"));
  plans->setObjectName(QStringLiteral("menu_plans"));
  plans->addActions({manage_plans_action_, save_plan_action_, merge_plans_action_});

  QMenu* help = bar->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("menu_help"));
  QAction* manual =
      help->addAction(QStringLiteral("使用说明"), this, [this] { open_help(this, help_window_); });
  manual->setObjectName(QStringLiteral("action_help"));
  // F1, as Windows programs open their help; a key of its own beside the menu's.
  auto* help_key = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help_key->setObjectName(QStringLiteral("open_help_key"));
  connect(help_key, &QShortcut::activated, manual, &QAction::trigger);
  QAction* about = help->addAction(QStringLiteral("关于"), this, [this] { show_about(this); });
  about->setObjectName(QStringLiteral("action_about"));

  // The menu titles keep their words; Alt and the initial of the English name open them.
  const auto opens = [this, bar](QMenu* menu, Qt::Key key, const QString& name) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
    shortcut->setObjectName(name);
    connect(shortcut, &QShortcut::activated, this,
            [bar, menu] { bar->setActiveAction(menu->menuAction()); });
  };
  opens(file, Qt::Key_F, QStringLiteral("open_menu_file"));
  opens(plans, Qt::Key_P, QStringLiteral("open_menu_plans"));
  opens(help, Qt::Key_H, QStringLiteral("open_menu_help"));
}

// Makes the command row and the two areas below it. The analysis area stays empty until
// build_analysis, and the shrink area gets just its option bar here; _body adds the splitter as
// the second item of that layout.
void DesktopApp::_toolbar() {
  auto* central = column_->parentWidget();

  action_bar_ = new WrapBar(central);
  action_bar_->setObjectName(QStringLiteral("action_bar"));
  action_bar_->add(command_button(action_bar_, run_action_, QStringLiteral("run_shrink"),
                                  QStringLiteral("primary")),
                   6);
  action_bar_->add(command_button(action_bar_, copy_action_, QStringLiteral("copy_result")), 6);
  action_bar_->add(command_button(action_bar_, save_action_, QStringLiteral("save_conditions")), 6);
  action_bar_->add(command_button(action_bar_, load_action_, QStringLiteral("load_conditions")), 6);
  // The 方案 list: choosing one opens it.
  plan_choice_ = tab_combo(action_bar_, QStringLiteral("plan_choice"), QStringLiteral("方案"), 12);
  bar_caption(action_bar_, QStringLiteral("方案"), plan_choice_, 4);
  action_bar_->add(plan_choice_, 6);
  // activated comes from the player's choice and not from setCurrentIndex, so refreshing the list
  // opens nothing. The combo already shows the new choice when this runs: if the player cancels
  // the question about unsaved changes, refresh_plan_choice puts the name of the plan still open
  // back.
  connect(plan_choice_, &QComboBox::activated, this, [this](int index) {
    const QString chosen = index <= 0 ? QString() : plan_choice_->itemText(index);
    if (chosen == plan_name_) return;
    if (!settle_plan_changes()) {
      refresh_plan_choice();
      return;
    }
    if (chosen.isEmpty()) {
      close_plan();
    } else {
      open_plan(chosen);
    }
  });
  refresh_plan_choice();
  // The count the conditions would give, kept up to date while the player edits them.
  // Its accessible name is its text, so a screen reader reads the figure.
  live_count_ =
      live_label(central, QString(), QStringLiteral("live_count"), QStringLiteral("预计注数"));
  auto* command_row = new QWidget(central);
  auto* commands = new QHBoxLayout(command_row);
  commands->setContentsMargins(10, 8, 10, 0);
  commands->setSpacing(12);
  // The two areas of the window, with Ctrl+1 and Ctrl+2. The buttons take no Tab stop: the
  // window's first stop stays 开始缩水.
  auto* area_buttons = new QHBoxLayout();
  area_buttons->setSpacing(0);
  const auto area_button = [&](const QString& text, const QString& name, int area, Qt::Key key) {
    auto* button = new QPushButton(text, command_row);
    button->setObjectName(name);
    button->setAccessibleName(text);
    button->setCheckable(true);
    // Exclusive among siblings: both buttons have command_row as parent, so checking one unchecks
    // the other, and a click on the checked one leaves it checked.
    button->setAutoExclusive(true);
    button->setFocusPolicy(Qt::ClickFocus);
    button->setToolTip(
        QStringLiteral("%1（%2）")
            .arg(text, QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText)));
    connect(button, &QPushButton::clicked, this, [this, area] { show_area(area); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);
    shortcut->setObjectName(name + QStringLiteral("_key"));
    connect(shortcut, &QShortcut::activated, this, [this, area] { show_area(area); });
    area_buttons->addWidget(button);
    return button;
  };
  shrink_button_ = area_button(QStringLiteral("缩水"), QStringLiteral("area_shrink"), 0, Qt::Key_1);
  analysis_button_ =
      area_button(QStringLiteral("开奖分析"), QStringLiteral("area_analysis"), 1, Qt::Key_2);
  shrink_button_->setChecked(true);
  commands->addLayout(area_buttons);
  commands->addWidget(action_bar_);
  commands->addWidget(live_count_, 1);
  column_->addWidget(command_row);

  // The areas below the command row; _body fills them.
  areas_ = new QStackedWidget(central);
  areas_->setObjectName(QStringLiteral("areas"));
  shrink_area_ = new QWidget(areas_);
  shrink_area_->setObjectName(QStringLiteral("shrink_area"));
  auto* shrink_column = bare(new ColumnLayout(shrink_area_));
  option_bar_ = new OptionBar(shrink_area_, clear_mask_action_);
  shrink_column->addWidget(with_margins(shrink_area_, option_bar_, QMargins(10, 6, 10, 6)));
  areas_->addWidget(shrink_area_);
  analysis_area_ = new QWidget(areas_);
  analysis_area_->setObjectName(QStringLiteral("analysis_area"));
  auto* analysis_column = new ColumnLayout(analysis_area_);
  analysis_column->setContentsMargins(10, 6, 10, 6);
  // The same state that show_area(0) gives the hidden area, so the stack does not reserve room for
  // the analysis before it has been shown.
  analysis_area_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  areas_->addWidget(analysis_area_);
  column_->addWidget(areas_, 1);
}

void DesktopApp::_status() {
  // The strip goes below the body; _body inserts itself above it.
  status_strip_ = new QWidget(column_->parentWidget());
  status_strip_->setObjectName(QStringLiteral("status_strip"));
  auto* lines = bare(new QVBoxLayout(status_strip_));

  status_ =
      live_label(status_strip_, kInitialStatus, QStringLiteral("status"), QStringLiteral("状态"));
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A long sentence (an update of both games says two) wraps instead of widening the window.
  status_->setWordWrap(true);
  // Ignored sideways, so the length of the sentence has no say in the window's width; the label
  // takes what the row has left and wraps within it.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // "取消" stands beside the status line while an online update runs.
  cancel_update_ = action_button(status_strip_, QStringLiteral("取消"), [this] {
    // Tests the pointer instead of calling history_tab(), which would build the whole area merely
    // to cancel nothing. The button is shown and hidden by the update_progress handler in
    // build_analysis.
    if (history_tab_ != nullptr) history_tab_->cancel_update();
  });
  cancel_update_->setObjectName(QStringLiteral("cancel_update"));
  cancel_update_->setAccessibleName(QStringLiteral("取消在线更新"));
  cancel_update_->hide();
  auto* status_row = new QWidget(status_strip_);
  auto* status_line = new QHBoxLayout(status_row);
  status_line->setContentsMargins(10, 2, 10, 2);
  status_line->setSpacing(8);
  status_line->addWidget(status_, 1);
  status_line->addWidget(cancel_update_);
  lines->addWidget(status_row);

  auto* notice = caption_label(status_strip_, maker_notice().join(QStringLiteral("　")),
                               QStringLiteral("maker_notice"));
  notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  set_text_color(notice, kHintColor);
  lines->addWidget(with_margins(status_strip_, notice, QMargins(10, 0, 10, 4)));
  column_->addWidget(status_strip_);
}

void DesktopApp::_body() {
  QWidget* central = column_->parentWidget();
  pane_ = new QSplitter(Qt::Horizontal, central);
  pane_->setObjectName(QStringLiteral("pane"));
  pane_->setChildrenCollapsible(false);

  tabs_ = new LazyTabs(pane_, QStringLiteral("notebook"), QStringLiteral("条件"));
  // These three lists run parallel to schema_.pages and are indexed alike. They must have their
  // full size before build_page_tab(0) below writes into them. A null entry in pages_ means the
  // page is not built, and its record, if there is one, is in waiting_records_.
  pages_.assign(schema_.pages.size(), nullptr);
  waiting_records_.assign(schema_.pages.size(), std::nullopt);
  default_records_.assign(schema_.pages.size(), std::nullopt);
  for (std::size_t i = 0; i < schema_.pages.size(); ++i) {
    const QString title = q(schema_.pages[i].title);
    if (i == 0) {
      tabs_->addTab(build_page_tab(i), title);
    } else {
      tabs_->add_later(title, [this, i] { return build_page_tab(i); });
    }
  }
  tabs_->add_later(QStringLiteral("大底处理"), [this] { return _build_base(); });
  tabs_->add_later(QStringLiteral("集合运算"), [this] { return _build_sets(); });
  tabs_->setCurrentIndex(0);
  tabs_->add_tab_list();

  result_pane_ = new ResultPane(pane_);
  connect(result_pane_, &ResultPane::tickets_wanted, this, &DesktopApp::open_tickets);
  pane_->addWidget(tabs_);
  pane_->addWidget(result_pane_);
  // The factors share out width when the window is resized, three parts to two. The first division
  // comes from open_settings_pane.
  pane_->setStretchFactor(0, 3);
  pane_->setStretchFactor(1, 2);
  tabs_->setMinimumWidth(560);
  result_pane_->setMinimumWidth(280);

  shrink_area_->layout()->addWidget(with_margins(shrink_area_, pane_, QMargins(10, 0, 10, 6)));
  // Item 0 is the option bar added by _toolbar, item 1 the splitter: spare height goes to the
  // splitter alone.
  static_cast<QBoxLayout*>(shrink_area_->layout())->setStretch(1, 1);
  // Widgets made after the result pane: the status line's (made before) are in the chain.
  tabs_->remember_following();
  // Left until the event loop has had time to lay the window out, because the split is worked out
  // from the splitter's real width.
  QTimer::singleShot(80, this, &DesktopApp::open_settings_pane);
}

// Builds everything still waiting in one go. Callers that read every page or need the tabs after
// them go through here; once all is built it costs two checks.
void DesktopApp::finish_building() {
  tabs_->finish_building();
  if (history_tab_ == nullptr) build_analysis();
}

// The analysis area is not one of the lazy tabs, so it is asked about separately; both must be
// there before the window counts as complete.
bool DesktopApp::building() const { return tabs_->building() || history_tab_ == nullptr; }

// Shows area 0 (the conditions and the result) or 1 (the draw analysis), building the second on
// its first use. setChecked does not emit clicked, so bringing the button into line when a
// shortcut or other code switches does not call back into this method.
void DesktopApp::show_area(int area) {
  if (area == 1 && history_tab_ == nullptr) build_analysis();
  // The area hidden asks for no room: the window's minimum, and where a narrow or small
  // screen makes the content scroll, follow the area shown.
  for (int i = 0; i < areas_->count(); ++i) {
    const auto policy = i == area ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    areas_->widget(i)->setSizePolicy(policy, policy);
  }
  areas_->setCurrentIndex(area);
  (area == 1 ? analysis_button_ : shrink_button_)->setChecked(true);
}

int DesktopApp::area() const { return areas_->currentIndex(); }

// Builds first, so callers get no null pointers in the list.
const std::vector<PageEditor*>& DesktopApp::pages() {
  finish_building();
  return pages_;
}

// Builds the tab of one page and takes over what was kept for it. The steps are ordered: the
// untouched record is collected first, for reset_conditions to compare with; then a waiting record
// is applied and cleared; and changed is connected last, so that filling the page in does not mark
// the result stale.
QWidget* DesktopApp::build_page_tab(std::size_t index) {
  const engine::SchemaPage& page = schema_.pages[index];
  auto* tab = new QWidget(tabs_);
  tab->setObjectName(q("tab-" + page.id));
  QWidget* content = scrollable(tab);
  auto* frame = new QWidget(content);
  frame->setObjectName(q("frame-" + page.id));
  auto* padding = new QVBoxLayout(frame);
  padding->setContentsMargins(8, 8, 8, 8);
  padding->setSpacing(0);
  if (page.id == "relation") {
    padding->addWidget(relation_entry(frame));
    padding->addSpacing(6);
  }
  auto* editor = new PageEditor(frame, page);
  padding->addWidget(editor);
  stack(content, frame);
  // The page keeps its natural height at the top of a taller view.
  stack_of(content)->addStretch(1);
  pages_[index] = editor;
  try {
    default_records_[index] = editor->collect();
  } catch (...) {
    // Nothing to compare with: opening a 方案 builds this page anew.
  }
  if (std::optional<engine::json>& record = waiting_records_[index]) {
    editor->apply(*record);
    record.reset();
  }
  connect(editor, &PageEditor::changed, this, &DesktopApp::conditions_changed);
  return tab;
}

QString DesktopApp::per_line_text() const { return option_bar_->per_line_text(); }

bool DesktopApp::classify() const { return option_bar_->classify(); }

QWidget* DesktopApp::relation_entry(QWidget* parent) {
  auto* row = new WrapBar(parent);
  row->setObjectName(QStringLiteral("relation_reference"));
  relation_trial_ =
      make_entry(row, QStringLiteral("relation_trial"), QStringLiteral("本期试机号"), 4);
  bar_caption(row, QStringLiteral("本期试机号"), relation_trial_, 4);
  row->add(relation_trial_, 12);
  relation_note_ =
      caption_label(row, QStringLiteral("排列3 没有官方试机号"), QStringLiteral("relation_note"));
  set_text_color(relation_note_, kHintColor);
  row->add(relation_note_);
  relation_note_->hide();
  // The same pending draw as "本期试机号" of 开奖分析: typed here, it is typed there.
  connect(relation_trial_, &QLineEdit::textEdited, this,
          [this](const QString& text) { history_tab()->set_trial_text(text); });
  connect(relation_trial_, &QLineEdit::returnPressed, this,
          [this] { history_tab()->save_trial(); });
  // Put off to the next turn of the event loop, when the page is complete. It does nothing if the
  // analysis area is still missing by then.
  QTimer::singleShot(0, this, [this] { reference_changed(); });
  return row;
}

QWidget* DesktopApp::_build_base() {
  base_tab_ = new BaseTab(tabs_, *this);
  connect(base_tab_, &BaseTab::mask_chosen, this, &DesktopApp::set_mask);
  connect(base_tab_, &BaseTab::status_said, this, &DesktopApp::set_status);
  return base_tab_;
}

QWidget* DesktopApp::_build_sets() {
  sets_tab_ = new SetsTab(tabs_, *this);
  connect(sets_tab_, &SetsTab::mask_chosen, this, &DesktopApp::set_mask);
  return sets_tab_;
}

// Makes the draw analysis. history_tab_ is assigned before open_stored runs, so a handler called
// from there, such as reference_changed, finds the tab instead of returning early or building a
// second one. The stored view state is restored last, onto a tab that already has its draws.
void DesktopApp::build_analysis() {
  history_tab_ = new HistoryTab(analysis_area_, *this);
  connect(history_tab_, &HistoryTab::status_said, this, &DesktopApp::set_status);
  connect(history_tab_, &HistoryTab::backtest_ran, this, &DesktopApp::remember_session);
  connect(history_tab_, &HistoryTab::reference_changed, this, &DesktopApp::reference_changed);
  history_tab_->open_stored();
  connect(history_tab_, &HistoryTab::update_progress, this,
          [this](const QString& sentence) { cancel_update_->setVisible(!sentence.isEmpty()); });
  analysis_area_->layout()->addWidget(history_tab_);
  connect(history_tab_, &HistoryTab::conditions_wanted, this, [this] {
    show_area(0);
    for (std::size_t i = 0; i < schema_.pages.size(); ++i) {
      // chosen_page_ was left by the last choose_condition, so the player lands on the page that
      // choice changed.
      if (schema_.pages[i].id == chosen_page_) tabs_->setCurrentIndex(static_cast<int>(i));
    }
  });
  const engine::json settings = read_window_settings(window_place_path());
  if (const auto kept = settings.find(kAnalysisState); kept != settings.end()) {
    history_tab_->restore_area_state(*kept);
  }
}

HistoryTab* DesktopApp::history_tab() {
  if (history_tab_ == nullptr) build_analysis();
  return history_tab_;
}

// Turns a pick in the analysis area into a condition. It gathers the pages' records, lets the
// engine decide which page takes the values and what its new record is, and puts that record back,
// into the editor or into waiting_records_ if the page is not built. It deliberately does not
// finish building: an unbuilt page without a record is simply left out. Returns the engine's
// sentence about what was done; errors go to the caller.
QString DesktopApp::choose_condition(const std::string& block,
                                     const std::vector<std::string>& values, bool keep) {
  engine::StatChoice choice{block, values, keep, engine::json::array()};
  // A page whose entries do not read (a bad 容错) is left out, and stops the choice only
  // when the choice is for that page.
  std::vector<std::string> unread;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i] == nullptr) {
      if (waiting_records_[i]) choice.pages.push_back(*waiting_records_[i]);
      continue;
    }
    try {
      choice.pages.push_back(pages_[i]->collect());
    } catch (const engine::EngineError&) {
      unread.push_back(schema_.pages[i].id);
    }
  }
  const engine::ChosenCondition chosen = engine::choose_condition(choice);
  chosen_page_ = chosen.page;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (schema_.pages[i].id != chosen.page) continue;
    if (pages_[i] == nullptr) {
      waiting_records_[i] = chosen.record;
      // Without an editor there is no changed signal, so the stale mark and the recount are asked
      // for by hand.
      conditions_changed();
    } else {
      if (std::find(unread.begin(), unread.end(), chosen.page) != unread.end()) {
        // Says what is wrong with the page.
        pages_[i]->collect();
      }
      pages_[i]->apply(chosen.record);
    }
  }
  return QString::fromStdString(chosen.said);
}

// The largest of three widths: the tabs' minimum of 560, 64 % of the whole, and the width that
// shows every tab title, the last capped so that 420 stay for the result. With 1200 px and titles
// of 900 these are 560, 768 and 780, so 780; with 800 px they are 560, 512 and 380, so 560.
int DesktopApp::divider_position(int width, int tabs) {
  return std::max({560, width * 64 / 100, std::min(tabs, width - 420)});
}

int DesktopApp::divider_position() const {
  return divider_position(pane_->width(), tabs_->all_tabs_width());
}

// Sets the first division of the splitter. A width under 200 means there is no useful layout yet,
// and the sizes are left alone.
void DesktopApp::open_settings_pane() {
  const int width = pane_->width();
  if (width < 200) return;
  // A divider saved at the last close wins, as long as both panes keep their minimum.
  const int left =
      saved_divider_ > 0
          ? std::clamp(saved_divider_, 560, std::max(560, width - 280 - pane_->handleWidth()))
          : divider_position();
  pane_->setSizes({left, std::max(0, width - left - pane_->handleWidth())});
}

// Runs in the constructor, before the delayed open_settings_pane, which reads saved_divider_.
// Without a saved place the divider keeps its default and is computed instead.
void DesktopApp::restore_window_place() {
  const std::optional<WindowPlace> saved = read_window_place(window_place_path());
  if (!saved) return;
  saved_divider_ = saved->divider;
  put_back(this, *saved, main_window_minimum());
}

void DesktopApp::save_window_place() const {
  WindowPlace place = place_of(this);
  place.divider = pane_->sizes().value(0, 0);
  qingshu::save_window_place(place);
}

// The plan question comes first, and a cancelled question or a failed save keeps the window open
// with nothing else written. If the analysis area was never built, its stored state is left as it
// is rather than replaced with an empty one.
void DesktopApp::closeEvent(QCloseEvent* event) {
  if (!settle_plan_changes()) {
    event->ignore();
    return;
  }
  save_window_place();
  if (history_tab_ != nullptr) {
    update_window_settings([state = history_tab_->area_state()](engine::json& settings) {
      settings[kAnalysisState] = state;
    });
  }
  remember_session();
  QMainWindow::closeEvent(event);
}

void DesktopApp::refresh_title() {
  if (plan_name_.isEmpty()) {
    setWindowTitle(APP_NAME);
    return;
  }
  setWindowTitle(QStringLiteral("%1 - %2%3")
                     .arg(APP_NAME, plan_name_, plan_changed_ ? QStringLiteral(" *") : QString()));
}

void DesktopApp::set_status(const QString& text) { status_->setText(text); }

// The full request as the editors stand now: the options, the mask and one record a page. It
// builds the waiting pages first, since their records count too, and throws if an entry does not
// read. The reference draw is not part of it, which keeps it out of saved files, sessions and plan
// comparisons.
engine::json DesktopApp::collect_shrink() {
  finish_building();
  engine::json payload = option_bar_->collect();
  payload["mask"] = mask_;
  engine::json pages = engine::json::array();
  for (const PageEditor* page : pages_) pages.push_back(page->collect());
  payload["pages"] = std::move(pages);
  return payload;
}

// What conditions relating to the previous draw are measured against: the stored draws and the
// pending trial number, or an empty history while the analysis area does not exist.
engine::json DesktopApp::reference() {
  if (history_tab_ == nullptr) return engine::next_reference({}, {});
  return engine::next_reference(history_tab_->draws(), history_tab_->trial_text().toStdString());
}

// Evaluates against the reference of the coming draw. When the result carries a verification of a
// prize number found in the history, that number belongs to an earlier draw with a reference of
// its own; if the two differ, the request is evaluated again with the earlier one, and just the
// verify part is taken over. The numbers and counts remain those of the first run. The request is
// a copy, so the caller's stays without a reference.
engine::ShrinkResult DesktopApp::evaluate_with_reference(engine::json request) {
  request["reference"] = reference();
  engine::ShrinkResult result = engine::evaluate(request);
  if (!result.verify || history_tab_ == nullptr) return result;
  const std::optional<engine::json> own =
      engine::drawn_reference(history_tab_->draws(), engine::read_text(request, "prize"));
  if (own && *own != request["reference"]) {
    request["reference"] = *own;
    request["show_notes"] = false;
    // A draw from before 试机号 were kept cannot be checked against one.
    result.verify = engine::evaluate(request, engine::MissingReference::pass_over).verify;
  }
  return result;
}

void DesktopApp::reference_changed() {
  if (history_tab_ == nullptr) return;
  const QString trial = history_tab_->trial_text();
  option_bar_->show_reference(
      q(engine::reference_sentence(history_tab_->draws(), trial.toStdString())));
  if (relation_trial_ != nullptr) {
    // Writing the same text again would move the cursor to the end while the player is typing in
    // the middle, so an equal text is left alone.
    if (relation_trial_->text() != trial) relation_trial_->setText(trial);
    relation_note_->setVisible(history_tab_->game() == Game::pl3);
  }
  conditions_changed();
}

// The request is kept outside the try so that the very conditions evaluated go into the session
// file. On failure the previous result and the previous session stay as they were, and the entry
// at fault is brought into view before the message appears.
void DesktopApp::run_shrink() {
  engine::json request;
  engine::ShrinkResult result;
  try {
    request = collect_shrink();
    result = evaluate_with_reference(request);
  } catch (const std::exception& failure) {
    show_failed_entry(failure);
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  } catch (...) {
    Dialogs::error(this, QStringLiteral("缩水失败：出现了未知错误。"));
    return;
  }

  result_pane_->show(result, engine::read_text(request, "mode") == "group", plan_name());
  show_area(0);
  write_session(request);
}

void DesktopApp::copy_result() {
  QGuiApplication::clipboard()->setText(result_pane_->result_text());
  set_status(QStringLiteral("结果已复制。"));
}

void DesktopApp::export_result() {
  if (!result_pane_->has_result()) {
    Dialogs::error(this, QStringLiteral("还没有缩水结果，请先点「开始缩水」。"));
    return;
  }
  const QString path = Dialogs::save_file(
      this, QStringLiteral("导出结果"), QStringLiteral("缩水结果.txt"),
      QStringLiteral("文本 (*.txt)"), QStringLiteral("txt"), QStringLiteral("export"));
  if (path.isEmpty()) return;
  // Notepad before Windows 10 shows LF-only text as one line.
  const std::string text = platform_line_ends(result_pane_->result_text().toStdString());
  QString error;
  if (!write_file_atomic(path, text, &error)) {
    Dialogs::error(this, QStringLiteral("无法导出结果：") + error);
    return;
  }
  set_status(QStringLiteral("结果已导出。"));
}

void DesktopApp::open_tickets() {
  if (result_pane_->numbers().empty()) return;
  HistoryTab* history = history_tab();
  TicketSource source;
  source.numbers = result_pane_->numbers();
  source.group_forms = result_pane_->group_forms();
  source.game = game_key(history->game());
  // The draw whose 试机号 is in, else the one after the newest.
  const std::optional<engine::PendingDraw>& pending = history->pending();
  source.period = q(pending ? pending->period : engine::next_period(history->draws()));
  source.plan = result_pane_->source();
  auto* dialog = new TicketDialog(this, std::move(source));
  connect(dialog, &TicketDialog::recorded, this, [this](const QString& sentence) {
    set_status(sentence);
    history_tab()->bets_changed();
  });
  // Not modal: the result and the pages stay at hand while the tickets are worked out.
  dialog->show();
}

// Works for an EntryError that still has its widget; for other exceptions it changes nothing and
// the caller's message has to do. The tab must be switched before scrolling and focusing, since a
// widget on a hidden page can neither be seen nor take the focus.
void DesktopApp::show_failed_entry(const std::exception& failure) {
  const auto* entry_error = dynamic_cast<const EntryError*>(&failure);
  QWidget* entry = entry_error != nullptr ? entry_error->entry() : nullptr;
  if (entry == nullptr) return;
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->widget(i)->isAncestorOf(entry)) {
      show_area(0);
      tabs_->setCurrentIndex(i);
      break;
    }
  }
  // Scroll areas can be nested, as the window's content is itself inside one, so each QScrollArea
  // on the way up has to bring the entry into view.
  for (QWidget* up = entry->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(entry);
  }
  entry->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(entry)) edit->selectAll();
}

// Restricts the shrink to the given numbers; an empty list takes the restriction off and clears
// its caption. The mask is not an editor with a changed signal, so the recount is started here.
void DesktopApp::set_mask(const std::vector<std::string>& numbers, const QString& source) {
  mask_ = numbers;
  option_bar_->show_mask(mask_.empty() ? QString()
                                       : QStringLiteral("%1 %2 注已挂到缩水")
                                             .arg(source)
                                             .arg(static_cast<qulonglong>(mask_.size())));
  conditions_changed();
}

void DesktopApp::clear_mask() { set_mask({}, QString()); }

void DesktopApp::save_conditions() {
  const QString path = Dialogs::save_file(
      this, QStringLiteral("保存条件"), QStringLiteral("青枢号匣条件.json"),
      QStringLiteral("JSON (*.json)"), QStringLiteral("json"), QStringLiteral("conditions"));
  if (path.isEmpty()) return;
  QString error;
  try {
    // Collected only now: a bad entry must leave the chosen file untouched.
    const engine::json payload = collect_shrink();
    write_file_atomic(path, conditions_file_text(payload, kPlatformCrLf), &error);
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
    show_failed_entry(failure);
  }
  // A bad entry and a failed write both leave their reason in error, so one test covers the two.
  if (!error.isEmpty()) {
    Dialogs::error(this, QStringLiteral("无法保存条件：") + error);
    return;
  }
  set_status(QStringLiteral("条件已保存。"));
}

// Applies a file on top of the present conditions: pages without a record in it keep theirs,
// unlike open_plan, which resets first. The open plan stays open, and the next live count marks it
// as changed if the conditions now differ.
void DesktopApp::load_conditions() {
  const QString path = Dialogs::open_file(this, QStringLiteral("载入条件"),
                                          QStringLiteral("JSON (*.json);;所有文件 (*.*)"),
                                          QStringLiteral("conditions"));
  if (path.isEmpty()) return;
  try {
    apply_payload(read_conditions_file(path));
  } catch (const std::exception& failure) {
    Dialogs::error(this, QStringLiteral("无法读取条件：") + QString::fromUtf8(failure.what()));
    return;
  }
  set_status(QStringLiteral("条件已载入。"));
}

// Called when the window closes and after a backtest. Conditions that do not collect or evaluate
// are dropped without a message, and the session file keeps its last usable content.
void DesktopApp::remember_session() {
  engine::json request;
  try {
    request = collect_shrink();
    // Only a request the shrink accepts may stand for the last good session. The session
    // carries no reference, so a 关系设定 condition without one does not stop it.
    engine::evaluate(request, engine::MissingReference::pass_over);
  } catch (...) {
    return;
  }
  write_session(request);
}

void DesktopApp::load_session() {
  if (const std::optional<engine::json> shrink = read_session_file(session_path())) {
    apply_payload(*shrink);
  }
}

// Puts a saved request into the editors. An empty payload or one that is not an object changes
// nothing, and a page with no record in it keeps its entries. set_mask comes last and always ends
// in conditions_changed, so even a payload whose records all went to waiting pages leads to a
// recount.
void DesktopApp::apply_payload(const engine::json& payload) {
  if (!payload.is_object() || payload.empty()) return;
  option_bar_->apply(payload);

  // A page given twice takes its last record, as a reader going down the file would. A
  // page not built yet takes its record when it is built.
  const engine::json& saved = engine::read_list(payload, "pages");
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const engine::json* record = nullptr;
    for (const engine::json& page : saved) {
      const engine::json* id = engine::field(page, "id");
      if (id != nullptr && id->is_string() &&
          id->get_ref<const std::string&>() == schema_.pages[i].id) {
        record = &page;
      }
    }
    if (record == nullptr || record->empty()) continue;
    if (pages_[i] != nullptr) {
      pages_[i]->apply(*record);
    } else {
      waiting_records_[i] = *record;
    }
  }

  std::vector<std::string> mask;
  for (const engine::json& number : engine::read_list(payload, "mask")) {
    mask.push_back(engine::value_text(number));
  }
  set_mask(mask, QStringLiteral("已载入"));
}

// Brings every condition back to its first state, so that a plan opened next is not mixed with
// what was there. Waiting records are dropped as well. A page is compared by its collected record
// with the one taken when it was built; a page that cannot be collected now, or could not be then,
// counts as changed and is rebuilt.
void DesktopApp::reset_conditions() {
  option_bar_->apply(engine::json::object());
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    waiting_records_[i].reset();
    if (pages_[i] == nullptr) continue;
    // A page as built is left alone; any other gets a new editor, so that nothing of the
    // conditions before stays (a row list keeps rows that a record without rows leaves).
    bool as_built = false;
    try {
      as_built = default_records_[i] && pages_[i]->collect() == *default_records_[i];
    } catch (...) {
    }
    if (!as_built) rebuild_page(i);
  }
  set_mask({}, QString());
}

// Replaces one page's editor with a fresh one in the same place of the layout and of the Tab
// order. The default record need not be taken again, because the new editor is made from the same
// schema page.
void DesktopApp::rebuild_page(std::size_t index) {
  PageEditor* old = pages_[index];
  const auto tab_stop = [](const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
  };
  // The last widget Tab reaches before the page: a new editor joins the window's focus
  // chain at its end, and its widgets are put back after that one.
  QPointer<QWidget> before;
  for (QWidget* widget = old->previousInFocusChain(); widget != this;
       widget = widget->previousInFocusChain()) {
    if (tab_stop(widget) && !old->isAncestorOf(widget)) {
      before = widget;
      break;
    }
  }
  QWidget* frame = old->parentWidget();
  auto* editor = new PageEditor(frame, schema_.pages[index]);
  // replaceWidget hands the old layout item over to the caller, hence the delete; the old editor
  // itself is not deleted by this and is disposed of below.
  delete frame->layout()->replaceWidget(old, editor);
  old->hide();
  old->setParent(nullptr);
  // Destroyed later and not here, so that calls or events still under way in the old editor can
  // finish.
  old->deleteLater();
  pages_[index] = editor;
  connect(editor, &PageEditor::changed, this, &DesktopApp::conditions_changed);
  editor->show();
  if (before.isNull()) return;
  std::vector<QWidget*> stops;
  // The stops are gathered first and linked afterwards, because setTabOrder rewrites the chain
  // this loop is walking along.
  for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
    if (tab_stop(widget) && editor->isAncestorOf(widget)) stops.push_back(widget);
  }
  QWidget* previous = before;
  for (QWidget* widget : stops) {
    QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// Reads the file before touching anything, so a plan that does not read leaves the present
// conditions in place, and the list goes back to the plan really open. After that the order
// counts: reset, apply, then adopt, whose snapshot is taken from the editors as they now stand.
bool DesktopApp::open_plan(const QString& name) {
  engine::json payload;
  try {
    payload = read_conditions_file(plan_path(name));
  } catch (const std::exception& failure) {
    Dialogs::error(
        this, QStringLiteral("无法打开方案“%1”：%2").arg(name, QString::fromUtf8(failure.what())));
    refresh_plan_choice();
    return false;
  }
  reset_conditions();
  apply_payload(payload);
  adopt_plan(name);
  conditions_changed();
  set_status(QStringLiteral("已打开方案“%1”。").arg(name));
  return true;
}

// Lets go of the plan's name and snapshot; the conditions themselves remain in the editors.
void DesktopApp::close_plan() {
  plan_name_.clear();
  plan_saved_.reset();
  plan_changed_ = false;
  remember_plan();
  refresh_plan_choice();
  refresh_title();
}

// Makes the named plan the open one, with the present conditions as its saved state. The snapshot
// is collected from the editors and not taken from the file, so both sides of later comparisons
// have the same form. If it cannot be taken here, note_plan_state uses the first conditions that
// do collect.
void DesktopApp::adopt_plan(const QString& name) {
  plan_name_ = name;
  plan_changed_ = false;
  plan_saved_.reset();
  // While pages wait to be built, the next live count takes the conditions as they stand.
  if (!building()) {
    try {
      plan_saved_ = collect_shrink();
    } catch (...) {
    }
  }
  remember_plan();
  refresh_plan_choice();
  refresh_title();
}

// Follows a plan that was renamed, or deleted when the new name is empty. A result keeps the old
// name after a deletion, as there is nothing to rename it to. The snapshot stays valid through a
// rename because the conditions are the same.
void DesktopApp::plan_moved(const QString& from, const QString& to) {
  if (!to.isEmpty()) result_pane_->rename_source(from, to);
  if (from == plan_name_) {
    if (to.isEmpty()) {
      close_plan();
      return;
    }
    plan_name_ = to;
    remember_plan();
    refresh_title();
  }
  refresh_plan_choice();
}

// Collects afresh instead of trusting plan_changed_, which can lag behind the last edit by the
// live count's delay.
bool DesktopApp::plan_has_changes() {
  if (plan_name_.isEmpty()) return false;
  std::optional<engine::json> collected;
  try {
    collected = collect_shrink();
  } catch (...) {
  }
  note_plan_state(collected);
  return plan_changed_;
}

// Compares the conditions with the snapshot and updates the title just when the answer flips. With
// snapshot A, an edit to B adds the star and an edit back to A removes it. Conditions that do not
// collect count as changed; without a snapshot, the first ones that do collect become it.
void DesktopApp::note_plan_state(const std::optional<engine::json>& collected) {
  if (plan_name_.isEmpty()) return;
  if (!plan_saved_) {
    if (!collected) return;
    plan_saved_ = collected;
  }
  const bool changed = !collected || *collected != *plan_saved_;
  if (changed == plan_changed_) return;
  plan_changed_ = changed;
  refresh_title();
}

// Returns whether the caller may go on to close the window or switch plans. Choice 0 saves and
// goes on only if that worked, 1 goes on without saving, and anything else stops.
bool DesktopApp::settle_plan_changes() {
  if (!plan_has_changes()) return true;
  const int choice = Dialogs::choose(
      this, QStringLiteral("方案“%1”有未保存的修改。要保存吗？").arg(plan_name_),
      {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}, 2);
  if (choice == 0) return save_plan();
  return choice == 1;
}

bool DesktopApp::save_plan() {
  if (plan_name_.isEmpty()) return save_plan_as(this);
  QString error;
  try {
    const engine::json payload = collect_shrink();
    // The qualified name is needed: inside the class, save_plan alone would mean this method. The
    // payload written is also the new snapshot, so file and comparison rest on the same
    // collection.
    if (qingshu::save_plan(plan_name_, payload, &error)) {
      plan_saved_ = payload;
      plan_changed_ = false;
      refresh_title();
      set_status(QStringLiteral("方案“%1”已保存。").arg(plan_name_));
      return true;
    }
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
    show_failed_entry(failure);
  }
  Dialogs::error(this, QStringLiteral("无法保存方案：") + error);
  return false;
}

// Saves the conditions under a name asked from the player and makes that plan the open one. They
// are collected once, before the question, so every attempt at a name saves the same payload. A
// fresh plan starts with an empty name; otherwise a free name derived from the open plan is
// proposed, and a refused name is offered again for correction. False when the player cancels or
// something fails.
bool DesktopApp::save_plan_as(QWidget* parent, bool fresh) {
  engine::json payload;
  try {
    // A bad entry is named before any name is asked.
    payload = collect_shrink();
  } catch (const std::exception& failure) {
    show_failed_entry(failure);
    Dialogs::error(parent, QStringLiteral("无法保存方案：") + QString::fromUtf8(failure.what()));
    return false;
  }
  QString proposed = fresh || plan_name_.isEmpty() ? QString() : free_plan_name(plan_name_);
  for (;;) {
    const std::optional<QStringList> fields = Dialogs::edit_fields(
        parent, QStringLiteral("保存方案"), QStringLiteral("把现在的条件存为方案，方案的名字："),
        {QStringLiteral("方案名")}, {proposed});
    if (!fields || fields->isEmpty()) return false;
    const QString name = fields->first().trimmed();
    if (const QString problem = plan_name_problem(name); !problem.isEmpty()) {
      Dialogs::error(parent, problem);
      // In answer mode a refused name ends the question, as a test gives one answer.
      if (Dialogs::answer_mode()) return false;
      proposed = name;
      continue;
    }
    QString error;
    if (!qingshu::save_plan(name, payload, &error)) {
      Dialogs::error(parent, QStringLiteral("无法保存方案：") + error);
      return false;
    }
    // A result of the conditions just saved is the new 方案's.
    if (!result_pane_->stale()) result_pane_->rename_source(plan_name_, name);
    adopt_plan(name);
    set_status(QStringLiteral("方案“%1”已保存。").arg(name));
    return true;
  }
}

void DesktopApp::remember_plan() const {
  update_window_settings([name = plan_name_.toStdString()](engine::json& settings) {
    if (name.empty()) {
      settings.erase(std::string(kPlanKey));
    } else {
      settings[kPlanKey] = name;
    }
  });
}

// Fills the list again from the stored plans and selects the open one. If its name is not among
// them, findText gives -1, which becomes 0, the entry for no plan.
void DesktopApp::refresh_plan_choice() {
  if (plan_choice_ == nullptr) return;
  const QSignalBlocker quiet(plan_choice_);
  plan_choice_->clear();
  plan_choice_->addItem(kNoPlan);
  for (const PlanEntry& plan : list_plans()) plan_choice_->addItem(plan.name);
  const int open = plan_name_.isEmpty() ? 0 : plan_choice_->findText(plan_name_);
  plan_choice_->setCurrentIndex(std::max(open, 0));
  plan_choice_->setToolTip(plan_choice_->currentText());
}

void DesktopApp::manage_plans() {
  PlanDialog dialog(*this);
  dialog.exec();
  refresh_plan_choice();
}

void DesktopApp::merge_plans() {
  if (list_plans().size() < 2) {
    Dialogs::error(this, QStringLiteral("合并要两个或更多方案。请先在“管理方案…”里保存方案。"));
    return;
  }
  MergeDialog dialog(*this);
  dialog.exec();
}

// Shows the numbers of a merge as if they were a shrink result. They are already final, so they
// are formatted with the option bar's line length and grouping but not evaluated, and no session
// is written. The result fields the pane displays are therefore filled in by hand, with a single
// note naming the source and its bounds.
void DesktopApp::show_merged(const engine::MergeResult& merged, const QString& source,
                             const QString& bounds) {
  engine::ShrinkResult result;
  try {
    const long long per_line =
        read_entry_number(option_bar_->per_line_text(), 20, QStringLiteral("每行"));
    engine::Formatted formatted =
        engine::format_numbers(merged.numbers, engine::Form::direct, per_line, classify());
    result.text = std::move(formatted.text);
    result.groups = std::move(formatted.groups);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  }
  result.count = static_cast<long long>(merged.numbers.size());
  result.direct_count = result.count;
  result.numbers = merged.numbers;
  result.notes.push_back({(source + QStringLiteral("，") + bounds).toStdString(), false,
                          static_cast<int>(result.count)});
  result_pane_->show(result, false, source);
  show_area(0);
  set_status(QStringLiteral("合并结果 %1 注已放入结果。").arg(result.count));
}

// base_tab_ is null until its tab is built, so the building is finished before it is used. The
// numbers go over as one text separated by spaces.
void DesktopApp::add_base_pool(const std::vector<std::string>& numbers, const QString& name) {
  finish_building();
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(numbers.size()));
  for (const std::string& number : numbers) texts.append(q(number));
  base_tab_->add_base_pool(texts.join(QLatin1Char(' ')), name, false);
  show_area(0);
  tabs_->setCurrentWidget(base_tab_);
  set_status(QStringLiteral("%1 %2 注已存为大底。").arg(name).arg(numbers.size()));
}

}  // namespace qingshu
