/*
 * Keeps the draw history of the chosen game on screen and in its file, and feeds the analysis
 * pages from it. Actions that change draws write the file first and then go through show_history()
 * or load_game(), which fill the list model and end in history_changed(), where the pages receive
 * the new draws. draws() and pending() load the file on first use, so start-up can put the reading
 * off until the window has appeared. An online update is a chain: update_online() fills a queue,
 * update_next_game() starts one game, and update_finished() merges the result and calls
 * update_next_game() again. Code that switches the game itself blocks the combo's signal, since
 * the handler would reload and save on its own.
 */
#include "tabs/history_tab.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <engine/backtest.h>
#include <engine/draw_entry.h>
#include <engine/error.h>

#include "base/data_paths.h"
#include "files/builtin_history.h"
#include "files/history_file.h"
#include "tabs/backtest_view.h"
#include "tabs/bets_view.h"
#include "tabs/distribution_view.h"
#include "tabs/history_format.h"
#include "tabs/history_model.h"
#include "tabs/number_facts_view.h"
#include "tabs/stats_view.h"
#include "trend/trend_view.h"
#include "trend/trend_window.h"
#include "update/update_messages.h"
#include "widgets/dialogs.h"
#include "widgets/entry_number.h"
#include "widgets/factories.h"
#include "widgets/first_frame.h"
#include "widgets/layout.h"
#include "widgets/wrap_bar.h"

namespace qingshu {

// Builds the widgets and their connections but reads no history; that is left to open_stored() and
// ensure_loaded().
HistoryTab::HistoryTab(QWidget* parent, ConditionsHost& host) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("history_tab"));
  auto* outer = bare(new QVBoxLayout(this));
  auto* split = new QSplitter(Qt::Horizontal, this);
  split_ = split;
  split->setObjectName(QStringLiteral("analysis_split"));
  split->setChildrenCollapsible(false);
  outer->addWidget(split);

  // The history at the left: the game, the 试机号, the paste area and its buttons, and the
  // stored draws below them with all the height left.
  auto* stored = new QWidget(split);
  stored->setObjectName(QStringLiteral("history_part"));
  auto* stored_column = new QVBoxLayout(stored);
  stored_column->setContentsMargins(0, 0, 6, 0);
  stored_column->setSpacing(6);

  // The game whose history the whole area shows, and the offers for a history adopted
  // from an earlier version.
  auto* game_bar = new WrapBar(stored);
  game_bar->setObjectName(QStringLiteral("game_bar"));
  game_ = tab_combo(game_bar, QStringLiteral("game"), QStringLiteral("彩种"), 6);
  // The order matters: other methods select the game by index, 0 for fc3d and 1 for pl3. The key
  // kept as item data is what game() reads back.
  game_->addItem(game_name(Game::fc3d), game_key(Game::fc3d));
  game_->addItem(game_name(Game::pl3), game_key(Game::pl3));
  fit_to_items(game_);
  bar_caption(game_bar, QStringLiteral("彩种"), game_, 4);
  game_bar->add(game_, 16);
  // The 试机号 announced before tonight's draw, for the period after the newest stored one.
  trial_period_ =
      make_entry(game_bar, QStringLiteral("trial_period"), QStringLiteral("试机号的期号"), 8);
  trial_number_ =
      make_entry(game_bar, QStringLiteral("trial_number"), QStringLiteral("本期试机号"), 4);
  bar_caption(game_bar, QStringLiteral("本期试机号"), trial_number_, 4);
  game_bar->add(trial_period_, 4);
  game_bar->add(trial_number_, 4);
  auto* save_trial_button =
      action_button(game_bar, QStringLiteral("保存"), [this] { save_trial(); });
  save_trial_button->setObjectName(QStringLiteral("save_trial"));
  save_trial_button->setAccessibleName(QStringLiteral("保存本期试机号"));
  game_bar->add(save_trial_button);
  move_all_ = action_button(game_bar, QStringLiteral("移到排列3"), [this] { move_to_pl3(false); });
  move_all_->setObjectName(QStringLiteral("move_to_pl3"));
  game_bar->add(move_all_);
  move_five_ = action_button(game_bar, QStringLiteral("把五位期号的开奖号移到排列3"),
                             [this] { move_to_pl3(true); });
  move_five_->setObjectName(QStringLiteral("move_five_digit_to_pl3"));
  game_bar->add(move_five_);
  connect(trial_period_, &QLineEdit::returnPressed, this, [this] { save_trial(); });
  connect(trial_number_, &QLineEdit::returnPressed, this, [this] { save_trial(); });
  // Fires for text set by code as well as for typing, so listeners learn of a 试机号 before it is
  // saved.
  connect(trial_number_, &QLineEdit::textChanged, this, &HistoryTab::reference_changed);
  stored_column->addWidget(game_bar);

  history_text_ =
      number_area(stored, QStringLiteral("history_text"), QStringLiteral("粘贴开奖号"), 3, false);
  // What the box takes, shown in it while it is empty: the list keeps the height.
  history_text_->setPlaceholderText(
      QStringLiteral("粘贴开奖号，每行一期：期号（可以不写）和开奖号，例如“2026341 123”。"));
  stored_column->addWidget(history_text_);
  auto* buttons = new WrapBar(stored);
  buttons->setObjectName(QStringLiteral("history_buttons"));
  auto* import = action_button(buttons, QStringLiteral("导入"), [this] { import_history(); });
  import->setObjectName(QStringLiteral("import_history"));
  buttons->add(import);
  auto* load =
      action_button(buttons, QStringLiteral("从文件读入"), [this] { load_history_file(); });
  load->setObjectName(QStringLiteral("load_history_file"));
  buttons->add(load);
  auto* update =
      action_button(buttons, QStringLiteral("在线更新"), [this] { update_online({game()}); });
  update->setObjectName(QStringLiteral("update_online"));
  update->setToolTip(QStringLiteral("从网上补上选中彩种最新的开奖号（F9 更新两种彩种）"));
  buttons->add(update);
  auto* clear = action_button(buttons, QStringLiteral("清空历史"), [this] { clear_history(); });
  clear->setObjectName(QStringLiteral("clear_history"));
  buttons->add(clear);
  stored_column->addWidget(buttons);

  history_count_ = caption_label(stored, QString());
  history_count_->setObjectName(QStringLiteral("history_count"));
  stored_column->addWidget(history_count_);
  history_model_ = new HistoryModel(this);
  history_view_ = row_table(stored, QStringLiteral("history_view"), QStringLiteral("开奖历史"),
                            history_model_, {9, 11, 5, 5, 5});
  auto* edit = new QAction(QStringLiteral("修改…"), history_view_);
  edit->setObjectName(QStringLiteral("edit_draw"));
  // The row is looked up when the action is triggered, not when it is made. edit_draw() handles
  // the case where the current cell belongs to no stored draw.
  connect(edit, &QAction::triggered, this, [this] { edit_draw(history_view_->currentIndex()); });
  history_view_->addAction(edit);
  history_view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Every column in sight: the area's divider stops where the list would need scrolling.
  int columns =
      2 * history_view_->frameWidth() + history_view_->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < history_model_->columnCount(); ++column) {
    columns += history_view_->horizontalHeader()->sectionSize(column);
  }
  history_view_->setMinimumWidth(columns);
  stored_column->addWidget(history_view_, 1);
  // 单号分析: a double-click on a draw's number (or its 试机号) shows that number's facts.
  facts_ = new NumberFactsView(stored);
  facts_->hide();
  stored_column->addWidget(facts_);
  connect(history_view_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { show_facts(index); });

  // The figures of the draws at the right, one page per question.
  pages_ = new QTabWidget(split);
  pages_->setObjectName(QStringLiteral("analysis_tabs"));
  pages_->setAccessibleName(QStringLiteral("开奖分析"));
  pages_->setDocumentMode(true);
  stats_ = new StatsView(pages_, host_);
  connect(stats_, &StatsView::status_said, this, &HistoryTab::status_said);
  connect(stats_, &StatsView::conditions_wanted, this, &HistoryTab::conditions_wanted);
  pages_->addTab(stats_, QStringLiteral("遗漏统计"));
  trend_view_ = new TrendView(pages_);
  connect(trend_view_, &TrendView::status_said, this, &HistoryTab::status_said);
  pages_->addTab(trend_view_, QStringLiteral("走势图"));
  connect(trend_view_, &TrendView::open_in_window, this, [this] { open_trend(); });
  connect(trend_view_, &TrendView::number_activated, this,
          [this](const QString& number) { show_facts(number); });
  backtest_ = new BacktestView(pages_, host_);
  connect(backtest_, &BacktestView::status_said, this, &HistoryTab::status_said);
  pages_->addTab(backtest_, QStringLiteral("回测"));
  // A finished run is the moment at which the back-test entries are stored; they are on disk
  // before backtest_ran() goes out.
  connect(backtest_, &BacktestView::ran, this, [this] {
    save_entries();
    emit backtest_ran();
  });
  distribution_ = new DistributionView(pages_);
  pages_->addTab(distribution_, QStringLiteral("分布"));
  // The bets page gets a function instead of a value, so it reads the prizes as they stand in the
  // back-test entries at the time it asks.
  bets_ = new BetsView(pages_, [this] {
    BacktestEntries entries;
    backtest_->take_entries(entries);
    return BetsView::prizes_of(entries);
  });
  pages_->addTab(bets_, QStringLiteral("投注记录"));
  connect(bets_, &BetsView::status_said, this, &HistoryTab::status_said);

  split->addWidget(stored);
  split->addWidget(pages_);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 5);

  // Connected after the items are in, so filling the combo does not load anything. The switch is
  // announced first, so that a problem found by load_game() is reported after it and not covered
  // by it.
  connect(game_, &QComboBox::currentIndexChanged, this, [this] {
    emit status_said(QStringLiteral("开奖历史换成%1的。").arg(game_name(this->game())));
    load_game();
    save_entries();
  });
}

// Start-up in a fixed order: the saved entries name the game, an adopted old history overrides
// that choice, the combo is set, and then the files are seeded and read.
void HistoryTab::open_stored() {
  const BacktestEntries entries = read_backtest_entries(backtest_entries_path());
  backtest_->put_entries(entries);
  offer_move_ = entries.offer_move;
  Game game = game_of_key(entries.game);
  // Comes before the seeding below, which fills games that have no history file yet; the other way
  // round, shipped draws could take the place meant for the old history.
  const bool adopted = adopt_old_history();
  if (adopted) {
    game = Game::fc3d;
    // An old history does not say which game it belongs to, so it is shown as fc3d and the player
    // is offered the move to pl3.
    offer_move_ = true;
  }
  {
    // The combo's handler would load the game, save the entries and announce a switch before
    // seeding is done.
    const QSignalBlocker quiet(game_);
    game_->setCurrentIndex(game == Game::pl3 ? 1 : 0);
  }
  // A game still without a history file gets the draws the program ships.
  QString seed_error;
  const QString seeded = seeded_text(seed_builtin_histories(&seed_error));
  QStringList said;
  if (adopted) {
    said << QStringLiteral(
        "原来的开奖历史（data\\history.txt）已作为福彩3D的开奖历史载入，"
        "原文件保留不动。如果它是排列3的，点“移到排列3”。");
  }
  if (!seeded.isEmpty()) said << seeded;
  if (!seed_error.isEmpty()) said << QStringLiteral("内置开奖历史没有存下：%1").arg(seed_error);
  if (adopted) {
    load_game();
    // Stores the fc3d choice and the open offer, so both are still there at the next start.
    save_entries();
  } else if (!QFileInfo::exists(history_path(game))) {
    // Nothing stored yet: the empty history costs nothing to show now.
    load_game();
  } else {
    // The window shows without waiting for the file; a file that does not read is still
    // reported as the program starts, in the status line. The offers wait for the draws.
    move_all_->hide();
    move_five_->hide();
    // Calls ensure_loaded() rather than load_game(): if showEvent() or a call to draws() got there
    // first, the file is not read a second time.
    after_first_frame(this, [this] { ensure_loaded(); });
  }
  if (!said.isEmpty()) emit status_said(said.join(QString()));
}

// Loads the history if the tab is shown before the deferred load has run; later showings find
// loaded_ set and cost nothing.
void HistoryTab::showEvent(QShowEvent* event) {
  ensure_loaded();
  QWidget::showEvent(event);
}

void HistoryTab::ensure_loaded() {
  if (!loaded_) load_game();
}

Game HistoryTab::game() const { return game_of_key(game_->currentData().toString()); }

void HistoryTab::load_game() {
  // Must be set before show_history(): that leads to history_changed(), which calls draws() and so
  // ensure_loaded(). With the flag still false, this method would call itself without end.
  loaded_ = true;
  StoredHistory loaded = read_history_file(history_path(game()));
  show_history(std::move(loaded.draws), std::move(loaded.pending));
  // The results on the back-test page belong to the draws shown before, perhaps to another game,
  // so they go.
  backtest_->clear();
  if (!loaded.problem.isEmpty()) emit status_said(loaded.problem);
}

// The file is written from a fresh record, so both owners have to fill it: the back-test page puts
// in its entries, and the tab adds the game and the state of the offer.
void HistoryTab::save_entries() const {
  BacktestEntries entries;
  backtest_->take_entries(entries);
  entries.game = game_key(game());
  entries.offer_move = offer_move_;
  write_backtest_entries(backtest_entries_path(), entries);
}

// Decides which move buttons are visible; it depends on the draws and runs after each change to
// them.
void HistoryTab::show_offers() {
  const bool offered = offer_move_ && game() == Game::fc3d && !draws().empty();
  bool five = false;
  bool seven = false;
  for (const engine::Draw& draw : draws()) {
    five = five || draw.period.size() == 5;
    seven = seven || draw.period.size() == 7;
  }
  move_all_->setVisible(offered);
  // A five-character period marks a draw as possibly foreign only where seven-character ones stand
  // beside it. A list with 26101 and 2026101 gets this button; a list with five-character periods
  // alone gets just the full move.
  move_five_->setVisible(offered && five && seven);
}

// Works on the two files and then reloads, rather than editing the model. When the move fails, the
// list, the chosen game and the offer stay as they were.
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
  // A full move settles the question. After a partial one the offer stays open for the remaining
  // draws, and show_offers() drops the five-character button once no such period is left.
  if (!five_digit_only) offer_move_ = false;
  {
    // After a full move the view follows the draws to pl3; after a partial one it stays with fc3d.
    // The signal is blocked because the reload and the save follow below.
    const QSignalBlocker quiet(game_);
    game_->setCurrentIndex(five_digit_only ? 0 : 1);
  }
  load_game();
  save_entries();
  emit status_said(QStringLiteral("已把 %1 期%2开奖号移到排列3。")
                       .arg(moved)
                       .arg(five_digit_only ? QStringLiteral("五位期号的") : QString()));
}

// Not const, since the first call may read the file. The reference points into the model and holds
// until the next show_history(); copy what must outlive that.
const std::vector<engine::Draw>& HistoryTab::draws() {
  ensure_loaded();
  return history_model_->draws();
}

const std::optional<engine::PendingDraw>& HistoryTab::pending() {
  ensure_loaded();
  return history_model_->pending();
}

// Puts one state of the history on screen: list, 试机号 entries, then the dependent pages. The model
// has to be filled first, as everything after it reads from there.
void HistoryTab::show_history(std::vector<engine::Draw> draws,
                              std::optional<engine::PendingDraw> pending) {
  history_model_->set_history(std::move(draws), std::move(pending));
  // 排列3 has no official 试机号; its column shows once the player keeps one.
  history_view_->setColumnHidden(HistoryModel::kTrial,
                                 game() == Game::pl3 && !history_model_->has_trials());
  // Read back from the model, because the parameter has been moved from.
  const std::optional<engine::PendingDraw>& now = history_model_->pending();
  trial_period_->setText(
      now ? QString::fromStdString(now->period)
          : QString::fromStdString(engine::next_period(history_model_->draws())));
  // Without a pending draw the field is emptied, so a typed but unsaved 试机号 does not survive a
  // change of the history.
  trial_number_->setText(now ? QString::fromStdString(now->trial) : QString());
  history_changed();
}

namespace {

// The first lines of a long list, and how many more there are.
QString shown_lines(const QStringList& lines) {
  // Keeps a dialog readable: 12 lines are shown in full, while 15 give the first 12 and a note
  // that 3 more follow.
  constexpr qsizetype kShown = 12;
  if (lines.size() <= kShown) return lines.join(QLatin1Char('\n'));
  return lines.mid(0, kShown).join(QLatin1Char('\n')) +
         QStringLiteral("\n……另有 %1 处").arg(lines.size() - kShown);
}

UpdateLimits& update_limits() {
  // One object for the whole process, shared by all tabs; it is read as each game's update starts,
  // so a change applies from the next start on.
  static UpdateLimits limits;
  return limits;
}

}  // namespace

void HistoryTab::set_update_limits(const UpdateLimits& limits) { update_limits() = limits; }

void HistoryTab::update_online(std::vector<Game> games) {
  // A non-null update_ means that a game is being fetched. A second request is turned away,
  // because it would overwrite the queue and the collected sentences of the current run.
  if (update_ != nullptr) {
    emit status_said(QStringLiteral("在线更新正在进行；要停下来，点“取消”。"));
    return;
  }
  update_queue_ = std::move(games);
  update_said_.clear();
  update_failed_ = false;
  // The list of sources is read anew for each run, so an edited file takes effect without a
  // restart. A problem with it is noted and the run goes on with the sources that were returned.
  const SourcesRead sources = read_sources_file(sources_path());
  update_sources_ = sources.sources;
  if (!sources.problem.isEmpty()) update_said_ << sources.problem;
  update_next_game();
}

void HistoryTab::cancel_update() {
  // Only asks the running update to stop. The queue and update_ are tidied in update_finished(),
  // when the result arrives marked as cancelled.
  if (update_ != nullptr) update_->cancel();
}

void HistoryTab::update_next_game() {
  // The end of the run: an empty progress text closes the progress display, and the sentences of
  // all games go out as one status. The advice to paste instead is added once, even if two games
  // failed.
  if (update_queue_.empty()) {
    emit update_progress(QString());
    if (update_failed_) update_said_ << kPasteInstead;
    emit status_said(update_said_.join(QString()));
    return;
  }
  const Game next = update_queue_.front();
  update_queue_.erase(update_queue_.begin());
  // Taken from the file and not from the model, because the game being updated need not be the one
  // on screen.
  const StoredHistory stored = read_history_file(history_path(next));
  update_ = new DrawUpdate(next, update_sources_.of(next),
                           UpdateStart::of(next, engine::DrawHistory{stored.draws, stored.pending}),
                           update_limits(), this);
  connect(update_, &DrawUpdate::progress, this, [this](const QString& sentence) {
    emit update_progress(sentence);
    emit status_said(sentence);
  });
  connect(update_, &DrawUpdate::finished, this,
          [this](const UpdateResult& result) { update_finished(result); });
  update_->start();
}

void HistoryTab::update_finished(const UpdateResult& result) {
  // This runs inside a signal of that very object, so it must not be deleted here directly.
  // Clearing the pointer lets the next game, or a new request, start.
  update_->deleteLater();
  update_ = nullptr;
  if (result.cancelled) {
    update_said_
        << QStringLiteral("在线更新已取消，%1的开奖历史没有改动。").arg(game_name(result.game));
    // Cancelling drops the games still waiting; a game merged earlier in the same run keeps its
    // new draws.
    update_queue_.clear();
  } else if (!result.succeeded()) {
    update_said_ << failure_sentence(result.game, result.sources);
    // A failure does not stop the run: the next game in the queue still gets its turn.
    update_failed_ = true;
  } else {
    // Noted before the merge is tried, so that newest_known() can report that the figures lack
    // this period even if saving fails.
    source_newest_[result.game] = result.newest_period;
    const QString path = history_path(result.game);
    HistoryWrite written;
    QString error;
    if (!merge_into_history_file(path, result.fetched, engine::MergeRule::stored_wins, &written,
                                 &error)) {
      update_said_
          << QStringLiteral("在线更新没有存下%1的开奖：%2").arg(game_name(result.game), error);
    } else {
      // Gathers the outcome of the write in the form update_sentence() takes; a second merge below
      // may still change parts of it.
      engine::MergedHistory merged;
      merged.draws = written.draws;
      merged.added = written.added;
      merged.added_inside = written.added_inside;
      merged.dates_filled = written.dates_filled;
      merged.trials_filled = written.trials_filled;
      merged.pending_completed = written.pending_completed;
      merged.differences = written.differences;
      // The stored facts stay unless the player takes the source's.
      if (!written.differences.empty() &&
          Dialogs::choose(
              this,
              QStringLiteral("%1有 %2 处与来源不同：\n%3\n保留本地的，还是全部采用来源的？")
                  .arg(game_name(result.game))
                  .arg(written.differences.size())
                  .arg(shown_lines(difference_lines(written.differences))),
              {QStringLiteral("保留本地"), QStringLiteral("全部采用来源")}, 0) == 1) {
        // Reached when the player picks the second button, index 1. Just the fetched draws that
        // differ go into a second merge, now with the source winning: of 30 fetched draws with 2
        // differences, 2 are passed on.
        engine::DrawHistory taken;
        for (const engine::Draw& draw : result.fetched.draws) {
          const bool differs = std::any_of(written.differences.begin(), written.differences.end(),
                                           [&](const engine::DrawDifference& d) {
                                             return engine::period_order(d.period) ==
                                                    engine::period_order(draw.period);
                                           });
          if (differs) taken.draws.push_back(draw);
        }
        HistoryWrite retaken;
        if (merge_into_history_file(path, taken, engine::MergeRule::imported_wins, &retaken,
                                    &error)) {
          // The counts of added and filled entries stay those of the first merge; the draws, the
          // differences and the number updated come from the second. If the second write fails,
          // the first result remains on disk and is what gets shown.
          written = std::move(retaken);
          merged.draws = written.draws;
          merged.differences.clear();
          merged.updated = written.updated;
        } else {
          update_said_ << QStringLiteral("来源的号码没有存下：%1").arg(error);
        }
      }
      const std::string from =
          result.fetched.draws.empty() ? std::string() : result.fetched.draws.front().period;
      update_said_ << update_sentence(result.game, merged,
                                      engine::history_gaps(written.draws, from));
      // Moves the draws away, so it comes after the sentence and the gaps have been worked out
      // from them.
      show_written(result.game, std::move(written));
    }
  }
  // Reached after success, failure and cancelling alike. With the queue emptied by a cancel, this
  // call goes straight to the closing status.
  update_next_game();
}

void HistoryTab::show_written(Game written_game, HistoryWrite written) {
  // Draws of another game stay in their file until that game is chosen. If nothing has been loaded
  // yet, the first load will find the new draws there.
  if (written_game != game() || !loaded_) return;
  show_history(std::move(written.draws), std::move(written.pending));
}

// Adds the shipped draws to the stored ones of the current game; where the two disagree the stored
// entry is kept and counted as differing.
void HistoryTab::merge_builtin() {
  const engine::DrawHistory builtin = builtin_history(game());
  HistoryWrite written;
  QString error;
  if (builtin.draws.empty()) {
    Dialogs::error(this, QStringLiteral("这个版本没有内置开奖历史，开奖历史没有改动。"));
    return;
  }
  if (!merge_into_history_file(history_path(game()), builtin, engine::MergeRule::stored_wins,
                               &written, &error)) {
    Dialogs::error(this, QStringLiteral("无法保存开奖历史：") + error);
    return;
  }
  // The counts are taken out before show_history() receives the moved parts of the record. Three
  // dates and two 试机号 filled in are reported together as 5.
  const long long added = written.added;
  const long long filled = written.dates_filled + written.trials_filled;
  const std::size_t differing = written.differences.size();
  // The result of the merge already holds the whole history, so no load is needed. Left false, the
  // flag would make history_changed() read the file again by way of draws().
  loaded_ = true;
  show_history(std::move(written.draws), std::move(written.pending));
  QString said = added == 0 && filled == 0
                     ? QStringLiteral("内置开奖历史里的各期%1都已经有了，开奖历史没有改动")
                           .arg(game_name(game()))
                     : QStringLiteral("已载入内置开奖历史：%1新增 %2 期，补上 %3 个日期或试机号")
                           .arg(game_name(game()))
                           .arg(added)
                           .arg(filled);
  if (differing > 0) {
    said +=
        QStringLiteral("；%1 处与你的记录不同，保留了你的").arg(static_cast<qulonglong>(differing));
  }
  emit status_said(said + QStringLiteral("。"));
}

void HistoryTab::save_trial() {
  ensure_loaded();
  engine::PendingDraw typed;
  // The entry is checked before the file is touched; a period or number that does not read ends in
  // a dialog with nothing changed.
  try {
    typed = engine::read_trial_entry(trial_period_->text().toStdString(),
                                     trial_number_->text().toStdString());
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  }
  HistoryWrite written;
  QString error;
  // Merges a history without draws and with one pending entry. The typed side wins, so entering
  // the 试机号 again corrects the one stored earlier.
  if (!merge_into_history_file(history_path(game()), engine::DrawHistory{{}, typed},
                               engine::MergeRule::imported_wins, &written, &error)) {
    Dialogs::error(this, QStringLiteral("无法保存试机号：") + error);
    return;
  }
  // Worked out before the record is moved. If the typed period is not the pending one after the
  // merge, as when it has already been drawn, the second message is used, which does not promise
  // to wait for a number.
  const bool is_pending = written.pending && written.pending->period == typed.period;
  show_history(std::move(written.draws), std::move(written.pending));
  emit status_said(
      is_pending
          ? QStringLiteral("已存下第 %1 期的试机号 %2，等开奖后补上开奖号。")
                .arg(QString::fromStdString(typed.period), QString::fromStdString(typed.trial))
          : QStringLiteral("第 %1 期的试机号已存为 %2。")
                .arg(QString::fromStdString(typed.period), QString::fromStdString(typed.trial)));
}

void HistoryTab::edit_draw(const QModelIndex& index) {
  const engine::Draw* shown = history_model_->draw_at(index);
  if (shown == nullptr) {
    Dialogs::error(this, QStringLiteral("先在开奖历史里点一期已开奖的号码，再选“修改…”。"));
    return;
  }
  // A copy and not the pointer, which leads into the model's rows: the dialog runs its own event
  // loop, and an update finishing meanwhile may replace those rows.
  const engine::Draw draw = *shown;
  const QString period =
      QString::fromStdString(draw.period.empty() ? std::string("（无期号）") : draw.period);
  const std::optional<QStringList> typed = Dialogs::edit_fields(
      this, QStringLiteral("修改开奖信息"),
      QStringLiteral("第 %1 期，开奖号 %2：改日期或试机号（空着表示不知道）。")
          .arg(period, QString::fromStdString(engine::number_text(draw.number))),
      {QStringLiteral("日期"), QStringLiteral("试机号")},
      {QString::fromStdString(draw.date), QString::fromStdString(draw.trial)});
  // No value means the dialog was cancelled; the size is checked because both fields are read by
  // index below.
  if (!typed || typed->size() != 2) return;
  std::string date;
  std::string trial;
  try {
    // Both fields are read before anything is written, so a bad 试机号 does not leave a half-made
    // correction with just the date changed.
    date = engine::read_date_entry((*typed)[0].toStdString());
    trial = engine::read_trial_digits((*typed)[1].toStdString());
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return;
  }
  HistoryWrite written;
  QString error;
  // The draw is found again by its period in the file, not by its row, so a list that has changed
  // in the meantime does not send the correction to another draw.
  if (!correct_history_draw(history_path(game()), draw.period, date, trial, &written, &error)) {
    Dialogs::error(this, error);
    return;
  }
  show_history(std::move(written.draws), std::move(written.pending));
  // The row just corrected stays chosen.
  const QModelIndex again = history_model_->index_of(draw.period);
  if (again.isValid()) history_view_->setCurrentIndex(again);
  emit status_said(QStringLiteral("第 %1 期的日期和试机号已改好。").arg(period));
}

// Passes the model's draws on to the pages. A new page that depends on the history has to be fed
// here, or it will keep showing old draws.
void HistoryTab::history_changed() {
  history_count_->setText(QStringLiteral("开奖历史（%1）：%2 期（新的在上）")
                              .arg(game_name(game()))
                              .arg(static_cast<qulonglong>(draws().size())));
  stats_->set_draws(draws());
  backtest_->set_draws(draws());
  distribution_->set_draws(draws());
  bets_->set_draws(draws(), game_key(game()));
  // Computed for the chosen game after the model has changed, since a period counts as newer only
  // in relation to the last stored draw.
  const std::optional<std::string> newest = newest_known();
  stats_->set_newest_known(newest);
  distribution_->set_newest_known(newest);
  // An open facts panel is counted again for the number it shows; a hidden one is left alone until
  // a number is asked for.
  if (facts_->isVisible() && !facts_number_.isEmpty()) facts_->show_number(facts_number_, draws());
  trend_view_->set_draws(draws(), game_name(game()), game() == Game::fc3d);
  // The separate window exists only after its first opening; from then on it follows the history
  // just like the embedded page.
  if (trend_ != nullptr) trend_->set_draws(draws(), game_name(game()), game() == Game::fc3d);
  show_offers();
  emit reference_changed();
}

QString HistoryTab::trial_text() const { return trial_number_->text(); }

void HistoryTab::set_trial_text(const QString& text) {
  // Setting an equal text would still move the cursor to the end of the field, which disturbs
  // someone typing in it.
  if (trial_number_->text() != text) trial_number_->setText(text);
}

// Gives the latest period beyond the stored draws, taken from the pending entry or from the last
// successful fetch, and nothing when neither goes further. With 2026101 stored, 2026102 pending
// and 2026103 seen at a source, the answer is 2026103.
std::optional<std::string> HistoryTab::newest_known() {
  const std::vector<engine::Draw>& stored = draws();
  // Periods of one game compare as numbers of the same length; a longer one is newer.
  const auto newer = [&stored](const std::string& period) {
    if (period.empty()) return false;
    // With no stored draws, a period that is not empty counts as newer.
    if (stored.empty()) return true;
    const std::string& last = stored.back().period;
    // Comparing text works only at equal length: 2026102 comes after 2026101. For 26200 against
    // 2026101 plain text order would be wrong, so the length decides first.
    return period.size() != last.size() ? period.size() > last.size() : period > last;
  };
  std::optional<std::string> newest;
  if (pending() && newer(pending()->period)) newest = pending()->period;
  // Filled by update_finished() and kept per game in memory, so a period seen for one game is not
  // held against the other.
  const auto seen = source_newest_.find(game());
  if (seen != source_newest_.end() && newer(seen->second) &&
      (!newest || seen->second.size() > newest->size() ||
       (seen->second.size() == newest->size() && seen->second > *newest))) {
    newest = seen->second;
  }
  return newest;
}

void HistoryTab::show_facts(const QModelIndex& index) {
  // The 试机号 cell shows the 试机号's facts; any other cell the draw's.
  QString number = index.siblingAtColumn(HistoryModel::kNumber).data().toString();
  if (index.column() == HistoryModel::kTrial && !index.data().toString().isEmpty()) {
    number = index.data().toString();
  }
  show_facts(number);
}

void HistoryTab::show_facts(const QString& number) {
  // Remembered so that history_changed() can count the same number again when the draws change.
  facts_number_ = number;
  facts_->show_number(number, draws());
}

void HistoryTab::bets_changed() { bets_->records_changed(); }

void HistoryTab::show_trend_page() {
  pages_->setCurrentWidget(trend_view_);
  trend_view_->scroll_to_newest();
}

namespace {

// Stable names for the saved state, in the order in which the constructor adds the tabs. A page
// added or moved there needs the same change here and in kPageCount.
constexpr const char* kPageKeys[] = {"stats", "trend", "backtest", "distribution", "bets"};
constexpr int kPageCount = 5;

}  // namespace

engine::json HistoryTab::area_state() const {
  engine::json state = engine::json::object();
  // A tab widget without a current page reports -1; the clamp turns that into the first page and
  // keeps the array access in bounds.
  state["page"] = kPageKeys[std::clamp(pages_->currentIndex(), 0, kPageCount - 1)];
  engine::json split = engine::json::array();
  for (const int size : split_->sizes()) split.push_back(size);
  state["split"] = std::move(split);
  state["trend"] = trend_view_->state();
  return state;
}

// Each part is restored on its own: a missing or mistyped one leaves that part of the layout as it
// is and does not stop the others.
void HistoryTab::restore_area_state(const engine::json& state) {
  if (!state.is_object()) return;
  if (const auto page = state.find("page"); page != state.end() && page->is_string()) {
    for (int i = 0; i < kPageCount; ++i) {
      if (*page == kPageKeys[i]) pages_->setCurrentIndex(i);
    }
  }
  if (const auto split = state.find("split");
      split != state.end() && split->is_array() && split->size() == 2) {
    QList<int> sizes;
    for (const engine::json& size : *split) {
      // Sizes outside 1 to 99999 are dropped, and the divider moves only if both survive. So [400,
      // 1000] is applied, while [400, 0] leaves one size and changes nothing.
      if (size.is_number_integer() && size.get<long long>() > 0 && size.get<long long>() < 100000) {
        sizes << static_cast<int>(size.get<long long>());
      }
    }
    if (sizes.size() == 2) split_->setSizes(sizes);
  }
  if (const auto trend = state.find("trend"); trend != state.end()) trend_view_->restore(*trend);
}

void HistoryTab::open_trend() {
  // The window is made at the first request and reused afterwards. It needs its draws once at
  // creation, as history_changed() supplies the later ones.
  if (trend_ == nullptr) {
    trend_ = new TrendWindow(this);
    connect(trend_->view(), &TrendView::status_said, this, &HistoryTab::status_said);
    trend_->set_draws(draws(), game_name(game()), game() == Game::fc3d);
  }
  trend_->open();
}

// Reads pasted or loaded bytes, settles which game they belong to, merges them into that game's
// file and shows the result. It returns true only after the file has been written, which
// import_history() uses to decide whether to clear the box.
bool HistoryTab::import_text(const QByteArray& bytes) {
  // What is stored is shown (and a damaged file reported) before anything is added to it.
  ensure_loaded();
  engine::HistoryText parsed;
  try {
    parsed = parse_import(bytes);
  } catch (const std::exception& failure) {
    Dialogs::error(this, QString::fromUtf8(failure.what()));
    return false;
  }
  // A text that holds a pending 试机号 and no finished draw is still worth importing.
  if (parsed.draws.empty() && !parsed.pending) {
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
  // The period length counts only while fc3d is shown; for pl3 the text itself must name the other
  // game. Periods 26101 and 26102 trigger the question, 26101 with 2026102 does not, and neither
  // does a list without periods, which the any_of test above rules out.
  const bool other_looking =
      game() == Game::fc3d ? parsed.names_pl3 || five_digit_periods : parsed.names_fc3d;
  Game target = game();
  if (other_looking) {
    const QString other = game_name(other_game(game()));
    // A "no" imports into the game on screen, while cancelling leaves both files untouched.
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
  // The imported side wins, so pasting a corrected line replaces the stored one. Copies of the
  // draws are passed, which keeps parsed.draws intact for the count in the message.
  if (!merge_into_history_file(history_path(target),
                               engine::DrawHistory{parsed.draws, parsed.pending},
                               engine::MergeRule::imported_wins, &written, &error)) {
    Dialogs::error(this, QStringLiteral("无法保存开奖历史：") + error);
    return false;
  }
  // A completed import also withdraws the offer to move the adopted history; save_entries() below
  // makes that lasting.
  offer_move_ = false;
  if (target != game()) {
    // The view follows the draws to the other game. The handler stays silent because the merged
    // history is at hand and is shown below without reading the file again; the old game's
    // back-test results are cleared here instead.
    const QSignalBlocker quiet(game_);
    game_->setCurrentIndex(target == Game::pl3 ? 1 : 0);
    backtest_->clear();
  }
  save_entries();
  show_history(std::move(written.draws), std::move(written.pending));
  QString said = QStringLiteral("导入 %1 期：新增 %2，更新 %3，跳过 %4 行")
                     .arg(static_cast<qulonglong>(parsed.draws.size()))
                     .arg(written.added)
                     .arg(written.updated)
                     .arg(parsed.skipped);
  // Draws are kept oldest first, so the search runs from the back and passes over those without a
  // period.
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
  emit status_said(said);
  return true;
}

void HistoryTab::import_history() {
  // The pasted text stays in the box after an error or a cancelled question, so it can be put
  // right and tried again.
  if (import_text(history_text_->toPlainText().toUtf8())) history_text_->clear();
}

void HistoryTab::load_history_file() {
  const QString path =
      Dialogs::open_file(this, QStringLiteral("读入开奖历史"),
                         QStringLiteral("文本 (*.txt);;所有文件 (*.*)"), QStringLiteral("history"));
  // An empty path means that no file was chosen, which is not an error.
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
  // The pending draw leaves the screen along with the stored ones, and the pages are handed an
  // empty history.
  show_history({}, std::nullopt);
  backtest_->clear();
  QString said = QStringLiteral("开奖历史已清空。");
  if (!written.kept_copy.isEmpty()) {
    said += (written.conflicts.isEmpty() ? QStringLiteral("读不出的原文件另存为 %1。")
                                         : QStringLiteral("原文件另存为 %1。"))
                .arg(written.kept_copy);
  }
  emit status_said(said);
}

void HistoryTab::run_backtest() {
  // Loading passes the draws to the back-test page through history_changed(); without it, a run
  // started before the first load would have no draws to test.
  ensure_loaded();
  backtest_->run();
}

}  // namespace qingshu
