// 在线更新 as the player uses it: the button, F9, 取消, the choice where a source differs,
// 启动时在线更新 and 载入内置开奖历史, against a server on 127.0.0.1.

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "app_fixture.h"
#include "base/data_paths.h"
#include "files/builtin_history.h"
#include "local_server.h"
#include "tabs/history_tab.h"
#include "widgets/dialogs.h"

using namespace qingshu;
using qingshu::test::AppFixture;
using qingshu::test::Canned;
using qingshu::test::LocalServer;
using qingshu::test::read_bytes;
using qingshu::test::write_bytes;

namespace {

HistoryTab* tab(const AppFixture& fx) { return fx.find<HistoryTab>("history_tab"); }
QString status(const AppFixture& fx) { return fx.text("status"); }

// Each row reads issue|date|number|试机号|shape, newest issue first.
QStringList rows(const AppFixture& fx) {
  return qingshu::test::shown_rows(fx.find<QTableView>("history_view")->model());
}

// A data folder whose sources are the local server's paths.
void write_sources(const AppFixture& fx, const LocalServer& server, const QString& fc3d,
                   const QString& pl3) {
  // QVERIFY in a helper returns from the helper alone: a failure is recorded, but the calling test
  // runs on. Call this before fx.start(), as each test here does.
  QVERIFY(QDir().mkpath(fx.data_dir()));
  const QString json =
      QStringLiteral(R"({"3d": ["%1"], "pl3": ["%2"]})").arg(server.url(fc3d), server.url(pl3));
  QVERIFY(write_bytes(sources_path(), json.toUtf8()));
}

// The site's full-history text: 2026340–2026344 drawn, 2026345's 试机号 announced; it
// gives 2026341 as 124 where the player keeps 123.
const QByteArray kFullHistory =
    "2026340 2026-12-05 1 1 1 2 2 2 1 1 97749434 0 1040 0 346\n"
    "2026341 2026-12-06 1 2 4 3 3 3 1 1 97749434 0 1040 0 346\n"
    "2026342 2026-12-07 4 5 6 6 5 4 1 1 97749434 0 1040 0 346\n"
    "2026343 2026-12-08 7 8 9 9 8 7 1 1 97749434 0 1040 0 346\n"
    "2026344 2026-12-09 0 1 2 2 1 0 1 1 97749434 0 1040 0 346\n"
    "2026345 2026-12-10 - - - 5 5 5 0 0 0 0 0 0 0\n";

}  // namespace

class TestOnlineUpdate : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    UpdateLimits limits;
    limits.system_proxy = false;
    limits.transfer_timeout_ms = 3000;
    HistoryTab::set_update_limits(limits);
  }
  // Runs after each test, failed ones included: an error dialog that the test didn't collect
  // itself fails it here.
  void cleanup() { QCOMPARE(Dialogs::take_errors().join("|"), QString()); }

  void the_button_brings_new_draws_and_keeps_what_is_stored() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/3d_asc.txt"), kFullHistory);
    AppFixture fx(false);
    // The server has no answer for /pl3_asc.txt, and the status expected below reports no 排列3
    // failure: the button asks for 福彩3D alone, while F9 covers both games.
    write_sources(fx, server, QStringLiteral("/3d_asc.txt"), QStringLiteral("/pl3_asc.txt"));
    const QByteArray stored = "2026340 111 2026-12-05 试机号 222\n2026341 123 2026-12-06\n";
    QVERIFY(write_bytes(history_path(Game::fc3d), stored));
    QVERIFY(fx.start() != nullptr);
    qingshu::test::show_analysis(fx);

    fx.press("update_online");
    // press() returns while the request is still running; QTRY_VERIFY keeps the event loop turning
    // until the reply has been handled.
    QTRY_VERIFY(!tab(fx)->updating());
    // The source differs on 2026341: the player is asked, and the stored number stays.
    const QStringList asked = Dialogs::take_questions();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(QStringLiteral("2026341：本地 123，来源 124")),
             qPrintable(asked.first()));
    // The file holds 2026340 and 2026341, so 2026342–2026344 are the 3 new ones. 2026340 already
    // has 试机号 222, so only 2026341 gains one, 333. 2026345 has no number yet, so it counts neither
    // as new nor as the latest.
    QCOMPARE(status(fx),
             QStringLiteral("在线更新：福彩3D 新增 3 期（2026342–2026344 期），补上 1 个试机号，"
                            "1 期与来源不同；最新 2026344 期（2026-12-09）。"));
    QVERIFY(fx.find<QLabel>("status")->isVisible());
    QCOMPARE(rows(fx).mid(0, 2),
             (QStringList{"2026345|2026-12-10|待开奖|555|", "2026344|2026-12-09|012|210|组六"}));
    QCOMPARE(rows(fx).last(), QStringLiteral("2026340|2026-12-05|111|222|豹子"));
    QVERIFY(rows(fx).contains(QStringLiteral("2026341|2026-12-06|123|333|组六")));
    QVERIFY(fx.find<QPushButton>("cancel_update")->isHidden());

    // Taking the source's numbers replaces them; an update with nothing new says so.
    Dialogs::set_next_choice(1);
    // The choice has to be set before the press, because the question comes up during the update.
    // 123 is still stored, so the same question is asked again; this time 124 replaces it. A
    // replaced number is not a new draw, hence 已是最新 in the status.
    fx.press("update_online");
    QTRY_VERIFY(!tab(fx)->updating());
    QCOMPARE(Dialogs::take_questions().size(), 1);
    QVERIFY(rows(fx).contains(QStringLiteral("2026341|2026-12-06|124|333|组六")));
    QCOMPARE(status(fx), QStringLiteral("已是最新：福彩3D 最新 2026344 期（2026-12-09）。"));
  }

  void f9_updates_both_games_and_names_every_failure() {
    LocalServer server;
    AppFixture fx(false);
    // Two kinds of failure: /gone.txt is not registered and gives a 404, while /page.html arrives
    // intact but holds no draws.
    write_sources(fx, server, QStringLiteral("/gone.txt"), QStringLiteral("/page.html"));
    server.on(QStringLiteral("/page.html"), QByteArray("<html><body>维护中</body></html>"));
    QVERIFY(write_bytes(history_path(Game::fc3d), "2026341 123\n"));
    QVERIFY(fx.start() != nullptr);
    // Taken after start(), so the comparisons at the end measure the update alone.
    const QByteArray before = read_bytes(history_path(Game::fc3d));
    const int width = fx.window()->width();
    auto* update = fx.window()->findChild<QAction*>("action_update_online");
    QVERIFY(update != nullptr);
    QCOMPARE(update->shortcut(), QKeySequence(Qt::Key_F9));
    // trigger() bypasses the keyboard, which is why the F9 binding is compared separately above.
    update->trigger();
    QTRY_VERIFY(!tab(fx)->updating());
    QCOMPARE(
        status(fx),
        QStringLiteral("福彩3D在线更新没有成功：127.0.0.1 HTTP 404。排列3在线更新没有成功："
                       "127.0.0.1 内容读不出。也可以把开奖号粘贴到“粘贴开奖号”框里，再点“导入”。"));
    // Two long sentences wrap, whole, and the window keeps its width.
    auto* line = fx.find<QLabel>("status");
    // heightForWidth() is the height the wrapped text needs at the label's present width; a
    // smaller height would cut the sentence off. The layout settles in later events, hence the
    // retry.
    QTRY_VERIFY(line->isVisible() && line->height() >= line->heightForWidth(line->width()));
    QCOMPARE(fx.window()->width(), width);
    QCOMPARE(read_bytes(history_path(Game::fc3d)), before);
    // 排列3 had no history file, and a failed update must not leave an empty one behind.
    QVERIFY(!QFileInfo::exists(history_path(Game::pl3)));
  }

  void cancel_stops_it_and_changes_nothing() {
    LocalServer server;
    // The reply has to stay pending until the click: the cancel button and the 正在 status are
    // checked while the request is open.
    server.on(QStringLiteral("/slow.txt"), Canned{200, {}, {}, true});
    AppFixture fx(false);
    write_sources(fx, server, QStringLiteral("/slow.txt"), QStringLiteral("/slow.txt"));
    QVERIFY(write_bytes(history_path(Game::fc3d), "2026341 123\n"));
    QVERIFY(fx.start() != nullptr);
    fx.press("update_online");
    auto* cancel = fx.find<QPushButton>("cancel_update");
    QTRY_VERIFY(cancel->isVisible());
    QCOMPARE(status(fx), QStringLiteral("正在从 127.0.0.1 获取福彩3D开奖…"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!tab(fx)->updating());
    QCOMPARE(status(fx), QStringLiteral("在线更新已取消，福彩3D的开奖历史没有改动。"));
    // isHidden() tells that the button itself was hidden, whatever the state of its parents.
    QVERIFY(cancel->isHidden());
    QCOMPARE(read_bytes(history_path(Game::fc3d)), QByteArray("2026341 123\n"));
  }

  void it_runs_at_start_when_ticked() {
    LocalServer server;
    server.on(QStringLiteral("/3d_asc.txt"), kFullHistory);
    AppFixture fx(false);
    write_sources(fx, server, QStringLiteral("/3d_asc.txt"), QStringLiteral("/none.txt"));
    QVERIFY(fx.start() != nullptr);
    auto* at_start = fx.window()->findChild<QAction*>("action_update_at_start");
    QVERIFY(at_start != nullptr && !at_start->isChecked());
    // Unticked by default, so the first start must not have contacted the server.
    QVERIFY(server.requests().empty());
    at_start->trigger();
    QVERIFY(read_bytes(window_place_path()).contains("\"update_at_start\":true"));
    // The tick was saved at once, so a second start on the same data folder finds it.
    fx.start();
    // Wait for the request first: before the update begins, updating() is false too, and the next
    // wait would end at once.
    QTRY_VERIFY(!server.requests_for(QStringLiteral("/3d_asc.txt")).empty());
    QTRY_VERIFY(!tab(fx)->updating());
    // No 福彩3D file was written, so the draws come from the source: 2026340–2026344 make five, and
    // 2026345 without a number is not among them.
    QTRY_COMPARE(tab(fx)->draws().size(), std::size_t{5});
  }

  void the_built_in_draws_fill_in_without_changing_the_players() {
    AppFixture fx(false);
    set_builtin_history_dir(QStringLiteral(":/history"));
    QVERIFY(QDir().mkpath(fx.data_dir()));
    QVERIFY(write_bytes(history_path(Game::fc3d), "2002001 999\n2026300 123\n"));
    QVERIFY(fx.start() != nullptr);
    auto* merge = fx.window()->findChild<QAction*>("action_merge_builtin");
    QVERIFY(merge != nullptr);
    merge->trigger();
    QCOMPARE(status(fx),
             QStringLiteral("已载入内置开奖历史：福彩3D新增 8739 期，补上 2 个日期或试机号；"
                            "1 处与你的记录不同，保留了你的。"));
    // 8739 added plus the 2 stored ones. draws() runs oldest first, the reverse of the table, so
    // front() is 2002001, still with the player's 999.
    QCOMPARE(tab(fx)->draws().size(), std::size_t{8741});
    QCOMPARE(tab(fx)->draws().front().number, 999);
    // Merging again adds nothing, but the kept difference is still there and is counted again.
    merge->trigger();
    QCOMPARE(status(fx),
             QStringLiteral(
                 "内置开奖历史里的各期福彩3D都已经有了，开奖历史没有改动；1 处与你的记录不同，"
                 "保留了你的。"));
  }
};

QTEST_MAIN(TestOnlineUpdate)
#include "test_online_update.moc"
