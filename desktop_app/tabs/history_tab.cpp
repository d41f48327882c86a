#include "tabs/history_tab.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <engine/backtest.h>
#include <engine/error.h>

#include "base/data_paths.h"
#include "files/history_file.h"
#include "tabs/draw_result_model.h"
#include "tabs/history_format.h"
#include "tabs/history_model.h"
#include "tabs/rule_model.h"
#include "tabs/stats_view.h"
#include "trend/trend_window.h"
#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/first_frame.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {
namespace {

// An entry's whole number; empty gives `fallback`, and negative values are refused.
long long read_amount(const QLineEdit* entry, long long fallback, const QString& name) {
  const long long value =
      read_entry_number(entry->text(), fallback, name, QString::number(fallback));
  if (value < 0) {
    throw engine::EngineError(
        QStringLiteral("「%1」不能是负数，请填写 0 或更大的整数。").arg(name).toStdString());
  }
  return value;
}

}  // namespace

HistoryTab::HistoryTab(QWidget* parent, TabHooks hooks)
    : QWidget(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("history_tab"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(0);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("history_split"));
  split->setChildrenCollapsible(false);
  outer->addWidget(split);

  // The history: paste area and its buttons at the left, the stored draws at the right.
  auto* stored = new QWidget(split);
  stored->setObjectName(QStringLiteral("history_part"));
  auto* stored_column = new QVBoxLayout(stored);
  stored_column->setContentsMargins(0, 0, 0, 6);
  stored_column->setSpacing(6);

  // The game whose history the whole tab shows, and the offers for a history adopted
  // from an earlier version.
  auto* game_bar = new WrapBar(stored);
  game_bar->setObjectName(QStringLiteral("game_bar"));
  game_ = tab_combo(game_bar, QStringLiteral("game"), QStringLiteral("彩种"), 6);
  game_->addItem(game_name(Game::fc3d), game_key(Game::fc3d));
  game_->addItem(game_name(Game::pl3), game_key(Game::pl3));
  fit_to_items(game_);
  bar_caption(game_bar, QStringLiteral("彩种"), game_->sizeHint().height(), 4);
  game_bar->add(game_, 16);
  move_all_ = action_button(game_bar, QStringLiteral("移到排列3"), [this] { move_to_pl3(false); });
  move_all_->setObjectName(QStringLiteral("move_to_pl3"));
  game_bar->add(move_all_);
  move_five_ = action_button(game_bar, QStringLiteral("把五位期号的开奖号移到排列3"),
                             [this] { move_to_pl3(true); });
  move_five_->setObjectName(QStringLiteral("move_five_digit_to_pl3"));
  game_bar->add(move_five_);
  stored_column->addWidget(game_bar);

  auto* stored_row = new QHBoxLayout();
  stored_row->setSpacing(12);
  stored_column->addLayout(stored_row, 1);
  auto* input_column = new QVBoxLayout();
  input_column->setSpacing(4);
  auto* input_hint = hint_label(
      stored, QStringLiteral("每行一期：期号（可以不写）和开奖号，例如“2026341 123”。"), 0);
  input_hint->setWordWrap(true);
  input_column->addWidget(input_hint);
  history_text_ =
      number_area(stored, QStringLiteral("history_text"), QStringLiteral("粘贴开奖号"), 4, false);
  history_text_->setMinimumHeight(history_text_->height());
  history_text_->setMaximumHeight(QWIDGETSIZE_MAX);
  input_column->addWidget(history_text_, 1);
  auto* buttons = new WrapBar(stored);
  buttons->setObjectName(QStringLiteral("history_buttons"));
  auto* load =
      action_button(buttons, QStringLiteral("从文件读入"), [this] { load_history_file(); });
  load->setObjectName(QStringLiteral("load_history_file"));
  buttons->add(load);
  auto* import = action_button(buttons, QStringLiteral("导入"), [this] { import_history(); });
  import->setObjectName(QStringLiteral("import_history"));
  buttons->add(import);
  auto* clear = action_button(buttons, QStringLiteral("清空历史"), [this] { clear_history(); });
  clear->setObjectName(QStringLiteral("clear_history"));
  buttons->add(clear);
  auto* trend = action_button(buttons, QStringLiteral("走势图…"), [this] { open_trend(); });
  trend->setObjectName(QStringLiteral("open_trend"));
  trend->setToolTip(QStringLiteral("打开基本走势图（F7）"));
  buttons->add(trend);
  auto* trend_key = new QShortcut(QKeySequence(Qt::Key_F7), this);
  trend_key->setContext(Qt::ApplicationShortcut);
  connect(trend_key, &QShortcut::activated, this, [this] { open_trend(); });
  input_column->addWidget(buttons);
  stored_row->addLayout(input_column, 3);

  auto* list_column = new QVBoxLayout();
  list_column->setSpacing(4);
  history_count_ = caption_label(stored, QString());
  history_count_->setObjectName(QStringLiteral("history_count"));
  list_column->addWidget(history_count_);
  history_model_ = new HistoryModel(this);
  history_view_ = row_table(stored, QStringLiteral("history_view"), QStringLiteral("开奖历史"),
                            history_model_, {9, 5, 5});
  list_column->addWidget(history_view_, 1);
  stored_row->addLayout(list_column, 2);

  // The back-test: its entries, the summary, then the conditions and the draws.
  auto* testing = new QWidget();
  testing->setObjectName(QStringLiteral("backtest_part"));
  auto* column = new QVBoxLayout(testing);
  column->setContentsMargins(0, 6, 0, 0);
  column->setSpacing(4);
  auto* bar = new WrapBar(testing);
  bar->setObjectName(QStringLiteral("backtest_options"));
  backtest_n_ = make_entry(bar, QStringLiteral("backtest_n"), QStringLiteral("回测期数"), 5);
  // Captions as high as the entries, so that their text sits level with the entries' text.
  const auto bar_label = [&](const QString& text, int gap) {
    bar_caption(bar, text, backtest_n_->sizeHint().height(), gap);
  };
  bar_label(QStringLiteral("回测最近"), 2);
  bar->add(backtest_n_, 2);
  bar_label(QStringLiteral("期"), 12);
  const auto prize_entry = [&](const QString& id, const QString& caption) {
    bar_label(caption, 2);
    QLineEdit* entry = make_entry(bar, id, caption + QStringLiteral("奖金"), 6);
    bar->add(entry, 8);
    return entry;
  };
  prize_direct_ = prize_entry(QStringLiteral("prize_direct"), QStringLiteral("直选"));
  prize_zu3_ = prize_entry(QStringLiteral("prize_zu3"), QStringLiteral("组三"));
  prize_zu6_ = prize_entry(QStringLiteral("prize_zu6"), QStringLiteral("组六"));
  bar_label(QStringLiteral("元"), 12);
  auto* run = action_button(
      bar, QStringLiteral("开始回测"), [this] { run_backtest(); }, QStringLiteral("primary"));
  run->setObjectName(QStringLiteral("run_backtest"));
  bar->add(run);
  column->addWidget(bar);

  auto* caution = hint_label(
      testing,
      QStringLiteral("回测按当前条件逐期校验过去的开奖号，只说明过去的表现，不预测以后的开奖。"),
      0);
  caution->setWordWrap(true);
  caution->setObjectName(QStringLiteral("backtest_hint"));
  column->addWidget(caution);

  backtest_summary_ = caption_label(testing, QString());
  backtest_summary_->setObjectName(QStringLiteral("backtest_summary"));
  backtest_summary_->setWordWrap(true);
  backtest_summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Shown from the first back-test on; an empty line would only leave a gap.
  backtest_summary_->hide();
  column->addWidget(backtest_summary_);

  auto* tables = new QSplitter(Qt::Vertical, testing);
  tables->setObjectName(QStringLiteral("backtest_tables"));
  tables->setChildrenCollapsible(false);
  rule_model_ = new RuleModel(this);
  rule_sort_ = new QSortFilterProxyModel(this);
  rule_sort_->setSourceModel(rule_model_);
  rule_sort_->setSortRole(Qt::UserRole);
  rule_view_ = row_table(tables, QStringLiteral("rule_view"), QStringLiteral("各条件回测"),
                         rule_sort_, {4, 18, 9, 5, 11, 7, 9, 10});
  rule_view_->setSortingEnabled(true);
  rule_view_->sortByColumn(0, Qt::AscendingOrder);
  draw_model_ = new DrawResultModel(this);
  draw_view_ = row_table(tables, QStringLiteral("draw_view"), QStringLiteral("各期回测"),
                         draw_model_, {9, 5, 7});
  tables->addWidget(rule_view_);
  tables->addWidget(draw_view_);
  column->addWidget(tables, 1);

  // The back-test and the statistics share the lower part, one page each.
  auto* analysis = new QTabWidget(split);
  analysis->setObjectName(QStringLiteral("analysis_tabs"));
  analysis->setDocumentMode(true);
  analysis->addTab(testing, QStringLiteral("回测"));
  stats_ = new StatsView(analysis, hooks_);
  analysis->addTab(stats_, QStringLiteral("遗漏统计"));

  split->addWidget(stored);
  split->addWidget(analysis);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);

  const BacktestEntries entries = read_backtest_entries(backtest_entries_path());
  backtest_n_->setText(entries.last);
  prize_direct_->setText(entries.direct);
  prize_zu3_->setText(entries.zu3);
  prize_zu6_->setText(entries.zu6);
  offer_move_ = entries.offer_move;
  Game game = game_of_key(entries.game);
  const bool adopted = adopt_old_history();
  if (adopted) {
    game = Game::fc3d;
    offer_move_ = true;
  }
  game_->setCurrentIndex(game == Game::pl3 ? 1 : 0);
  connect(game_, &QComboBox::currentIndexChanged, this, [this] {
    if (hooks_.set_status) {
      hooks_.set_status(QStringLiteral("开奖历史换成%1的。").arg(game_name(this->game())));
    }
    load_game();
    save_entries();
  });
  if (adopted) {
    load_game();
    save_entries();
    if (hooks_.set_status) {
      hooks_.set_status(
          QStringLiteral("原来的开奖历史（data\\history.txt）已作为福彩3D的开奖历史载入，"
                         "原文件保留不动。如果它是排列3的，点“移到排列3”。"));
    }
  } else if (!QFileInfo::exists(history_path(game))) {
    // Nothing stored yet: the empty history costs nothing to show now.
    load_game();
  } else {
    // The window shows without waiting for the file; a file that does not read is still
    // reported as the program starts, in the status line. The offers wait for the draws.
    move_all_->hide();
    move_five_->hide();
    after_first_frame(this, [this] { ensure_loaded(); });
  }
}

void HistoryTab::showEvent(QShowEvent* event) {
  ensure_loaded();
  QWidget::showEvent(event);
}

void HistoryTab::ensure_loaded() {
  if (!loaded_) load_game();
}

Game HistoryTab::game() const { return game_of_key(game_->currentData().toString()); }

void HistoryTab::load_game() {
  loaded_ = true;
  StoredHistory loaded = read_history_file(history_path(game()));
  history_model_->set_draws(std::move(loaded.draws));
  history_changed();
  clear_backtest();
  if (!loaded.problem.isEmpty() && hooks_.set_status) hooks_.set_status(loaded.problem);
}

void HistoryTab::save_entries() const {
  write_backtest_entries(backtest_entries_path(),
                         {backtest_n_->text(), prize_direct_->text(), prize_zu3_->text(),
                          prize_zu6_->text(), game_key(game()), offer_move_});
}

void HistoryTab::show_offers() {
  const bool offered = offer_move_ && game() == Game::fc3d && !draws().empty();
  bool five = false;
  bool seven = false;
  for (const engine::Draw& draw : draws()) {
    five = five || draw.period.size() == 5;
    seven = seven || draw.period.size() == 7;
  }
  move_all_->setVisible(offered);
  move_five_->setVisible(offered && five && seven);
}

void HistoryTab::move_to_pl3(bool five_digit_only) {
  long long moved = 0;
  QString error;
  const auto which = [five_digit_only](const engine::Draw& draw) {
    return !five_digit_only || draw.period.size() == 5;
  };
  if (!move_history_draws(history_path(Game::fc3d), history_path(Game::pl3), which, &moved,
                          &error)) {
    Dialogs::error(this, QStringLiteral("没有移动开奖号：") + error);
    return;
  }
  if (!five_digit_only) offer_move_ = false;
  {
    const QSignalBlocker quiet(game_);
    game_->setCurrentIndex(five_digit_only ? 0 : 1);
  }
  load_game();
  save_entries();
  if (hooks_.set_status) {
    hooks_.set_status(QStringLiteral("已把 %1 期%2开奖号移到排列3。")
                          .arg(moved)
                          .arg(five_digit_only ? QStringLiteral("五位期号的") : QString()));
  }
}

const std::vector<engine::Draw>& HistoryTab::draws() {
  ensure_loaded();
  return history_model_->draws();
}

void HistoryTab::history_changed() {
  history_count_->setText(QStringLiteral("开奖历史（%1）：%2 期（新的在上）")
                              .arg(game_name(game()))
                              .arg(static_cast<qulonglong>(draws().size())));
  stats_->set_draws(draws());
  if (trend_ != nullptr) trend_->set_draws(draws(), game_name(game()));
  show_offers();
}

void HistoryTab::open_trend() {
  if (trend_ == nullptr) {
    trend_ = new TrendWindow(this, hooks_.set_status);
    trend_->set_draws(draws(), game_name(game()));
  }
  trend_->open();
}

bool HistoryTab::import_text(const QByteArray& bytes) {
  // What is stored is shown (and a damaged file reported) before anything is added to it.
  ensure_loaded();
  engine::HistoryText parsed;
  try {
    parsed = engine::parse_history(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return false;
  }
  if (parsed.draws.empty()) {
    Dialogs::error(this, QStringLiteral("没有读到开奖号，开奖历史没有改动。每行写一期，"
                                        "例如“2026341 123”或“123”。"));
    return false;
  }
  // Draws that look like the other game's ask where they belong.
  const bool five_digit_periods =
      std::any_of(parsed.draws.begin(), parsed.draws.end(),
                  [](const engine::Draw& d) { return !d.period.empty(); }) &&
      std::all_of(parsed.draws.begin(), parsed.draws.end(),
                  [](const engine::Draw& d) { return d.period.empty() || d.period.size() == 5; });
  const bool other_looking =
      game() == Game::fc3d ? parsed.names_pl3 || five_digit_periods : parsed.names_fc3d;
  Game target = game();
  if (other_looking) {
    const QString other = game_name(other_game(game()));
    switch (Dialogs::ask(this, QStringLiteral("这些像是%1的开奖号，导入到%1？").arg(other))) {
      case Dialogs::Reply::yes:
        target = other_game(game());
        break;
      case Dialogs::Reply::no:
        break;
      case Dialogs::Reply::cancel:
        return false;
    }
  }
  HistoryWrite written;
  QString error;
  if (!merge_into_history_file(history_path(target), parsed.draws, &written, &error)) {
    Dialogs::error(this, QStringLiteral("无法保存开奖历史：") + error);
    return false;
  }
  offer_move_ = false;
  if (target != game()) {
    const QSignalBlocker quiet(game_);
    game_->setCurrentIndex(target == Game::pl3 ? 1 : 0);
    clear_backtest();
  }
  save_entries();
  history_model_->set_draws(std::move(written.draws));
  history_changed();
  QString said = QStringLiteral("导入 %1 期：新增 %2，更新 %3，跳过 %4 行")
                     .arg(static_cast<qulonglong>(parsed.draws.size()))
                     .arg(written.added)
                     .arg(written.updated)
                     .arg(parsed.skipped);
  const auto newest = std::find_if(draws().rbegin(), draws().rend(),
                                   [](const engine::Draw& draw) { return !draw.period.empty(); });
  if (newest != draws().rend())
    said += QStringLiteral("；最新 %1").arg(QString::fromStdString(newest->period));
  if (!written.conflicts.isEmpty()) said += QStringLiteral("；") + written.conflicts;
  if (!written.kept_copy.isEmpty()) {
    said += (written.conflicts.isEmpty() ? QStringLiteral("；读不出的原文件另存为 %1")
                                         : QStringLiteral("；原文件另存为 %1"))
                .arg(written.kept_copy);
  }
  if (hooks_.set_status) hooks_.set_status(said);
  return true;
}

void HistoryTab::import_history() {
  if (import_text(history_text_->toPlainText().toUtf8())) history_text_->clear();
}

void HistoryTab::load_history_file() {
  const QString path =
      Dialogs::open_file(this, QStringLiteral("读入开奖历史"),
                         QStringLiteral("文本 (*.txt);;所有文件 (*.*)"), QStringLiteral("history"));
  if (path.isEmpty()) return;
  QByteArray bytes;
  try {
    bytes = read_import_file(path);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QStringLiteral("无法读取开奖历史：") + QString::fromUtf8(failure.what()));
    return;
  }
  import_text(bytes);
}

void HistoryTab::clear_history() {
  // An empty history may stand for a stored file that could not be read: leave it alone.
  if (draws().empty()) return;
  if (!Dialogs::confirm(this, QStringLiteral("清空全部 %1 期开奖历史？")
                                  .arg(static_cast<qulonglong>(draws().size())))) {
    return;
  }
  HistoryWrite written;
  QString error;
  if (!clear_history_file(history_path(game()), &written, &error)) {
    Dialogs::error(this, QStringLiteral("无法保存开奖历史：") + error);
    return;
  }
  history_model_->set_draws({});
  history_changed();
  clear_backtest();
  QString said = QStringLiteral("开奖历史已清空。");
  if (!written.kept_copy.isEmpty()) {
    said += (written.conflicts.isEmpty() ? QStringLiteral("读不出的原文件另存为 %1。")
                                         : QStringLiteral("原文件另存为 %1。"))
                .arg(written.kept_copy);
  }
  if (hooks_.set_status) hooks_.set_status(said);
}

void HistoryTab::clear_backtest() {
  backtest_summary_->clear();
  backtest_summary_->hide();
  rule_model_->set_rules({}, 0);
  draw_model_->set_results({});
}

void HistoryTab::run_backtest() {
  engine::BacktestResult test;
  engine::BacktestSummary money;
  try {
    if (draws().empty()) {
      throw engine::EngineError("还没有开奖历史：先粘贴开奖号或从文件读入，再点“导入”。");
    }
    std::optional<long long> last;
    if (!backtest_n_->text().isEmpty()) {
      last = read_entry_number(backtest_n_->text(), 0, QStringLiteral("回测期数"),
                               QStringLiteral("30；空着表示全部"));
      if (*last <= 0) {
        throw engine::EngineError("「回测期数」要填大于 0 的整数；空着表示回测全部开奖历史。");
      }
    }
    engine::Prizes prizes;
    prizes.direct = read_amount(prize_direct_, prizes.direct, QStringLiteral("直选奖金"));
    prizes.zu3 = read_amount(prize_zu3_, prizes.zu3, QStringLiteral("组三奖金"));
    prizes.zu6 = read_amount(prize_zu6_, prizes.zu6, QStringLiteral("组六奖金"));
    const engine::json shrink =
        hooks_.collect_shrink ? hooks_.collect_shrink() : engine::json::object();
    test = engine::backtest(shrink, draws(), last.value_or(0));
    money = engine::summarize(test, prizes);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  }

  backtest_summary_->setText(summary_text(test, money));
  backtest_summary_->show();
  rule_model_->set_rules(std::move(test.rules), test.draws);
  draw_model_->set_results(std::move(test.results));
  save_entries();
  if (hooks_.set_status) {
    hooks_.set_status(QStringLiteral("回测完成：命中 %1/%2").arg(test.kept).arg(test.draws));
  }
  if (hooks_.save_session) hooks_.save_session();
}

}  // namespace qingshu
