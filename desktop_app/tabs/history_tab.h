#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include <engine/history.h>

#include "files/history_file.h"
#include "files/sources_file.h"
#include "tabs/conditions_host.h"
#include "update/draw_update.h"
#include "update/update_result.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;

namespace qingshu {

class BacktestView;
class BetsView;
class DistributionView;
class HistoryModel;
class NumberFactsView;
class StatsView;
class TrendView;
class TrendWindow;

/// The tab "开奖历史": the player's past draws, and a back-test of the window's
/// conditions against them.
class HistoryTab : public QWidget {
  Q_OBJECT
 public:
  HistoryTab(QWidget* parent, ConditionsHost& host);
  /// Takes up what is stored, saying through status_said what it did: the back-test's
  /// entries and the game, an old history adopted, the built-in histories for a game without
  /// one. The stored history is read when it is first needed: when the tab is first shown,
  /// when anything asks for the draws, or else right after the window's first frame, which
  /// is when a file that does not read is reported. A history that is not there yet is
  /// known to be empty at once. Called once, after the tab's signals are connected.
  void open_stored();

  /// "导入": merges the draws of the paste area into the history and stores it.
  void import_history();
  /// "从文件读入": asks for a text file and imports its draws.
  void load_history_file();
  /// "清空历史": after asking, empties the history and its file.
  void clear_history();
  /// "开始回测": checks the window's conditions against the newest draws; a failure
  /// shows an error box and changes nothing.
  void run_backtest();

  /// "本期试机号" with its "保存" (or Enter): stores the 试机号 of the period beside it, as
  /// the pending draw when that period is newer than every stored draw, else as that draw's.
  void save_trial();
  /// "修改…" in the history list's context menu: corrects the date and 试机号 of the draw
  /// in that row.
  void edit_draw(const QModelIndex& index);

  /// "在线更新" (the games one after the other, 福彩3D first): fetches the newest draws from
  /// the sources in data/sources.json and merges them in without changing anything stored;
  /// where a source differs from the stored draws the player chooses. update_progress
  /// tells what is being fetched; the status line gets one sentence per game at the end.
  void update_online(std::vector<Game> games);
  /// "取消": stops the update; what was not merged yet is not merged.
  void cancel_update();
  bool updating() const { return update_ != nullptr; }
  /// "载入内置开奖历史": merges the built-in draws of the chosen game into its history,
  /// adding what is missing and changing nothing stored.
  void merge_builtin();
  /// The time limits of online updates; tests shorten them.
  static void set_update_limits(const UpdateLimits& limits);

  /// "在新窗口打开": opens the trend charts in a window of their own, for a second screen.
  void open_trend();
  /// F7: shows the page 走势图 at the newest draw.
  void show_trend_page();
  /// 单号分析 of `number` under the history list.
  void show_facts(const QString& number);

  /// What the area keeps in data/window.json: the page shown, the split's sizes and the
  /// charts' choices: {"page": "trend", "split": [420, 900], "trend": {…}}.
  engine::json area_state() const;
  /// Takes back a state; whatever it does not understand is passed over.
  void restore_area_state(const engine::json& state);

  /// The stored draws of the chosen game, oldest first; read now if they were not yet.
  const std::vector<engine::Draw>& draws();
  /// The chosen game ("彩种").
  Game game() const;
  /// "本期试机号" as typed, saved or not.
  QString trial_text() const;
  /// Puts a 试机号 typed elsewhere into "本期试机号"; it is kept with 保存 as if typed here.
  void set_trial_text(const QString& text);
  /// data/bets.json changed: the page 投注记录 reads it again.
  void bets_changed();
  /// The chosen game's pending draw, if any.
  const std::optional<engine::PendingDraw>& pending();

 signals:
  /// "转到缩水" after a statistic became a condition.
  void conditions_wanted();
  /// The newest draw or the 试机号 typed for the next one changed: what the 关系设定
  /// conditions are measured against.
  void reference_changed();
  /// A back-test ran on the window's conditions: they are worth keeping as the session.
  void backtest_ran();
  /// A sentence for the window's status line.
  void status_said(const QString& sentence);
  /// What an online update is fetching ("正在从 www.cwl.gov.cn 获取福彩3D开奖…"); empty
  /// when it has ended.
  void update_progress(const QString& sentence);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Starts the update of the next game waiting, or ends the update.
  void update_next_game();
  // Merges what an update fetched and says what it did.
  void update_finished(const UpdateResult& result);
  // Shows the history of `game` after a write when it is the chosen one.
  void show_written(Game game, HistoryWrite written);
  // Reads the chosen game's stored history unless it has been read.
  void ensure_loaded();
  // Merges the draws of `bytes` into the history; returns false (having said why) when
  // nothing was stored.
  bool import_text(const QByteArray& bytes);
  // Shows a history just read or written.
  void show_history(std::vector<engine::Draw> draws, std::optional<engine::PendingDraw> pending);
  // A period newer than every stored draw that is known already (a pending 试机号's, or
  // the newest a source showed), for the figures to say what they leave out.
  std::optional<std::string> newest_known();
  // 单号分析 of the number in the row of `index`.
  void show_facts(const QModelIndex& index);
  // Shows the new count and brings the statistics up to date.
  void history_changed();
  // Shows the chosen game's stored history.
  void load_game();
  // Keeps the entries, the game and the offer in data/backtest.json.
  void save_entries() const;
  // Offers to move an adopted history to 排列3 while that can still help.
  void show_offers();
  // "移到排列3" and "把五位期号的开奖号移到排列3".
  void move_to_pl3(bool five_digit_only);

  ConditionsHost& host_;
  // The chosen game's stored history has been read (or replaced by a write).
  bool loaded_ = false;

  QComboBox* game_;
  QPushButton* move_all_;
  QPushButton* move_five_;
  bool offer_move_ = false;
  QLineEdit* trial_period_;
  QLineEdit* trial_number_;
  QPlainTextEdit* history_text_;
  QLabel* history_count_;
  QTableView* history_view_;
  HistoryModel* history_model_;
  QTabWidget* pages_;
  StatsView* stats_;
  DistributionView* distribution_;
  NumberFactsView* facts_;
  // The number 单号分析 shows, followed as the history changes.
  QString facts_number_;
  // The newest period a source showed for each game at the last update.
  std::map<Game, std::string> source_newest_;
  BacktestView* backtest_;
  BetsView* bets_;
  TrendWindow* trend_ = nullptr;
  TrendView* trend_view_;
  QSplitter* split_;
  // The online update running, the games still to update and what each one gave.
  DrawUpdate* update_ = nullptr;
  std::vector<Game> update_queue_;
  DrawSources update_sources_;
  QStringList update_said_;
  // A game's update found no source that answered.
  bool update_failed_ = false;
};

}  // namespace qingshu
