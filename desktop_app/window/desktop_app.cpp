#include "window/desktop_app.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <engine/error.h>
#include <engine/evaluate.h>

#include "base/app_info.h"
#include "base/data_paths.h"
#include "editors/block_editor.h"
#include "editors/page_editor.h"
#include "editors/stat_choice.h"
#include "files/conditions_file.h"
#include "files/window_place.h"
#include "help/help.h"
#include "tabs/base_tab.h"
#include "tabs/history_tab.h"
#include "tabs/sets_tab.h"
#include "widgets/dialogs.h"
#include "widgets/edit_watch.h"
#include "widgets/entry_number.h"
#include "widgets/layout.h"
#include "widgets/wheel_guard.h"
#include "widgets/wrap_bar.h"
#include "widgets/wrap_label.h"
#include "window/startup.h"

namespace qingshu {

namespace {

const QString kInitialStatus = QStringLiteral("福彩 3D / 排列 3 缩水。条件在本机计算。");
const QString kOutputHint =
    QStringLiteral("设置条件后点「开始缩水」。全选的和值、形态不会过滤号码。");
const QString kNotCounted = QStringLiteral("号码数：尚未计算");
// The window.json key of the result view's "按行显示（不换行）".
constexpr const char* kRowsSetting = "result_rows_unwrapped";
// The live count counts at most this often (ms), with the edits made meanwhile.
constexpr int kLiveCountDelay = 150;

QString q(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* entry(QWidget* parent, const QString& name, const QString& caption, const QString& text,
                 int chars) {
  QLineEdit* edit = make_entry(parent, name, caption, chars);
  edit->setText(text);
  return edit;
}

QLabel* caption_label(QWidget* parent, const QString& text, const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setAccessibleName(text);
  return label;
}

// A label whose text changes: a screen reader reads that text as its name, so it gets
// no fixed name of its own, only a description of what it reports.
QLabel* live_label(QWidget* parent, const QString& text, const QString& name,
                   const QString& description) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAccessibleDescription(description);
  return label;
}

// Padding around a single child: the Qt form of a frame with inner margins.
QWidget* padded(QWidget* parent, QWidget* child, int left, int top, int right, int bottom) {
  auto* frame = new QWidget(parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(left, top, right, bottom);
  layout->setSpacing(0);
  child->setParent(frame);
  layout->addWidget(child);
  return frame;
}

QPlainTextEdit* text_area(QWidget* parent, const QString& name, const QString& caption,
                          const QFont& font) {
  auto* area = new QPlainTextEdit(parent);
  area->setObjectName(name);
  area->setAccessibleName(caption);
  area->setFont(font);
  area->setTabChangesFocus(true);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  area->setWordWrapMode(QTextOption::WordWrap);
  return area;
}

// The window's column of parts. Around it is a scroll area, which would take the wrap
// bars' preferred height for a minimum and scroll long before anything is squeezed;
// the column therefore reports only its plain minimum size outward.
class ColumnLayout : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

DesktopApp::DesktopApp(QMainWindow* root) : QObject(root), root_(root), schema_(engine::schema()) {
  setObjectName(QStringLiteral("desktop_app"));
  Dialogs::set_folder_memory(remembered_folder, remember_folder);
  // On a screen too small for the window's minimum (a small or highly scaled display)
  // the content scrolls inside the window; elsewhere no scroll bar shows.
  auto* scroller = new QScrollArea(root_);
  scroller->setObjectName(QStringLiteral("central_scroll"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  // Only a frame around the window's content: the focus starts on 开始缩水 as before.
  scroller->setFocusPolicy(Qt::NoFocus);
  auto* central = new QWidget(scroller);
  central->setObjectName(QStringLiteral("central"));
  column_ = new ColumnLayout(central);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  scroller->setWidget(central);
  root_->setCentralWidget(scroller);

  _style();
  _menu();
  _toolbar();
  _status();
  _body();
  refresh_title();
  restore_window_place();
  root_->installEventFilter(this);
  load_session();

  live_timer_ = new QTimer(this);
  live_timer_->setSingleShot(true);
  live_timer_->setInterval(kLiveCountDelay);
  connect(live_timer_, &QTimer::timeout, this, &DesktopApp::update_live_count);
  const auto changed = [this] { conditions_changed(); };
  for (PageEditor* page : pages_) connect(page, &PageEditor::changed, this, changed);
  watch_edits(option_bar_, this, changed);
  live_timer_->start();
}

void DesktopApp::conditions_changed() {
  if (has_result_ && !result_stale_) {
    result_stale_ = true;
    count_label_->setText(count_label_->text() + QStringLiteral("（条件已改动，按 F5 重新缩水）"));
    // The cost belongs to the shown result; the note takes its place and the whole width.
    cost_label_->hide();
    count_row_->setStretchFactor(count_label_, 1);
  }
  // At most one count per interval, however fast the player types.
  if (!live_timer_->isActive()) live_timer_->start();
}

void DesktopApp::update_live_count() {
  try {
    engine::json request = collect_shrink();
    request["show_notes"] = false;
    const engine::ShrinkResult result = engine::evaluate(request);
    live_count_->setText(
        QStringLiteral("预计 %1 注（%2 元）").arg(result.count).arg(result.count * 2));
  } catch (const std::exception& failure) {
    live_count_->setText(QStringLiteral("条件有误：") + QString::fromUtf8(failure.what()));
  } catch (...) {
    live_count_->setText(QStringLiteral("条件有误：出现了未知错误。"));
  }
}

void DesktopApp::_style() {
  if (QStyleFactory::keys().contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive)) {
    QApplication::setStyle(QStringLiteral("windowsvista"));
  }
  const QFont menu_font = QApplication::font(root_->menuBar());
  QApplication::setFont(app_font());
  // Class fonts reach the box captions only; what a box holds keeps FONT.
  QApplication::setFont(app_font_bold(), "QGroupBox");
  root_->menuBar()->setFont(menu_font);
  qApp->installEventFilter(new WheelGuard(this));
}

void DesktopApp::_menu() {
  QMenuBar* bar = root_->menuBar();
  QMenu* file = bar->addMenu(QStringLiteral("文件"));
  file->setObjectName(QStringLiteral("menu_file"));
  QAction* save = file->addAction(QStringLiteral("保存条件"), this, [this] { save_conditions(); });
  save->setObjectName(QStringLiteral("action_save"));
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* load = file->addAction(QStringLiteral("载入条件"), this, [this] { load_conditions(); });
  load->setObjectName(QStringLiteral("action_load"));
  load->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  QAction* export_action =
      file->addAction(QStringLiteral("导出结果…"), this, [this] { export_result(); });
  export_action->setObjectName(QStringLiteral("action_export"));
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("退出"), root_, &QWidget::close);
  quit->setObjectName(QStringLiteral("action_quit"));

  QMenu* help = bar->addMenu(QStringLiteral("帮助"));
  help->setObjectName(QStringLiteral("menu_help"));
  QAction* manual =
      help->addAction(QStringLiteral("使用说明"), this, [this] { open_help(root_, help_window_); });
  manual->setObjectName(QStringLiteral("action_help"));
  // F1, as Windows programs open their help; a key of its own beside the menu's.
  auto* help_key = new QShortcut(QKeySequence(Qt::Key_F1), root_);
  help_key->setObjectName(QStringLiteral("open_help_key"));
  connect(help_key, &QShortcut::activated, manual, &QAction::trigger);
  QAction* about = help->addAction(QStringLiteral("关于"), this, [this] { show_about(root_); });
  about->setObjectName(QStringLiteral("action_about"));

  // The menu titles keep their words; Alt and the initial of the English name open them.
  const auto opens = [this, bar](QMenu* menu, Qt::Key key, const QString& name) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), root_);
    shortcut->setObjectName(name);
    connect(shortcut, &QShortcut::activated, this,
            [bar, menu] { bar->setActiveAction(menu->menuAction()); });
  };
  opens(file, Qt::Key_F, QStringLiteral("open_menu_file"));
  opens(help, Qt::Key_H, QStringLiteral("open_menu_help"));

  // Keys for the action bar's buttons, active wherever the focus is in the main window.
  QAction* run = new QAction(QStringLiteral("开始缩水"), root_);
  run->setObjectName(QStringLiteral("action_run_shrink"));
  run->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                     QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  connect(run, &QAction::triggered, this, [this] { run_shrink(); });
  root_->addAction(run);
  QAction* copy = new QAction(QStringLiteral("复制结果"), root_);
  copy->setObjectName(QStringLiteral("action_copy_result"));
  copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(copy, &QAction::triggered, this, [this] { copy_result(); });
  root_->addAction(copy);
}

void DesktopApp::_toolbar() {
  auto* central = column_->parentWidget();

  action_bar_ = new WrapBar(central);
  action_bar_->setObjectName(QStringLiteral("action_bar"));
  auto* run = action_button(
      action_bar_, QStringLiteral("开始缩水"), [this] { run_shrink(); }, QStringLiteral("primary"));
  run->setObjectName(QStringLiteral("run_shrink"));
  auto* copy = action_button(action_bar_, QStringLiteral("复制结果"), [this] { copy_result(); });
  copy->setObjectName(QStringLiteral("copy_result"));
  auto* save =
      action_button(action_bar_, QStringLiteral("保存条件"), [this] { save_conditions(); });
  save->setObjectName(QStringLiteral("save_conditions"));
  auto* load =
      action_button(action_bar_, QStringLiteral("载入条件"), [this] { load_conditions(); });
  load->setObjectName(QStringLiteral("load_conditions"));
  // The count the conditions would give, kept up to date while the player edits them.
  // Its accessible name is its text, so a screen reader reads the figure.
  live_count_ = new QLabel(central);
  live_count_->setObjectName(QStringLiteral("live_count"));
  live_count_->setAccessibleDescription(QStringLiteral("预计注数"));
  for (QWidget* item : {static_cast<QWidget*>(run), static_cast<QWidget*>(copy),
                        static_cast<QWidget*>(save), static_cast<QWidget*>(load)}) {
    action_bar_->add(item, 6);
  }
  auto* command_row = new QWidget(central);
  auto* commands = new QHBoxLayout(command_row);
  commands->setContentsMargins(10, 8, 10, 0);
  commands->setSpacing(12);
  commands->addWidget(action_bar_);
  commands->addWidget(live_count_, 1);
  column_->addWidget(command_row);

  option_bar_ = new WrapBar(central);
  option_bar_->setObjectName(QStringLiteral("option_bar"));
  WrapBar* bar = option_bar_;
  const QString tolerance = QStringLiteral("总容错");
  bar->add(caption_label(bar, tolerance), 2);
  global_min_ = entry(bar, QStringLiteral("global_min"), tolerance, QStringLiteral("0"), 4);
  bar->add(global_min_, 2);
  bar->add(caption_label(bar, QStringLiteral("–")), 2);
  global_max_ = entry(bar, QStringLiteral("global_max"), tolerance, QStringLiteral("0"), 4);
  bar->add(global_max_, 8);

  mode_direct_ = new QRadioButton(QStringLiteral("直选"), bar);
  mode_direct_->setObjectName(QStringLiteral("mode_direct"));
  mode_direct_->setAccessibleName(QStringLiteral("直选"));
  mode_direct_->setChecked(true);
  mode_group_button_ = new QRadioButton(QStringLiteral("组选"), bar);
  mode_group_button_->setObjectName(QStringLiteral("mode_group"));
  mode_group_button_->setAccessibleName(QStringLiteral("组选"));
  mode_group_ = new QButtonGroup(this);
  mode_group_->addButton(mode_direct_);
  mode_group_->addButton(mode_group_button_);
  bar->add(mode_direct_, 6);
  bar->add(mode_group_button_, 8);

  const QString per_line = QStringLiteral("每行");
  bar->add(caption_label(bar, per_line), 2);
  per_line_ = entry(bar, QStringLiteral("per_line"), per_line, QStringLiteral("20"), 5);
  bar->add(per_line_, 2);
  bar->add(caption_label(bar, QStringLiteral("个")), 8);

  classify_ = new QCheckBox(QStringLiteral("按豹子 / 组三 / 组六分类"), bar);
  classify_->setObjectName(QStringLiteral("classify"));
  classify_->setAccessibleName(classify_->text());
  bar->add(classify_, 6);
  show_notes_ = new QCheckBox(QStringLiteral("显示各条件注数"), bar);
  show_notes_->setObjectName(QStringLiteral("show_notes"));
  show_notes_->setAccessibleName(show_notes_->text());
  show_notes_->setChecked(true);
  bar->add(show_notes_, 6);

  const QString prize = QStringLiteral("校验开奖号");
  bar->add(caption_label(bar, prize), 4);
  prize_ = entry(bar, QStringLiteral("prize"), prize, QString(), 8);
  bar->add(prize_, 6);
  mask_label_ = live_label(bar, QString(), QStringLiteral("mask_label"), QStringLiteral("挂接"));
  bar->add(mask_label_, 8);
  auto* clear = action_button(bar, QStringLiteral("取消挂接"), [this] { clear_mask(); });
  clear->setObjectName(QStringLiteral("clear_mask"));
  bar->add(clear, 6);
  column_->addWidget(padded(central, option_bar_, 10, 6, 10, 6));
}

void DesktopApp::_status() {
  // The strip goes below the body; _body inserts itself above it.
  status_strip_ = new QWidget(column_->parentWidget());
  status_strip_->setObjectName(QStringLiteral("status_strip"));
  auto* lines = new QVBoxLayout(status_strip_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);

  status_ =
      live_label(status_strip_, kInitialStatus, QStringLiteral("status"), QStringLiteral("状态"));
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lines->addWidget(padded(status_strip_, status_, 10, 2, 10, 2));

  auto* notice = caption_label(status_strip_, maker_notice().join(QStringLiteral("　")),
                               QStringLiteral("maker_notice"));
  notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  set_text_color(notice, kHintColor);
  lines->addWidget(padded(status_strip_, notice, 10, 0, 10, 4));
  column_->addWidget(status_strip_);
}

void DesktopApp::_body() {
  QWidget* central = column_->parentWidget();
  pane_ = new QSplitter(Qt::Horizontal, central);
  pane_->setObjectName(QStringLiteral("pane"));
  pane_->setChildrenCollapsible(false);

  notebook_ = new QTabWidget(pane_);
  notebook_->setObjectName(QStringLiteral("notebook"));
  notebook_->setAccessibleName(QStringLiteral("条件"));
  for (const engine::SchemaPage& page : schema_.pages) {
    auto* tab = new QWidget(notebook_);
    tab->setObjectName(q("tab-" + page.id));
    QWidget* content = scrollable(tab);
    auto* frame = new QWidget(content);
    frame->setObjectName(q("frame-" + page.id));
    auto* padding = new QVBoxLayout(frame);
    padding->setContentsMargins(8, 8, 8, 8);
    padding->setSpacing(0);
    auto* editor = new PageEditor(frame, page);
    padding->addWidget(editor);
    stack(content, frame);
    // The page keeps its natural height at the top of a taller view.
    stack_of(content)->addStretch(1);
    pages_.push_back(editor);
    notebook_->addTab(tab, q(page.title));
  }
  notebook_->addTab(_build_base(), QStringLiteral("大底处理"));
  notebook_->addTab(_build_sets(), QStringLiteral("集合运算"));
  notebook_->addTab(_build_history(), QStringLiteral("开奖历史"));
  notebook_->setCurrentIndex(0);
  // In a narrow window the last tabs sit behind the tab bar's arrows; this list reaches
  // every tab in one step.
  auto* tab_list = new QToolButton(notebook_);
  tab_list->setObjectName(QStringLiteral("tab_list"));
  tab_list->setText(QStringLiteral("全部页面"));
  // The style draws the arrow beside the text (not every font has an arrow character); its
  // own menu indicator would sit on the last character.
  tab_list->setArrowType(Qt::DownArrow);
  tab_list->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tab_list->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  tab_list->setAccessibleName(QStringLiteral("全部页面"));
  tab_list->setToolTip(QStringLiteral("列出全部页面，点一项就切换过去"));
  tab_list->setPopupMode(QToolButton::InstantPopup);
  tab_list->setAutoRaise(true);
  auto* tab_menu = new QMenu(tab_list);
  tab_menu->setObjectName(QStringLiteral("tab_menu"));
  connect(tab_menu, &QMenu::aboutToShow, this, [this, tab_menu] {
    tab_menu->clear();
    for (int i = 0; i < notebook_->count(); ++i) {
      QAction* go = tab_menu->addAction(notebook_->tabText(i), this,
                                        [this, i] { notebook_->setCurrentIndex(i); });
      go->setCheckable(true);
      go->setChecked(i == notebook_->currentIndex());
    }
  });
  tab_list->setMenu(tab_menu);
  notebook_->setCornerWidget(tab_list, Qt::TopRightCorner);

  QWidget* results = _build_result_pane();
  pane_->addWidget(notebook_);
  pane_->addWidget(results);
  pane_->setStretchFactor(0, 3);
  pane_->setStretchFactor(1, 2);
  notebook_->setMinimumWidth(560);
  results->setMinimumWidth(280);

  column_->insertWidget(column_->indexOf(status_strip_), padded(central, pane_, 10, 0, 10, 6), 1);
  QTimer::singleShot(80, this, &DesktopApp::open_settings_pane);
}

QWidget* DesktopApp::_build_base() {
  TabHooks hooks;
  hooks.per_line_text = [this] { return per_line_->text(); };
  hooks.classify = [this] { return classify_->isChecked(); };
  hooks.set_mask = [this](const std::vector<std::string>& numbers, const QString& source) {
    set_mask(numbers, source);
  };
  hooks.set_status = [this](const QString& text) { set_status(text); };
  base_tab_ = new BaseTab(notebook_, hooks);
  return base_tab_;
}

QWidget* DesktopApp::_build_sets() {
  TabHooks hooks;
  hooks.per_line_text = [this] { return per_line_->text(); };
  hooks.classify = [this] { return classify_->isChecked(); };
  hooks.set_mask = [this](const std::vector<std::string>& numbers, const QString& source) {
    set_mask(numbers, source);
  };
  sets_tab_ = new SetsTab(notebook_, hooks);
  return sets_tab_;
}

QWidget* DesktopApp::_build_history() {
  TabHooks hooks;
  hooks.set_status = [this](const QString& text) { set_status(text); };
  hooks.collect_shrink = [this] { return collect_shrink(); };
  hooks.save_session = [this] { remember_session(); };
  hooks.choose_condition = [this](const std::string& block, const std::vector<StatOption>& options,
                                  bool keep) {
    return choose_condition(notebook_, block, options, keep);
  };
  history_tab_ = new HistoryTab(notebook_, hooks);
  return history_tab_;
}

QWidget* DesktopApp::_build_result_pane() {
  auto* pane = new QWidget(pane_);
  pane->setObjectName(QStringLiteral("result_pane"));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* heading = caption_label(pane, QStringLiteral("缩水结果"), QStringLiteral("result_heading"));
  heading->setFont(app_font_bold());
  layout->addWidget(heading, 0, Qt::AlignLeft);

  // It wraps only when the pane is too narrow for it, as with the out-of-date note.
  count_label_ = new WrapLabel(kNotCounted, 10000, pane);
  count_label_->setObjectName(QStringLiteral("count_label"));
  count_label_->setAccessibleDescription(QStringLiteral("号码数"));
  // The cost stands in a label of its own, so the count keeps its exact text.
  cost_label_ = live_label(pane, QString(), QStringLiteral("cost_label"), QStringLiteral("花费"));
  cost_label_->hide();
  count_row_ = new QHBoxLayout;
  count_row_->setContentsMargins(0, 0, 0, 0);
  count_row_->setSpacing(4);
  count_row_->addWidget(count_label_);
  count_row_->addWidget(cost_label_);
  count_row_->addStretch(1);
  layout->addSpacing(6);
  layout->addLayout(count_row_);

  verify_label_ = new WrapLabel(QString(), 420, pane);
  verify_label_->setObjectName(QStringLiteral("verify_label"));
  verify_label_->setAccessibleDescription(QStringLiteral("校验开奖号"));
  layout->addWidget(verify_label_, 0, Qt::AlignLeft);

  notes_ = text_area(pane, QStringLiteral("notes"), QStringLiteral("各条件注数"), number_font(10));
  const int frame = 2 * notes_->frameWidth();
  const int margin = 2 * static_cast<int>(notes_->document()->documentMargin());
  notes_->setFixedHeight(6 * notes_->fontMetrics().lineSpacing() + frame + margin);
  layout->addSpacing(4);
  layout->addWidget(notes_);
  layout->addSpacing(4);

  output_ = text_area(pane, QStringLiteral("output"), QStringLiteral("缩水结果"), number_font(11));
  set_text(output_, kOutputHint);
  // Wrapping is the default; a player may keep each row of numbers on one line instead.
  set_rows_unwrapped(read_flag_setting(kRowsSetting));
  output_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(output_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = output_->createStandardContextMenu(at);
    menu->setObjectName(QStringLiteral("output_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* rows = menu->addAction(QStringLiteral("按行显示（不换行）"));
    rows->setObjectName(QStringLiteral("rows_unwrapped"));
    rows->setCheckable(true);
    rows->setChecked(output_->lineWrapMode() == QPlainTextEdit::NoWrap);
    connect(rows, &QAction::toggled, this, [this](bool on) {
      set_rows_unwrapped(on);
      write_flag_setting(kRowsSetting, on);
    });
    menu->popup(output_->viewport()->mapToGlobal(at));
  });
  layout->addWidget(output_, 1);
  return pane;
}

int DesktopApp::divider_position(int width) { return std::max(560, width * 64 / 100); }

void DesktopApp::open_settings_pane() {
  const int width = pane_->width();
  if (width < 200) return;
  // A divider saved at the last close wins, as long as both panes keep their minimum.
  const int left =
      saved_divider_ > 0
          ? std::clamp(saved_divider_, 560, std::max(560, width - 280 - pane_->handleWidth()))
          : divider_position(width);
  pane_->setSizes({left, std::max(0, width - left - pane_->handleWidth())});
}

void DesktopApp::restore_window_place() {
  const std::optional<WindowPlace> saved = read_window_place(window_place_path());
  if (!saved) return;
  saved_divider_ = saved->divider;
  // The native window knows its frame once it exists.
  root_->winId();
  const QMargins frame = root_->windowHandle() ? root_->windowHandle()->frameMargins() : QMargins();
  if (const std::optional<QRect> fitted =
          fitted_on_screens(saved->geometry, main_window_minimum(), frame)) {
    if (const QScreen* screen = QGuiApplication::screenAt(fitted->center())) {
      limit_to_screen(root_, usable_area(screen));
    }
    root_->setGeometry(*fitted);
  }
  if (saved->maximized) root_->setWindowState(root_->windowState() | Qt::WindowMaximized);
}

void DesktopApp::save_window_place() const {
  WindowPlace place;
  place.maximized = root_->isMaximized();
  place.geometry = place.maximized ? root_->normalGeometry() : root_->geometry();
  place.divider = pane_->sizes().value(0, 0);
  qingshu::save_window_place(place);
}

bool DesktopApp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == root_ && event->type() == QEvent::Close) {
    save_window_place();
    remember_session();
  }
  return QObject::eventFilter(watched, event);
}

void DesktopApp::refresh_title() { root_->setWindowTitle(APP_NAME); }

void DesktopApp::set_status(const QString& text) { status_->setText(text); }

void DesktopApp::set_rows_unwrapped(bool on) {
  output_->setLineWrapMode(on ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void DesktopApp::set_text(QPlainTextEdit* area, const QString& text) {
  area->setReadOnly(false);
  area->setPlainText(text);
  area->setReadOnly(true);
}

engine::json DesktopApp::collect_shrink() const {
  engine::json payload = engine::json::object();
  payload["mode"] = mode_group_button_->isChecked() ? "group" : "direct";
  payload["per_line"] = read_entry_number(per_line_, 20, QStringLiteral("每行"));
  payload["classify"] = classify_->isChecked();
  payload["show_notes"] = show_notes_->isChecked();
  payload["global_min"] = read_entry_number(global_min_, 0, QStringLiteral("总容错"));
  payload["global_max"] = read_entry_number(global_max_, 0, QStringLiteral("总容错"));
  payload["prize"] = prize_->text().trimmed().toStdString();
  payload["mask"] = mask_;
  engine::json pages = engine::json::array();
  for (const PageEditor* page : pages_) pages.push_back(page->collect());
  payload["pages"] = std::move(pages);
  return payload;
}

void DesktopApp::run_shrink() {
  engine::json request;
  engine::ShrinkResult result;
  try {
    request = collect_shrink();
    result = engine::evaluate(request);
  } catch (const std::exception& failure) {
    show_failed_entry(failure);
    Dialogs::error(root_, QString::fromUtf8(failure.what()));
    return;
  } catch (...) {
    Dialogs::error(root_, QStringLiteral("缩水失败：出现了未知错误。"));
    return;
  }

  if (result.count == result.direct_count) {
    count_label_->setText(QStringLiteral("号码数：%1").arg(result.count));
  } else {
    count_label_->setText(
        QStringLiteral("号码数：%1（直选 %2）").arg(result.count).arg(result.direct_count));
  }
  // One ticket of either kind costs 2 元, and a group number is bought as one ticket.
  cost_label_->setText(
      QStringLiteral("（%1 注 × 2 元 = %2 元）").arg(result.count).arg(result.count * 2));
  cost_label_->show();
  count_row_->setStretchFactor(count_label_, 0);
  set_text(output_, result.text.empty() ? QStringLiteral("结果无号码。") : q(result.text));

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(result.notes.size()));
  for (const engine::Note& note : result.notes) {
    lines.append(q(note.title) + (note.soft ? QStringLiteral("（容错）") : QString()) +
                 QStringLiteral("：") + QString::number(note.count) + QStringLiteral(" 注"));
  }
  set_text(notes_, lines.join(QLatin1Char('\n')));

  if (!result.verify) {
    verify_label_->clear();
  } else if (result.verify->kept) {
    verify_label_->setText(QStringLiteral("开奖号 %1 还在结果里。").arg(q(result.verify->number)));
    set_text_color(verify_label_, kKeptColor);
  } else {
    QStringList failed;
    for (const std::string& title : result.verify->failed) failed.append(q(title));
    verify_label_->setText(QStringLiteral("开奖号 %1 被过滤。").arg(q(result.verify->number)) +
                           failed.join(QStringLiteral("；")));
    set_text_color(verify_label_, kRejectedColor);
  }

  has_result_ = true;
  result_stale_ = false;
  write_session(request);
}

void DesktopApp::copy_result() {
  QGuiApplication::clipboard()->setText(output_->toPlainText().trimmed());
  set_status(QStringLiteral("结果已复制。"));
}

void DesktopApp::export_result() {
  if (!has_result_) {
    Dialogs::error(root_, QStringLiteral("还没有缩水结果，请先点「开始缩水」。"));
    return;
  }
  const QString path =
      Dialogs::save_file(root_, QStringLiteral("导出结果"), QStringLiteral("缩水结果.txt"),
                         QStringLiteral("文本 (*.txt)"), QStringLiteral("txt"), QStringLiteral("export"));
  if (path.isEmpty()) return;
  // Notepad before Windows 10 shows LF-only text as one line.
  const std::string text = platform_line_ends(output_->toPlainText().trimmed().toStdString());
  QString error;
  if (!write_file_atomic(path, text, &error)) {
    Dialogs::error(root_, QStringLiteral("无法导出结果：") + error);
    return;
  }
  set_status(QStringLiteral("结果已导出。"));
}

void DesktopApp::show_failed_entry(const std::exception& failure) {
  const auto* entry_error = dynamic_cast<const EntryError*>(&failure);
  QWidget* entry = entry_error != nullptr ? entry_error->entry() : nullptr;
  if (entry == nullptr) return;
  for (int i = 0; i < notebook_->count(); ++i) {
    if (notebook_->widget(i)->isAncestorOf(entry)) {
      notebook_->setCurrentIndex(i);
      break;
    }
  }
  for (QWidget* up = entry->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(entry);
  }
  entry->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(entry)) edit->selectAll();
}

void DesktopApp::set_mask(const std::vector<std::string>& numbers, const QString& source) {
  mask_ = numbers;
  if (mask_.empty()) {
    mask_label_->clear();
  } else {
    mask_label_->setText(QStringLiteral("%1 %2 注已挂到缩水")
                             .arg(source)
                             .arg(static_cast<qulonglong>(mask_.size())));
  }
  if (live_timer_ != nullptr) conditions_changed();
}

void DesktopApp::clear_mask() { set_mask({}, QString()); }

void DesktopApp::save_conditions() {
  const QString path =
      Dialogs::save_file(root_, QStringLiteral("保存条件"), QStringLiteral("青枢号匣条件.json"),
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
  if (!error.isEmpty()) {
    Dialogs::error(root_, QStringLiteral("无法保存条件：") + error);
    return;
  }
  set_status(QStringLiteral("条件已保存。"));
}

void DesktopApp::load_conditions() {
  const QString path = Dialogs::open_file(root_, QStringLiteral("载入条件"),
                                          QStringLiteral("JSON (*.json);;所有文件 (*.*)"), QStringLiteral("conditions"));
  if (path.isEmpty()) return;
  try {
    apply_payload(read_conditions_file(path));
  } catch (const std::exception& failure) {
    Dialogs::error(root_, QStringLiteral("无法读取条件：") + QString::fromUtf8(failure.what()));
    return;
  }
  set_status(QStringLiteral("条件已载入。"));
}

void DesktopApp::remember_session() {
  engine::json request;
  try {
    request = collect_shrink();
    // Only a request the shrink accepts may stand for the last good session.
    engine::evaluate(request);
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

void DesktopApp::apply_payload(const engine::json& payload) {
  if (!payload.is_object() || payload.empty()) return;
  // Saved values go back as text; they are checked when the next request is collected.
  const auto text_of = [&payload](const char* key, const QString& absent) {
    if (!payload.contains(key) || payload[key].is_null()) return absent;
    const engine::json& value = payload[key];
    if (value.is_string()) return q(value.get<std::string>());
    return q(value.dump());
  };
  const auto flag = [&payload](const char* key, bool absent) {
    if (!payload.contains(key)) return absent;
    const engine::json& value = payload[key];
    return value.is_boolean() ? value.get<bool>() : absent;
  };
  global_min_->setText(text_of("global_min", QStringLiteral("0")));
  global_max_->setText(text_of("global_max", QStringLiteral("0")));
  per_line_->setText(text_of("per_line", QStringLiteral("20")));
  classify_->setChecked(flag("classify", false));
  show_notes_->setChecked(flag("show_notes", true));
  prize_->setText(text_of("prize", QString()));
  const QString mode = text_of("mode", QString());
  (mode == QStringLiteral("group") ? mode_group_button_ : mode_direct_)->setChecked(true);

  if (payload.contains("pages") && payload["pages"].is_array()) {
    std::vector<std::pair<std::string, const engine::json*>> saved;
    for (const engine::json& page : payload["pages"]) {
      if (!page.is_object() || !page.contains("id") || !page["id"].is_string()) continue;
      const std::string id = page["id"].get<std::string>();
      auto found = std::find_if(saved.begin(), saved.end(),
                                [&id](const auto& entry) { return entry.first == id; });
      if (found != saved.end()) {
        found->second = &page;
      } else {
        saved.emplace_back(id, &page);
      }
    }
    for (PageEditor* editor : pages_) {
      auto found = std::find_if(saved.begin(), saved.end(), [editor](const auto& entry) {
        return entry.first == editor->page().id;
      });
      if (found != saved.end() && !found->second->empty()) editor->apply(*found->second);
    }
  }

  std::vector<std::string> mask;
  if (payload.contains("mask") && payload["mask"].is_array()) {
    for (const engine::json& number : payload["mask"]) {
      mask.push_back(number.is_string() ? number.get<std::string>() : number.dump());
    }
  }
  set_mask(mask, QStringLiteral("已载入"));
}

}  // namespace qingshu
