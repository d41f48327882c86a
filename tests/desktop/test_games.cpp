// 福彩3D and 排列3 keep histories of their own in the 开奖历史 tab.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <engine/history.h>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/builtin_history.h"
#include "files/history_file.h"
#include "tab_fixture.h"
#include "tabs/history_tab.h"
#include "test_support_fixture.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::import_draws;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

// Looks the tab up anew on each call, so a test can go on using it after fx.start() without
// holding a pointer from before the restart.
HistoryTab* tab(const AppFixture& fx) { return fx.find<HistoryTab>("history_tab"); }

// Works through the combo box, so the tab reacts as it does to the player's choice. Index 1 is
// 排列3, and any other game falls to index 0. Choosing the index already set emits no change signal.
void choose_game(const AppFixture& fx, Game game) {
  fx.find<QComboBox>("game")->setCurrentIndex(game == Game::pl3 ? 1 : 0);
}

// Returns the whole label, which holds the game's name as well as the count, so one comparison
// checks both.
QString count(const AppFixture& fx) { return fx.find<QLabel>("history_count")->text(); }
QString status(const AppFixture& fx) { return fx.find<QLabel>("status")->text(); }

// Reads the file on disk, not the list the tab holds, so it proves what was really saved. The
// periods come in the order the parser gives them.
std::vector<std::string> periods_in(const QString& path) {
  std::vector<std::string> out;
  for (const engine::Draw& draw : engine::parse_history(read_bytes(path).toStdString()).draws)
    out.push_back(draw.period);
  return out;
}

// Asks whether the button would show once the tab does. Plain isVisible() would also be false when
// the tab itself is hidden.
bool shown(const AppFixture& fx, const char* button) {
  return fx.find<QPushButton>(button)->isVisibleTo(tab(fx));
}

}  // namespace

// Holds no state of its own: each test builds its own AppFixture, and the leftovers of dialogs are
// checked in cleanup().
class TestGames : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and each data row, so an error box that no test expected fails it.
  // Joining the messages puts their text into the failure report.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void each_game_shows_its_own_list_and_back_test() {
    AppFixture fx;
    QCOMPARE(count(fx), QStringLiteral("开奖历史（福彩3D）：0 期（新的在上）"));
    // Both names show whole in the choice.
    auto* games = fx.find<QComboBox>("game");
    QVERIFY(games->isVisibleTo(tab(fx)));
    // A box narrower than its size hint would cut the longer name.
    QVERIFY(games->width() >= games->sizeHint().width());
    // Three draws for 福彩3D, so the back-test has three rows to list and the switch below has
    // something to hide.
    import_draws(fx, QStringLiteral("2026001 123\n2026002 456\n2026003 789"));
    fx.press("run_backtest");
    QCOMPARE(fx.find<QTableView>("draw_view")->model()->rowCount(), 3);

    choose_game(fx, Game::pl3);
    QCOMPARE(count(fx), QStringLiteral("开奖历史（排列3）：0 期（新的在上）"));
    // The three back-test rows belong to 福彩3D and must not stay on view under the other game.
    QCOMPARE(fx.find<QTableView>("draw_view")->model()->rowCount(), 0);
    // The lines name the game that is already chosen, so the import must go through without a
    // question.
    import_draws(fx, QStringLiteral("排列3 26001 111\n排列3 26002 222"));
    QCOMPARE(Dialogs::take_questions(), QStringList{});
    QCOMPARE(count(fx), QStringLiteral("开奖历史（排列3）：2 期（新的在上）"));
    QCOMPARE(periods_in(history_path(Game::pl3)), (std::vector<std::string>{"26001", "26002"}));
    // The import into 排列3 must leave the other game's file with its three draws.
    QCOMPARE(periods_in(history_path(Game::fc3d)).size(), std::size_t{3});

    choose_game(fx, Game::fc3d);
    QCOMPARE(count(fx), QStringLiteral("开奖历史（福彩3D）：3 期（新的在上）"));
    // The choice comes back at the next start.
    choose_game(fx, Game::pl3);
    fx.start();
    // Checked before any call to choose_game(), so the game can only come from the saved choice.
    QCOMPARE(tab(fx)->game(), Game::pl3);
    QCOMPARE(tab(fx)->draws().size(), std::size_t{2});
  }

  void the_old_history_is_adopted_and_moves_on_request() {
    // With false the fixture does not start the app, which leaves time to put the old file in
    // place before start() looks for it.
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    // Seven-digit and five-digit periods alternate, so a move that went by position instead of by
    // the length of the period would be caught.
    const QByteArray old = "2026001 123\n25158 456\n2026002 789\n25159 012\n";
    QVERIFY(write_bytes(old_history_path(), old));
    QVERIFY(fx.start() != nullptr);
    QVERIFY2(status(fx).startsWith(QStringLiteral("原来的开奖历史")), qPrintable(status(fx)));
    QCOMPARE(tab(fx)->game(), Game::fc3d);
    QCOMPARE(tab(fx)->draws().size(), std::size_t{4});
    // Both offers apply: the whole history may belong to 排列3, or only its two five-digit periods.
    QVERIFY(shown(fx, "move_to_pl3") && shown(fx, "move_five_digit_to_pl3"));

    fx.press("move_five_digit_to_pl3");
    QCOMPARE(status(fx), QStringLiteral("已把 2 期五位期号的开奖号移到排列3。"));
    // What is left keeps its order after the draws between are taken out.
    QCOMPARE(periods_in(history_path(Game::fc3d)),
             (std::vector<std::string>{"2026001", "2026002"}));
    QCOMPARE(periods_in(history_path(Game::pl3)), (std::vector<std::string>{"25158", "25159"}));
    // No five-digit period remains, so only the offer to move the whole history still makes sense.
    QVERIFY(shown(fx, "move_to_pl3") && !shown(fx, "move_five_digit_to_pl3"));

    // Still offered after a restart, then everything moves and the offer ends.
    fx.start();
    // Polls, since the button may show only some time after start() returns.
    QTRY_VERIFY(shown(fx, "move_to_pl3"));
    fx.press("move_to_pl3");
    QCOMPARE(tab(fx)->game(), Game::pl3);
    // Two draws were there from the first move and two more join them: the move adds to the target
    // and does not replace it.
    QCOMPARE(periods_in(history_path(Game::pl3)).size(), std::size_t{4});
    QVERIFY(periods_in(history_path(Game::fc3d)).empty());
    choose_game(fx, Game::fc3d);
    // The offer has to be looked for under 福彩3D, because the move switched the tab to 排列3.
    QVERIFY(!shown(fx, "move_to_pl3"));
    // Nothing is deleted: the old file stays, and is not adopted again.
    QCOMPARE(read_bytes(old_history_path()), old);
    // A second adoption would show in the status line, which would again begin with the same
    // words.
    fx.start();
    QVERIFY(!status(fx).startsWith(QStringLiteral("原来的开奖历史")));
  }

  void a_fresh_start_has_the_built_in_histories() {
    AppFixture fx(false);
    // Has to come before start(), which does the seeding.
    set_builtin_history_dir(QStringLiteral(":/history"));
    QVERIFY(fx.start() != nullptr);
    // The counts, periods and dates come from the bundled histories. New bundled data changes them
    // here and in the later checks of 8740 and 7745.
    QCOMPARE(status(fx),
             QStringLiteral("已载入内置开奖历史：福彩3D 8740 期（2002001–2026232 期，截至 "
                            "2026-08-30），排列3 7745 期（2004001–2026270 期，截至 "
                            "2026-10-11）。请点“在线更新”补上之后的开奖。"));
    QVERIFY(fx.find<QLabel>("status")->isVisible());
    QTRY_COMPARE(count(fx), QStringLiteral("开奖历史（福彩3D）：8740 期（新的在上）"));
    const std::vector<engine::Draw>& fc3d = tab(fx)->draws();
    // The list runs from oldest to newest, although the label says newest on top. The number is an
    // integer, so 073 is held as 73.
    QCOMPARE(fc3d.front(), (engine::Draw{"2002001", 73, "2002-01-01", "526"}));
    QCOMPARE(fc3d.back(), (engine::Draw{"2026232", 658, "2026-08-30", ""}));
    choose_game(fx, Game::pl3);
    QCOMPARE(count(fx), QStringLiteral("开奖历史（排列3）：7745 期（新的在上）"));
    // The number is taken from the draw itself, so only the period, the date and the last field
    // are pinned down.
    QCOMPARE(tab(fx)->draws().back(),
             (engine::Draw{"2026270", tab(fx)->draws().back().number, "2026-10-11", ""}));

    // The player's files come first: a restart seeds nothing, and an emptied history stays
    // empty.
    fx.start();
    QVERIFY(!status(fx).contains(QStringLiteral("内置")));
    choose_game(fx, Game::pl3);
    // The answer must be set before the press, because the question is answered while the button
    // is being handled.
    Dialogs::set_next_answer(true);
    fx.press("clear_history");
    QCOMPARE(Dialogs::take_questions().size(), 1);
    fx.start();
    choose_game(fx, Game::pl3);
    // An emptied history has to be told apart from one that was never there: falling back to the
    // built-in data would give 7745 here.
    QTRY_COMPARE(count(fx), QStringLiteral("开奖历史（排列3）：0 期（新的在上）"));
    QVERIFY(!status(fx).contains(QStringLiteral("内置")));
  }

  // Adoption fills 福彩3D with two draws first, so the seeding finds only 排列3 without a history. The
  // status line then joins both messages.
  void the_old_history_is_adopted_before_the_built_in_one() {
    AppFixture fx(false);
    set_builtin_history_dir(QStringLiteral(":/history"));
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(old_history_path(), "2026001 123\n2026002 789\n"));
    QVERIFY(fx.start() != nullptr);
    // Only the game that was seeded is named.
    QCOMPARE(status(fx),
             QStringLiteral("原来的开奖历史（data\\history.txt）已作为福彩3D的开奖历史载入，"
                            "原文件保留不动。如果它是排列3的，点“移到排列3”。"
                            "已载入内置开奖历史：排列3 7745 期（2004001–2026270 期，截至 "
                            "2026-10-11）。请点“在线更新”补上之后的开奖。"));
    // Two and not 8742: the built-in draws are not merged into an adopted history.
    QCOMPARE(tab(fx)->draws().size(), std::size_t{2});
    // The seeded draws are written to the game's own file, so a later start can find them as the
    // player's.
    QCOMPARE(periods_in(history_path(Game::pl3)).size(), std::size_t{7745});
  }

  void an_import_ends_the_offer() {
    AppFixture fx(false);
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(old_history_path(), "2026001 123\n"));
    QVERIFY(fx.start() != nullptr);
    QVERIFY(shown(fx, "move_to_pl3"));
    // A seven-digit period without a name raises no question and goes into 福彩3D, which settles
    // whose history it is.
    import_draws(fx, QStringLiteral("2026002 456"));
    QVERIFY(!shown(fx, "move_to_pl3"));
    // The end of the offer has to be remembered across a restart, not just hidden in the running
    // tab.
    fx.start();
    QVERIFY(!shown(fx, "move_to_pl3"));
  }

  // Three ways to recognise 排列3: its name on the draw's line, the other spelling on a line of its
  // own, and five-digit periods with no name. The first two use seven-digit periods, so there the
  // name alone decides.
  void a_paste_of_the_other_game_asks_first_data() {
    QTest::addColumn<QString>("paste");
    QTest::newRow("names 排列3") << QStringLiteral("排列3 2026143 376");
    QTest::newRow("names 排列三") << QStringLiteral("排列三\n2026143 376");
    QTest::newRow("five-digit periods") << QStringLiteral("26143 376\n26144 377");
  }

  void a_paste_of_the_other_game_asks_first() {
    QFETCH(QString, paste);
    AppFixture fx;
    const QString question = QStringLiteral("这些像是排列3的开奖号，导入到排列3？");
    // Cancel: nothing is imported and the paste stays.
    import_draws(fx, paste);
    QCOMPARE(Dialogs::take_questions(), QStringList{question});
    QCOMPARE(fx.find<QPlainTextEdit>("history_text")->toPlainText(), paste);
    // Cancelling must not even create an empty file for either game.
    QVERIFY(!QFileInfo::exists(history_path(Game::fc3d)) &&
            !QFileInfo::exists(history_path(Game::pl3)));
    // No: into 福彩3D as chosen.
    Dialogs::set_next_reply(Dialogs::Reply::no);
    import_draws(fx, paste);
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QCOMPARE(tab(fx)->game(), Game::fc3d);
    QVERIFY(!tab(fx)->draws().empty());
    QVERIFY(!QFileInfo::exists(history_path(Game::pl3)));
    // Yes: into 排列3, which is then shown.
    Dialogs::set_next_reply(Dialogs::Reply::yes);
    // The tab still shows 福彩3D after the answer no, so the same paste asks once more.
    import_draws(fx, paste);
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QCOMPARE(tab(fx)->game(), Game::pl3);
    // The list on view must match what was saved, so the tab has not switched to a stale or empty
    // list.
    QCOMPARE(tab(fx)->draws(),
             engine::parse_history(read_bytes(history_path(Game::pl3)).toStdString()).draws);
    QVERIFY(!tab(fx)->draws().empty());
    // From 排列3 a paste naming 福彩3D asks the other way.
    Dialogs::set_next_reply(Dialogs::Reply::no);
    import_draws(fx, QStringLiteral("福彩3D 2026150 111"));
    QCOMPARE(Dialogs::take_questions(),
             QStringList{QStringLiteral("这些像是福彩3D的开奖号，导入到福彩3D？")});
  }

  // Each copy changes one game while the other copy works on the other. The second import of each
  // comes after its neighbour has written, so a copy that saved both games from its own old view
  // would lose a period, such as 26001 when 2026002 is imported.
  void two_copies_keep_both_files_whole() {
    AppFixture first;
    import_draws(first, QStringLiteral("2026001 123"));
    test::TabHarness<HistoryTab> second;
    // choose_game() needs an AppFixture, so the index for 排列3 is set directly on the second tab.
    second.get<QComboBox>(QStringLiteral("game"))->setCurrentIndex(1);
    second.set(QStringLiteral("history_text"), QStringLiteral("26001 111"));
    second.click(QStringLiteral("import_history"));
    import_draws(first, QStringLiteral("2026002 456"));
    second.set(QStringLiteral("history_text"), QStringLiteral("26002 222"));
    second.click(QStringLiteral("import_history"));
    QCOMPARE(periods_in(history_path(Game::fc3d)),
             (std::vector<std::string>{"2026001", "2026002"}));
    QCOMPARE(periods_in(history_path(Game::pl3)), (std::vector<std::string>{"26001", "26002"}));
  }
};

// Creates the QApplication that the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestGames)
#include "test_games.moc"
