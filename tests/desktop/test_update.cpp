// The online update against a small HTTP server started on 127.0.0.1, the sources file,
// and the sentences the player reads afterwards.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <engine/history.h>

#include "app_fixture.h"
#include "files/sources_file.h"
#include "local_server.h"
#include "update/draw_update.h"
#include "update/update_messages.h"

using namespace qingshu;
using qingshu::test::Canned;
using qingshu::test::LocalServer;
using qingshu::test::read_bytes;
using qingshu::test::Received;
using qingshu::test::write_bytes;

namespace {

// A port nothing listens on.
quint16 closed_port() {
  // listen() without a port lets the system choose a free one. It is read before close(), because
  // a server that no longer listens reports port 0.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

// Draw `period` of these fixtures: its number's digits are the period's last three, its
// 试机号 their reverse, its date a day of October.
QString digits(int period) {
  // The five-digit and seven-digit forms of a period give the same digits: 26162 and 2026162 both
  // give 162. Padding keeps leading zeros, so 2026005 gives 005.
  return QStringLiteral("%1").arg(period % 1000, 3, 10, QLatin1Char('0'));
}
QString trial_of(int period) {
  // 2026273 has the number 273 and so the 试机号 372. For a palindrome such as 272 both look alike.
  QString trial = digits(period);
  std::reverse(trial.begin(), trial.end());
  return trial;
}
QString date_of(int period) {
  // The remainder by 28 plus 1 lies between 1 and 28, a day October has. 2026273 leaves 25 and
  // falls on the 26th. The day drops back to 1 at each multiple of 28, so dates here do not rise
  // steadily with the periods.
  return QStringLiteral("2026-10-%1").arg(period % 28 + 1, 2, 10, QLatin1Char('0'));
}

// The welfare lottery's JSON of the periods newest down to oldest.
QByteArray welfare_json(int newest, int oldest) {
  // Both ends are included: 2026273 down to 2026174 makes 100 entries. The newest comes first,
  // while the update's result is expected oldest first. The entry has no 试机号, which is why
  // fixture_draw() is called without one for this source.
  QStringList entries;
  for (int period = newest; period >= oldest; --period) {
    const QString number = digits(period);
    entries << QStringLiteral(
                   "{\"name\":\"3D\",\"code\":\"%1\",\"date\":\"%2(三)\",\"red\":\"%3,%4,%5\","
                   "\"blue\":\"\",\"sales\":\"100404550\"}")
                   .arg(period)
                   .arg(date_of(period))
                   .arg(number[0])
                   .arg(number[1])
                   .arg(number[2]);
  }
  return QStringLiteral("{\"state\":0,\"message\":\"查询成功\",\"result\":[%1]}")
      .arg(entries.join(QLatin1Char(',')))
      .toUtf8();
}

// The sports lottery's JSON of five-digit periods, newest down to oldest.
QByteArray sports_json(int newest, int oldest, int pages) {
  // `pages` is the total the answer announces, and paging goes by it; pageNo stays 1 in the text
  // whichever page a test serves. The draw time has a clock time after the date, while
  // fixture_draw() expects the date alone.
  QStringList entries;
  for (int period = newest; period >= oldest; --period) {
    const QString number = digits(period);
    entries << QStringLiteral(
                   "{\"lotteryGameName\":\"排列3\",\"lotteryDrawNum\":\"%1\",\"lotteryDrawResult\":"
                   "\"%2 %3 %4\",\"lotteryDrawTime\":\"%5 21:25:00\"}")
                   .arg(period)
                   .arg(number[0])
                   .arg(number[1])
                   .arg(number[2])
                   .arg(date_of(period));
  }
  return QStringLiteral(
             "{\"errorCode\":\"0\",\"errorMessage\":\"处理成功\",\"value\":{\"pageNo\":1,\"pages\":"
             "%1,\"list\":[%2]}}")
      .arg(pages)
      .arg(entries.join(QLatin1Char(',')))
      .toUtf8();
}

// The full-history text, oldest first, 17 fields a line with the 试机号 in fields 6–8;
// `pending` adds the next period with its 试机号 and no number.
QByteArray history_text(int oldest, int newest, bool pending = false) {
  QByteArray text;
  for (int period = oldest; period <= newest; ++period) {
    const QString number = digits(period);
    const QString trial = trial_of(period);
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 1 1 97749434 0 1040 0 346 0 173\n")
                .arg(period)
                .arg(date_of(period))
                .arg(number[0])
                .arg(number[1])
                .arg(number[2])
                .arg(trial[0])
                .arg(trial[1])
                .arg(trial[2])
                .toUtf8();
  }
  if (pending) {
    // Dashes take the place of the number, and the line still has 17 fields. fixture_pending()
    // expects just this period, date and 试机号 123, so the two have to change together.
    text += QStringLiteral("%1 %2 - - - 1 2 3 0 0 0 0 0 0 0 0 0\n")
                .arg(newest + 1)
                .arg(date_of(newest + 1))
                .toUtf8();
  }
  return text;
}

// Limits for a local server: fast waits, and time enough for a loaded machine.
UpdateLimits test_limits() {
  UpdateLimits limits;
  limits.transfer_timeout_ms = 5000;
  // One millisecond for each second of waiting: a Retry-After of 3 is over after 3 ms.
  limits.second_ms = 1;
  // Requests to the local server must not be sent through a proxy configured on the machine.
  limits.system_proxy = false;
  return limits;
}

DrawSource source_at(const LocalServer& server, const QString& target,
                     const QString& referer = QStringLiteral("/")) {
  // The referer is the page the update opens before the data and then names in the Referer header.
  // It is the root unless a test says otherwise, which is why tests register an answer for it.
  return DrawSource{QUrl(server.url(target)), QUrl(server.url(referer))};
}

// With both flags off neither a missing 试机号 nor a pending draw is sought, so the update can end
// once it has reached back to `newest`.
UpdateStart stored_up_to(const std::string& newest) { return UpdateStart{newest, false, false}; }

// Runs an update to its end; `progress` collects its progress sentences.
UpdateResult run_update(Game game, std::vector<DrawSource> sources, const UpdateStart& start,
                        const UpdateLimits& limits = test_limits(),
                        QStringList* progress = nullptr) {
  // Signals are connected before start(), so one emitted during the call is not lost. qWaitFor()
  // keeps events running while the update works. If 30 seconds pass without an end, the empty
  // result has no sources, and a test comparing reasons() fails instead of hanging.
  DrawUpdate update(game, std::move(sources), start, limits);
  std::optional<UpdateResult> result;
  QObject::connect(&update, &DrawUpdate::finished,
                   [&result](const UpdateResult& r) { result = r; });
  QObject::connect(&update, &DrawUpdate::progress, [progress](const QString& sentence) {
    if (progress != nullptr) *progress << sentence;
  });
  update.start();
  if (!QTest::qWaitFor([&result] { return result.has_value(); }, 30000)) return {};
  return *result;
}

QStringList reasons(const UpdateResult& result) {
  QStringList list;
  // One entry for each source tried, in order. A source the update did not need has none, so the
  // length of the list also shows where the update stopped.
  for (const SourceReport& source : result.sources)
    list << (source.ok ? QStringLiteral("ok") : source.reason);
  return list;
}

// Looks the period up in its seven-digit form and gives null when it is absent. The pointer leads
// into `history`, so it must be looked up again once that history is changed or assigned anew.
const engine::Draw* find_draw(const engine::DrawHistory& history, const std::string& period) {
  for (const engine::Draw& draw : history.draws) {
    if (draw.period == period) return &draw;
  }
  return nullptr;
}

engine::Draw draw(const std::string& period, int number, const std::string& date = {},
                  const std::string& trial = {}) {
  return engine::Draw{period, number, date, trial};
}

// A fixture's draw as read back, in seven digits; with its 试机号 when the source has them.
engine::Draw fixture_draw(int period, bool with_trial) {
  // Periods below 100000 are the five-digit form: 26162 becomes 2026162. The date is made from the
  // period as passed, because the answer was built that way: 26162 gives 2026-10-11, but 2026162
  // would give 2026-10-27. Pass the form the source used.
  const int seven = period < 100000 ? 2000000 + period : period;
  return draw(std::to_string(seven), period % 1000, date_of(period).toStdString(),
              with_trial ? trial_of(period).toStdString() : std::string());
}

engine::PendingDraw fixture_pending(int period) {
  return engine::PendingDraw{std::to_string(period), date_of(period).toStdString(), "123"};
}

}  // namespace

// Tests with a LocalServer give its paths their answers, hand DrawUpdate a list of sources and
// judge the outcome by the reason for each source, the merged draws and the requests the server
// received. The sources file is tested in temporary folders, and the sentences on merge results
// built by hand, without a network.
class TestUpdate : public QObject {
  Q_OBJECT

 private slots:
  // --- data/sources.json ---

  void missing_sources_file_is_written_with_the_defaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sources.json"));
    const SourcesRead first = read_sources_file(path);
    QVERIFY(first.written);
    QCOMPARE(first.problem, QString());
    QCOMPARE(first.sources, default_draw_sources());
    const QByteArray text = read_bytes(path);
    // Both forms of entry: the official sites with their pages, the text site as an address.
    QVERIFY(text.contains("\"referer\": \"https://www.cwl.gov.cn/ygkj/wqkjgg/\""));
    QVERIFY(text.contains("\"referer\": \"https://www.lottery.gov.cn/\""));
    QVERIFY(text.contains("\"https://data.17500.cn/3d_asc.txt\""));
    // The second read finds the file and must leave it as it is: nothing is written, and the bytes
    // stay the same.
    const SourcesRead again = read_sources_file(path);
    QVERIFY(!again.written);
    QCOMPARE(again.problem, QString());
    QCOMPARE(again.sources, default_draw_sources());
    QCOMPARE(read_bytes(path), text);

    // The order matters. Sources are tried from the front, and where two disagree on a number the
    // earlier one stands, so the official site comes before the text.
    const DrawSources defaults = default_draw_sources();
    QCOMPARE(defaults.fc3d.size(), std::size_t{2});
    QCOMPARE(defaults.fc3d[0].url.toString(),
             QStringLiteral("https://www.cwl.gov.cn/cwl_admin/front/cwlkj/search/kjxx/"
                            "findDrawNotice?name=3d&issueCount=100"));
    QCOMPARE(defaults.fc3d[1].referer.toString(), QStringLiteral("https://data.17500.cn/"));
    QCOMPARE(defaults.pl3[0].url.toString(),
             QStringLiteral("https://webapi.sporttery.cn/gateway/lottery/getHistoryPageListV1.qry?"
                            "gameNo=35&provinceId=0&pageSize=100&isVerify=1&pageNo=1"));
    QCOMPARE(defaults.pl3[1].url.toString(), QStringLiteral("https://data.17500.cn/pl3_asc.txt"));
  }

  void a_sources_file_that_does_not_read_is_left_alone_data() {
    QTest::addColumn<QByteArray>("bytes");
    // clang-format off
    QTest::newRow("not JSON")        << QByteArray("{\"3d\": [");
    QTest::newRow("a list")          << QByteArray("[\"https://a.example/x\"]");
    // From this row to the one with the bad referer, the file holds at least one valid entry. One
    // bad entry or a missing game still rejects the whole file, so a reader that kept the good
    // half would fail the comparison with the defaults.
    QTest::newRow("no pl3")          << QByteArray("{\"3d\": [\"https://a.example/x\"]}");
    QTest::newRow("empty list")      << QByteArray("{\"3d\": [], \"pl3\": [\"https://a.example/x\"]}");
    QTest::newRow("ftp address")     << QByteArray("{\"3d\": [\"ftp://a.example/x\"], \"pl3\": [\"https://a.example/x\"]}");
    QTest::newRow("no host")         << QByteArray("{\"3d\": [\"https:///x\"], \"pl3\": [\"https://a.example/x\"]}");
    QTest::newRow("a number")        << QByteArray("{\"3d\": [7], \"pl3\": [\"https://a.example/x\"]}");
    QTest::newRow("record, no url")  << QByteArray("{\"3d\": [{\"referer\": \"https://a.example/\"}], \"pl3\": [\"https://a.example/x\"]}");
    QTest::newRow("bad referer")     << QByteArray("{\"3d\": [{\"url\": \"https://a.example/x\", \"referer\": \"page\"}], \"pl3\": [\"https://a.example/x\"]}");
    // The length is given because the text contains null bytes; without it the array would end
    // after the third byte.
    QTest::newRow("UTF-16 garbage")  << QByteArray("\xff\xfe{\0\"\0", 6);
    // clang-format on
  }

  void a_sources_file_that_does_not_read_is_left_alone() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sources.json"));
    QVERIFY(write_bytes(path, bytes));
    const SourcesRead read = read_sources_file(path);
    QCOMPARE(read.problem, QStringLiteral("来源文件 data/sources.json 读不出，已用默认来源。"));
    QCOMPARE(read.sources, default_draw_sources());
    QVERIFY(!read.written);
    // Falling back to the defaults must not overwrite what the player wrote, so that a slip in the
    // file can still be corrected.
    QCOMPARE(read_bytes(path), bytes);
  }

  void a_folder_in_place_of_the_sources_file_is_not_replaced() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sources.json"));
    // The folder holds the name but cannot be read as a file. It has to count as unreadable, not
    // as missing, because a missing file leads to the defaults being written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sources.json")));
    const SourcesRead read = read_sources_file(path);
    QVERIFY(!read.problem.isEmpty());
    QCOMPARE(read.sources, default_draw_sources());
    QVERIFY(QFileInfo(path).isDir());
  }

  void sources_file_entries_of_both_forms() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sources.json"));
    // The entries for 3d are a bare address, a record with its page and a record without one. The
    // key note means nothing to the reader and is passed over.
    QVERIFY(write_bytes(path,
                        "{\"3d\": [\"http://127.0.0.1:8080/3d.txt\",\n"
                        "  {\"url\": \"https://a.example/draws?page=1\", "
                        "\"referer\": \"https://a.example/list/\"},\n"
                        "  {\"url\": \"https://www.cwl.gov.cn/other\"}],\n"
                        " \"pl3\": [\"https://webapi.sporttery.cn/x\"], \"note\": \"kept\"}"));
    const SourcesRead read = read_sources_file(path);
    QCOMPARE(read.problem, QString());
    const auto pair = [](const char* url, const char* referer) {
      return DrawSource{QUrl(QString::fromLatin1(url)), QUrl(QString::fromLatin1(referer))};
    };
    // An entry without a referer gets the root of its own site, port included. The hosts of the
    // official lotteries get a fixed page instead, which for the sports lottery is on a different
    // host from the data.
    const std::vector<DrawSource> fc3d{
        pair("http://127.0.0.1:8080/3d.txt", "http://127.0.0.1:8080/"),
        pair("https://a.example/draws?page=1", "https://a.example/list/"),
        pair("https://www.cwl.gov.cn/other", "https://www.cwl.gov.cn/ygkj/wqkjgg/")};
    QCOMPARE(read.sources.fc3d, fc3d);
    QCOMPARE(read.sources.pl3, std::vector<DrawSource>{pair("https://webapi.sporttery.cn/x",
                                                            "https://www.lottery.gov.cn/")});
  }

  // --- what decides the update's course ---

  void retry_waits_data() {
    // The header counts seconds and the result milliseconds: 3 gives 3000, and 100 is cut to the
    // cap of 15000. 0 is taken at its word, so the retry follows at once. A date or a negative
    // value is not used as a wait and gives the 2000 of a missing header.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("wait");
    // clang-format off
    QTest::newRow("none: the default")   << QByteArray()            << 2000;
    QTest::newRow("seconds")             << QByteArray("3")         << 3000;
    QTest::newRow("spaced")              << QByteArray(" 5 ")       << 5000;
    QTest::newRow("zero")                << QByteArray("0")         << 0;
    QTest::newRow("capped")              << QByteArray("100")       << 15000;
    QTest::newRow("an HTTP date")        << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << 2000;
    QTest::newRow("negative")            << QByteArray("-4")        << 2000;
    // clang-format on
  }

  void retry_waits() {
    QFETCH(QByteArray, header);
    QFETCH(int, wait);
    // Uses the default limits, since test_limits() shortens the second and would shrink the
    // expected waits.
    QCOMPARE(retry_wait_ms(header, UpdateLimits{}), wait);
  }

  void what_is_stored_decides_what_is_sought() {
    engine::DrawHistory stored;
    // Forty draws, oldest first, each with a 试机号. Index i is the (40 - i)th from the newest, so
    // the edge of 30 runs between the indices 10 and 9 used below.
    for (int period = 2026201; period <= 2026240; ++period) {
      stored.draws.push_back(draw(std::to_string(period), period % 1000, "", "123"));
    }
    // With a pending draw in store none is sought; removing it below turns that flag on.
    stored.pending = engine::PendingDraw{"2026241", "", "456"};
    UpdateStart start = UpdateStart::of(Game::fc3d, stored);
    QCOMPARE(start.newest_period, std::string("2026240"));
    QVERIFY(!start.trials_missing);
    QVERIFY(!start.pending_sought);

    stored.draws[10].trial.clear();  // 30th from the newest
    QVERIFY(UpdateStart::of(Game::fc3d, stored).trials_missing);
    stored.draws[10].trial = "123";
    stored.draws[9].trial.clear();  // 31st: too old to matter
    QVERIFY(!UpdateStart::of(Game::fc3d, stored).trials_missing);
    stored.pending.reset();
    QVERIFY(UpdateStart::of(Game::fc3d, stored).pending_sought);

    // 排列3 has no official 试机号; its five-digit periods count in seven digits.
    const engine::DrawHistory pl3{{draw("26161", 1), draw("26162", 369)}, std::nullopt};
    // These draws have no 试机号 and there is no pending draw, which would set both flags for 福彩3D.
    // The game decides that they stay off.
    start = UpdateStart::of(Game::pl3, pl3);
    QCOMPARE(start.newest_period, std::string("2026162"));
    QVERIFY(!start.trials_missing);
    QVERIFY(!start.pending_sought);
    // An empty history gives an empty period, the same start as UpdateStart{} in the test of the
    // full history.
    QCOMPARE(UpdateStart::of(Game::fc3d, engine::DrawHistory{}).newest_period, std::string());
  }

  // --- fetching from a local server ---

  void welfare_json_after_its_page_with_the_browser_headers() {
    LocalServer server;
    QVERIFY(server.listening());
    // The cookie set by this page has to come back with the data request, so both requests must
    // share one store of cookies.
    server.on(
        QStringLiteral("/ygkj/wqkjgg/"),
        Canned{200, "<html>开奖公告</html>", {{"Set-Cookie", "HMF_CI=abc123; Path=/"}}, false});
    server.on(QStringLiteral("/cwl/findDrawNotice"), welfare_json(2026273, 2026174));
    QStringList progress;
    const UpdateResult result =
        run_update(Game::fc3d,
                   {source_at(server, QStringLiteral("/cwl/findDrawNotice?name=3d&issueCount=100"),
                              QStringLiteral("/ygkj/wqkjgg/"))},
                   stored_up_to("2026270"), test_limits(), &progress);
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QVERIFY(result.succeeded());
    QCOMPARE(result.fetched.draws.size(), std::size_t{100});
    // The answer runs from the newest draw down, the result from the oldest up, so the front is
    // the answer's last entry.
    QCOMPARE(result.fetched.draws.front().period, std::string("2026174"));
    QCOMPARE(result.fetched.draws.back(), fixture_draw(2026273, false));
    QCOMPARE(result.newest_period, std::string("2026273"));
    QCOMPARE(result.sources[0].host, QStringLiteral("127.0.0.1"));
    QCOMPARE(progress, QStringList{QStringLiteral("正在从 127.0.0.1 获取福彩3D开奖…")});

    // The page first, once, as a browser opens it; then the data with its cookie.
    const std::vector<Received>& requests = server.requests();
    QCOMPARE(requests.size(), std::size_t{2});
    QCOMPARE(requests[0].path, QStringLiteral("/ygkj/wqkjgg/"));
    QVERIFY(requests[0].header("Accept").startsWith("text/html"));
    QCOMPARE(requests[0].header("Referer"), QByteArray());
    const Received& data = requests[1];
    QCOMPARE(data.path, QStringLiteral("/cwl/findDrawNotice"));
    QVERIFY(data.header("User-Agent").startsWith("Mozilla/5.0 ("));
    QVERIFY(data.header("Accept").startsWith("application/json"));
    QCOMPARE(data.header("Referer"), server.url(QStringLiteral("/ygkj/wqkjgg/")).toLatin1());
    QVERIFY(data.header("Cookie").contains("HMF_CI=abc123"));
    // Not paged: the first page reaches back to the stored newest draw.
    QVERIFY(!data.query.hasQueryItem(QStringLiteral("pageNo")));
  }

  void welfare_json_is_paged_back_to_the_stored_newest() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // Answers the first request, which has no pageNo; the routes below are told apart by theirs.
    server.on(QStringLiteral("/j"), welfare_json(2026273, 2026174));
    server.on(QStringLiteral("/j?pageNo=2"), welfare_json(2026173, 2026074));
    // Page 2 already contains the stored 2026100, so this one must not be asked for. The count of
    // two requests and the 200 draws would both give it away.
    server.on(QStringLiteral("/j?pageNo=3"), welfare_json(2026073, 2025339));
    const UpdateResult result =
        run_update(Game::fc3d, {source_at(server, QStringLiteral("/j?name=3d&issueCount=100"))},
                   stored_up_to("2026100"));
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QCOMPARE(result.fetched.draws.size(), std::size_t{200});
    QCOMPARE(result.fetched.draws.front().period, std::string("2026074"));
    const std::vector<Received> pages = server.requests_for(QStringLiteral("/j"));
    QCOMPARE(pages.size(), std::size_t{2});
    // Page 2 of 100 within the newest 200.
    QCOMPARE(pages[1].query.queryItemValue(QStringLiteral("pageNo")), QStringLiteral("2"));
    QCOMPARE(pages[1].query.queryItemValue(QStringLiteral("pageSize")), QStringLiteral("100"));
    QCOMPARE(pages[1].query.queryItemValue(QStringLiteral("issueCount")), QStringLiteral("200"));
    // The page is fetched once for the whole update.
    QCOMPARE(server.requests_for(QStringLiteral("/")).size(), std::size_t{1});
  }

  void sports_json_pages_to_the_stored_newest_in_seven_digits() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // Page 2 ends at 2026103, still newer than the stored 2026100, so page 3 is needed; it goes
    // down to 2026073 and brings the draws to 90. The periods have to be widened before they are
    // compared: as plain numbers 26133 is below 2026100, and paging would end after the first
    // page.
    server.on(QStringLiteral("/s?pageNo=1"), sports_json(26162, 26133, 77));
    server.on(QStringLiteral("/s?pageNo=2"), sports_json(26132, 26103, 77));
    server.on(QStringLiteral("/s?pageNo=3"), sports_json(26102, 26073, 77));
    QStringList progress;
    const UpdateResult result = run_update(
        Game::pl3, {source_at(server, QStringLiteral("/s?gameNo=35&pageSize=30&pageNo=1"))},
        stored_up_to("2026100"), test_limits(), &progress);
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QCOMPARE(progress, QStringList{QStringLiteral("正在从 127.0.0.1 获取排列3开奖…")});
    QCOMPARE(result.fetched.draws.size(), std::size_t{90});
    QCOMPARE(result.fetched.draws.front().period, std::string("2026073"));
    QCOMPARE(result.fetched.draws.back(), fixture_draw(26162, false));
    QCOMPARE(result.newest_period, std::string("2026162"));
    QCOMPARE(server.requests_for(QStringLiteral("/s")).size(), std::size_t{3});
  }

  void paging_stops_at_the_last_page_and_the_next_source_fills_the_rest() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // Two pages in all, neither reaching back to 2026050.
    server.on(QStringLiteral("/s?pageNo=1"), sports_json(26162, 26133, 2));
    server.on(QStringLiteral("/s?pageNo=2"), sports_json(26132, 26103, 2));
    server.on(QStringLiteral("/pl3.txt"), history_text(2026001, 2026160));
    const UpdateResult result = run_update(Game::pl3,
                                           {source_at(server, QStringLiteral("/s?pageNo=1")),
                                            source_at(server, QStringLiteral("/pl3.txt"))},
                                           stored_up_to("2026050"));
    // The first source counts as ok although it stopped short of 2026050. The update still goes on
    // to the next one for the draws in between.
    QCOMPARE(reasons(result), (QStringList{QStringLiteral("ok"), QStringLiteral("ok")}));
    QCOMPARE(server.requests_for(QStringLiteral("/s")).size(), std::size_t{2});
    // The text holds the 160 draws 2026001 to 2026160, and the pages add 2026161 and 2026162. The
    // draws both have are counted once.
    QCOMPARE(result.fetched.draws.size(), std::size_t{162});
    QVERIFY(engine::history_gaps(result.fetched.draws).empty());
  }

  void paging_ends_after_the_most_pages() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // Page 1 runs from 26300 to 26291, page 2 starts at 26290. Five pages are served and fifty
    // announced, and none reaches the stored 2026100, so stopping after three can only come from
    // max_pages.
    for (int page = 1; page <= 5; ++page) {
      const int newest = 26300 - (page - 1) * 10;
      server.on(QStringLiteral("/s?pageNo=%1").arg(page), sports_json(newest, newest - 9, 50));
    }
    UpdateLimits limits = test_limits();
    limits.max_pages = 3;
    const UpdateResult result =
        run_update(Game::pl3, {source_at(server, QStringLiteral("/s?pageNo=1"))},
                   stored_up_to("2026100"), limits);
    // Running into the limit is not a failure: the 30 draws fetched so far are kept.
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QCOMPARE(server.requests_for(QStringLiteral("/s")).size(), std::size_t{3});
    QCOMPARE(result.fetched.draws.size(), std::size_t{30});
  }

  void without_stored_draws_only_the_full_history_is_taken() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    server.on(QStringLiteral("/j"), welfare_json(2026273, 2026174));
    server.on(QStringLiteral("/3d.txt"), history_text(2026001, 2026273, true));
    const UpdateResult result = run_update(
        Game::fc3d,
        {source_at(server, QStringLiteral("/j")), source_at(server, QStringLiteral("/3d.txt"))},
        UpdateStart{});
    // The JSON can be read but begins at 2026174. With nothing stored, the draws before that would
    // be absent, so the source is turned down and the result comes from the text: 273 draws from
    // 2026001 on.
    QCOMPARE(reasons(result), (QStringList{QStringLiteral("没有全部历史"), QStringLiteral("ok")}));
    QCOMPARE(result.fetched.draws.size(), std::size_t{273});
    QCOMPARE(result.fetched.draws.front(), fixture_draw(2026001, true));
    QCOMPARE(result.fetched.pending, fixture_pending(2026274));
  }

  void trials_come_from_the_text_after_the_json_gave_the_numbers() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    server.on(QStringLiteral("/j"), welfare_json(2026273, 2026174));
    // The text differs in one number: the official JSON's stands.
    QByteArray text = history_text(2026001, 2026273, true);
    const QByteArray day = date_of(2026272).toLatin1();
    // Makes sure the line looks as expected. Otherwise the replacement below would change nothing,
    // and the two sources would agree.
    QVERIFY(text.contains("2026272 " + day + " 2 7 2 2 7 2"));
    // Changes the number to 999 and leaves the 试机号 behind it at 272.
    text.replace("2026272 " + day + " 2 7 2", "2026272 " + day + " 9 9 9");
    server.on(QStringLiteral("/3d.txt"), text);
    const std::vector<DrawSource> sources{source_at(server, QStringLiteral("/j")),
                                          source_at(server, QStringLiteral("/3d.txt"))};

    // Nothing sought: the text is not fetched.
    UpdateResult result = run_update(Game::fc3d, sources, stored_up_to("2026270"));
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QCOMPARE(server.requests_for(QStringLiteral("/3d.txt")).size(), std::size_t{0});

    // Either flag alone has to bring in the text: first a missing 试机号, then a pending draw that is
    // sought.
    for (const UpdateStart& start :
         {UpdateStart{"2026270", true, false}, UpdateStart{"2026270", false, true}}) {
      result = run_update(Game::fc3d, sources, start);
      QCOMPARE(reasons(result), (QStringList{QStringLiteral("ok"), QStringLiteral("ok")}));
      const engine::Draw* newest = find_draw(result.fetched, "2026273");
      QVERIFY(newest != nullptr);
      QCOMPARE(*newest, fixture_draw(2026273, true));
      const engine::Draw* differing = find_draw(result.fetched, "2026272");
      QVERIFY(differing != nullptr);
      // The number stays 272 from the JSON, while the 试机号, which the JSON lacks, comes from the
      // text. A later source fills what is empty and does not overwrite.
      QCOMPARE(differing->number, 272);
      QCOMPARE(differing->trial, std::string("272"));
      QCOMPARE(result.fetched.pending, fixture_pending(2026274));
      // The text's older draws come along too: gaps in the stored history are filled.
      QVERIFY(find_draw(result.fetched, "2026005") != nullptr);
    }
  }

  void a_rate_limit_is_waited_out() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // Answers registered for the same path are given in turn: the first request meets the 429, the
    // second gets the draws. With test_limits() the wait of 3 lasts 3 ms.
    server.on(QStringLiteral("/s"), Canned{429, "slow down", {{"Retry-After", "3"}}, false});
    server.on(QStringLiteral("/s"), sports_json(26162, 26133, 77));
    UpdateResult result =
        run_update(Game::pl3, {source_at(server, QStringLiteral("/s"))}, stored_up_to("2026150"));
    QCOMPARE(reasons(result), QStringList{QStringLiteral("ok")});
    QCOMPARE(server.requests_for(QStringLiteral("/s")).size(), std::size_t{2});
    QCOMPARE(result.fetched.draws.size(), std::size_t{30});

    // Tried twice more at most, then the next source.
    LocalServer busy;
    QVERIFY(busy.listening());
    // A single answer is repeated, so each retry meets the same status; 567 is handled like 429.
    // This server has no answer for the root page, and the data is requested all the same, so a
    // failing page does not stop its source.
    busy.on(QStringLiteral("/s"), Canned{567, "busy", {}, false});
    busy.on(QStringLiteral("/pl3.txt"), history_text(2026001, 2026162));
    result = run_update(
        Game::pl3,
        {source_at(busy, QStringLiteral("/s")), source_at(busy, QStringLiteral("/pl3.txt"))},
        stored_up_to("2026150"));
    QCOMPARE(reasons(result), (QStringList{QStringLiteral("HTTP 567"), QStringLiteral("ok")}));
    // The first try and two more.
    QCOMPARE(busy.requests_for(QStringLiteral("/s")).size(), std::size_t{3});
  }

  void an_answer_that_does_not_read_passes_to_the_next_source_data() {
    // These come as ordinary successful answers, so the content has to be judged and not the
    // status: a page of HTML, JSON without a list of draws, an empty list, and nothing at all.
    QTest::addColumn<QByteArray>("answer");
    // clang-format off
    QTest::newRow("HTML page")       << QByteArray("<!DOCTYPE html><html><body><p>系统繁忙，请稍后再试</p></body></html>");
    QTest::newRow("firewall")        << QByteArray("{\"status\":0,\"message\":null}");
    QTest::newRow("nothing found")   << QByteArray("{\"state\":1,\"message\":\"查询失败，没有查到数据\",\"result\":[]}");
    QTest::newRow("empty")           << QByteArray();
    // clang-format on
  }

  void an_answer_that_does_not_read_passes_to_the_next_source() {
    QFETCH(QByteArray, answer);
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    server.on(QStringLiteral("/j"), answer);
    server.on(QStringLiteral("/3d.txt"), history_text(2026201, 2026273));
    const UpdateResult result = run_update(
        Game::fc3d,
        {source_at(server, QStringLiteral("/j")), source_at(server, QStringLiteral("/3d.txt"))},
        stored_up_to("2026270"));
    QCOMPARE(reasons(result), (QStringList{QStringLiteral("内容读不出"), QStringLiteral("ok")}));
    // The 试机号 in the newest draw shows that it came from the text.
    QCOMPARE(result.fetched.draws.back(), fixture_draw(2026273, true));
  }

  void every_source_failing_names_each_reason() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    // The last field holds the answer back, so this request can only end by the timeout.
    server.on(QStringLiteral("/stall"), Canned{200, {}, {}, true});
    // Leads back to itself, so nothing but the limit on redirects ends it.
    server.on(QStringLiteral("/loop"), Canned{302, {}, {{"Location", "/loop"}}, false});
    server.on(QStringLiteral("/junk"), QByteArray("期号 开奖号\n没有数据\n"));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/3d.txt").arg(closed_port());
    UpdateLimits limits = test_limits();
    // The held-back answer costs the test this whole time, hence less than the usual 5 seconds.
    limits.transfer_timeout_ms = 400;
    const UpdateResult result = run_update(
        Game::fc3d,
        {source_at(server, QStringLiteral("/stall")),
         DrawSource{QUrl(refused), default_referer(QUrl(refused))},
         source_at(server, QStringLiteral("/missing")), source_at(server, QStringLiteral("/loop")),
         source_at(server, QStringLiteral("/junk"))},
        stored_up_to("2026270"), limits);
    // The reasons keep the order of the sources. The 404 comes from a path for which no answer was
    // registered.
    QCOMPARE(reasons(result), (QStringList{QStringLiteral("连接超时"), QStringLiteral("连不上"),
                                           QStringLiteral("HTTP 404"), QStringLiteral("重定向过多"),
                                           QStringLiteral("内容读不出")}));
    QVERIFY(!result.succeeded());
    // With no source read, draws and newest period are empty, so there is nothing to merge into
    // the stored history.
    QCOMPARE(result.fetched, engine::DrawHistory{});
    QCOMPARE(result.newest_period, std::string());
    QCOMPARE(
        failure_sentence(Game::fc3d, result.sources),
        QStringLiteral(
            "福彩3D在线更新没有成功：127.0.0.1 连接超时；127.0.0.1 连不上；127.0.0.1 HTTP 404；"
            "127.0.0.1 重定向过多；127.0.0.1 内容读不出。"));
    // The redirects were followed only so far.
    QCOMPARE(server.requests_for(QStringLiteral("/loop")).size(),
             static_cast<std::size_t>(test_limits().max_redirects) + 1);
  }

  void an_untrusted_certificate_is_named_and_never_passed() {
#ifdef Q_OS_WIN
    // Schannel serving a certificate from PEM files depends on the system's key store;
    // the Windows check runs the update against openssl s_server instead.
    QSKIP("the Windows check uses openssl s_server");
#endif
    if (!QSslSocket::supportsSsl()) QSKIP("this Qt has no TLS backend");
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> certificate =
        QSslCertificate::fromPath(QStringLiteral(QINGSHU_FIXTURES "/tls/untrusted-cert.pem"));
    // fromPath() gives an empty list when it finds no certificate, and the access to element 0
    // below needs one.
    QCOMPARE(certificate.size(), 1);
    QFile key_file(QStringLiteral(QINGSHU_FIXTURES "/tls/untrusted-key.pem"));
    QVERIFY(key_file.open(QIODevice::ReadOnly));
    const QSslKey key(&key_file, QSsl::Rsa);
    // A key that cannot be read is null. The handshake would then fail for a different reason than
    // the one under test.
    QVERIFY(!key.isNull());
    config.setLocalCertificate(certificate[0]);
    config.setPrivateKey(key);
    QSslServer server;
    server.setSslConfiguration(config);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/3d.txt").arg(server.serverPort()));
    // Without a page to fetch first, and with one on the same site.
    for (const QUrl& referer :
         {QUrl(), QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()))}) {
      // With a page on the same site, the certificate is met when the page is fetched, before the
      // data. Both ways have to end with the same reason.
      const UpdateResult result =
          run_update(Game::fc3d, {DrawSource{url, referer}}, stored_up_to("2026270"));
      QCOMPARE(reasons(result), QStringList{QStringLiteral("证书不受信任")});
      QVERIFY(!result.succeeded());
    }
  }

  void windows_speaks_tls_through_schannel() {
#ifndef Q_OS_WIN
    QSKIP("the program for Windows ships Schannel; elsewhere the system's TLS is used");
#else
    // On failure the backends that were found are printed, which shows whether Schannel is absent
    // or another one is there in its place.
    QVERIFY2(QSslSocket::availableBackends().contains(QStringLiteral("schannel")),
             qPrintable(QSslSocket::availableBackends().join(QLatin1Char(' '))));
    QVERIFY(QSslSocket::supportsSsl());
#endif
  }

  // The Windows check starts openssl s_server with a certificate of its own making and
  // names its address in QINGSHU_TLS_TEST_URL.
  void an_untrusted_server_outside_the_program_is_named() {
    const QByteArray address = qgetenv("QINGSHU_TLS_TEST_URL");
    // An unset variable reads as empty, so a run without such a server skips the test instead of
    // failing it.
    if (address.isEmpty()) QSKIP("no TLS server given (QINGSHU_TLS_TEST_URL)");
    const QUrl url(QString::fromUtf8(address));
    // The empty referer leaves out the page, so the data request itself meets the certificate.
    const UpdateResult result =
        run_update(Game::fc3d, {DrawSource{url, QUrl()}}, stored_up_to("2026270"));
    QCOMPARE(reasons(result), QStringList{QStringLiteral("证书不受信任")});
    QVERIFY(!result.succeeded());
  }

  void cancel_stops_everything_and_merges_nothing() {
    LocalServer server;
    QVERIFY(server.listening());
    server.on(QStringLiteral("/"), QByteArray("home"));
    server.on(QStringLiteral("/j"), welfare_json(2026273, 2026174));
    server.on(QStringLiteral("/stall"), Canned{200, {}, {}, true});
    // The numbers are in; the 试机号 are still being fetched.
    DrawUpdate update(
        Game::fc3d,
        {source_at(server, QStringLiteral("/j")), source_at(server, QStringLiteral("/stall"))},
        UpdateStart{"2026270", true, false}, test_limits());
    // A list and not an optional as in run_update(), so that a second finished signal would be
    // noticed.
    std::vector<UpdateResult> results;
    QObject::connect(&update, &DrawUpdate::finished,
                     [&results](const UpdateResult& r) { results.push_back(r); });
    update.start();
    QVERIFY(update.running());
    // Waits until the second source has been asked, which happens because a 试机号 is missing. The
    // first source's 100 draws are in by then, so the cancel meets an update with partial results.
    QTRY_COMPARE(server.requests_for(QStringLiteral("/stall")).size(), std::size_t{1});
    update.cancel();
    QVERIFY(!update.running());
    // No events run between cancel() and this check, so finished must be emitted within the call.
    QCOMPARE(results.size(), std::size_t{1});
    QVERIFY(results[0].cancelled);
    QVERIFY(!results[0].succeeded());
    // The draws already fetched are dropped, although the report still lists the first source as
    // ok.
    QCOMPARE(results[0].fetched, engine::DrawHistory{});
    QCOMPARE(reasons(results[0]), (QStringList{QStringLiteral("ok"), QStringLiteral("已取消")}));
    // Cancelling again has no effect, and the 20 ms give late network events a chance to show up
    // as a second result.
    update.cancel();
    QTest::qWait(20);
    QCOMPARE(results.size(), std::size_t{1});

    // Cancelled while waiting out a rate limit: the wait ends too.
    LocalServer slow;
    QVERIFY(slow.listening());
    slow.on(QStringLiteral("/s"), Canned{429, {}, {{"Retry-After", "10"}}, false});
    UpdateLimits limits = test_limits();
    // A second is a full second again, so the 10 seconds are still running when cancel() comes.
    // With the shortened one the wait would be over after 10 ms.
    limits.second_ms = 1000;
    DrawUpdate waiting(Game::pl3, {source_at(slow, QStringLiteral("/s"))}, stored_up_to("2026150"),
                       limits);
    std::optional<UpdateResult> ended;
    QObject::connect(&waiting, &DrawUpdate::finished,
                     [&ended](const UpdateResult& r) { ended = r; });
    waiting.start();
    QTRY_COMPARE(slow.requests_for(QStringLiteral("/s")).size(), std::size_t{1});
    // The server has seen the request, but its answer still has to arrive before the update starts
    // to wait.
    QTest::qWait(20);
    waiting.cancel();
    QVERIFY(ended.has_value());
    QCOMPARE(reasons(*ended), QStringList{QStringLiteral("已取消")});
    // Cutting the wait short must not release the retry it was holding back.
    QTest::qWait(50);
    QCOMPARE(slow.requests_for(QStringLiteral("/s")).size(), std::size_t{1});
  }

  // --- what the player reads ---

  void update_sentences_data() {
    // `inside` is the part of `added` that fills gaps: 13 and 1 leave 12 new draws at the end,
    // 2026333 to 2026344. `differing` counts periods, while the test enters two differences for
    // each.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("inside");
    QTest::addColumn<int>("trials");
    QTest::addColumn<int>("differing");
    QTest::addColumn<bool>("gap");
    QTest::addColumn<QString>("sentence");
    // clang-format off
    QTest::newRow("new draws and a gap filled") << 13 << 1 << 0 << 0 << false
        << "在线更新：福彩3D 新增 12 期（2026333–2026344 期），补上 1 期；最新 2026344 期（2026-12-15）。";
    QTest::newRow("one new draw")               << 1 << 0 << 0 << 0 << false
        << "在线更新：福彩3D 新增 1 期（2026344 期）；最新 2026344 期（2026-12-15）。";
    QTest::newRow("nothing new")                << 0 << 0 << 0 << 0 << false
        << "已是最新：福彩3D 最新 2026344 期（2026-12-15）。";
    QTest::newRow("only 试机号")                << 0 << 0 << 3 << 0 << false
        << "在线更新：福彩3D 补上 3 个试机号；最新 2026344 期（2026-12-15）。";
    // Differences alone are not news: the sentence still opens with 已是最新. The same goes for a gap
    // that remains, whereas a 试机号 filled in opens it with 在线更新.
    QTest::newRow("differences alone")          << 0 << 0 << 0 << 2 << false
        << "已是最新：福彩3D 最新 2026344 期（2026-12-15）；2 期与来源不同。";
    QTest::newRow("everything")                 << 2 << 0 << 3 << 2 << true
        << "在线更新：福彩3D 新增 2 期（2026343–2026344 期），补上 3 个试机号，2 期与来源不同；"
           "最新 2026344 期（2026-12-15）；仍缺 2026233–2026244 期。";
    QTest::newRow("a gap remains")              << 0 << 0 << 0 << 0 << true
        << "已是最新：福彩3D 最新 2026344 期（2026-12-15）；仍缺 2026233–2026244 期。";
    // clang-format on
  }

  void update_sentences() {
    QFETCH(int, added);
    QFETCH(int, inside);
    QFETCH(int, trials);
    QFETCH(int, differing);
    QFETCH(bool, gap);
    QFETCH(QString, sentence);
    engine::MergedHistory merged;
    // The range of new draws is read off the end of this list, so it has to run up to 2026344 and
    // hold more draws than any row adds; there are 45.
    for (int period = 2026300; period <= 2026344; ++period) {
      merged.draws.push_back(draw(std::to_string(period), period % 1000));
    }
    merged.draws.back().date = "2026-12-15";
    merged.added = added;
    merged.added_inside = inside;
    merged.trials_filled = trials;
    for (int i = 0; i < differing; ++i) {
      const std::string period = std::to_string(2026155 + i);
      // Two facts of one draw count once.
      merged.differences.push_back({period, "number", "409", "490"});
      merged.differences.push_back({period, "trial", "903", "930"});
    }
    std::vector<engine::PeriodGap> gaps;
    // Gaps are passed in separately and not worked out from the draws: this one lies before the
    // first merged draw and is named all the same.
    if (gap) gaps.push_back({"2026233", "2026244"});
    QCOMPARE(update_sentence(Game::fc3d, merged, gaps), sentence);
  }

  void sentences_name_many_gaps_briefly_and_each_difference() {
    engine::MergedHistory merged;
    // The period is shown in the form it is stored in, here five digits, and without a date the
    // brackets after it are left out.
    merged.draws = {draw("26161", 1), draw("26162", 369)};
    // Four gaps, one more than are written out: the sentence names the first three and then gives
    // the total. A gap that starts and ends at the same period is written as one period, not as a
    // range.
    const std::vector<engine::PeriodGap> gaps{{"2026100", "2026101"},
                                              {"2026110", "2026110"},
                                              {"2026120", "2026125"},
                                              {"2026130", "2026131"}};
    QCOMPARE(update_sentence(Game::pl3, merged, gaps),
             QStringLiteral("已是最新：排列3 最新 26162 期；仍缺 2026100–2026101 期、2026110 期、"
                            "2026120–2026125 期等 4 段。"));
    // An entry holds the period, the kind of fact, the stored value and the source's. A differing
    // number stands without a label; date and 试机号 are named.
    QCOMPARE(difference_lines({{"2026155", "number", "409", "490"},
                               {"2026156", "date", "2026-06-14", "2026-06-15"},
                               {"2026157", "trial", "903", "930"}}),
             (QStringList{QStringLiteral("2026155：本地 409，来源 490"),
                          QStringLiteral("2026156 日期：本地 2026-06-14，来源 2026-06-15"),
                          QStringLiteral("2026157 试机号：本地 903，来源 930")}));
    // Sources that answered are not named among the failures.
    QCOMPARE(
        failure_sentence(Game::pl3, {{"www.cwl.gov.cn", {}, false, "连接超时"},
                                     {"a.example", {}, true, {}},
                                     {"data.17500.cn", {}, false, "HTTP 404"}}),
        QStringLiteral("排列3在线更新没有成功：www.cwl.gov.cn 连接超时；data.17500.cn HTTP 404。"));
  }
};

// As a widget-free or widget program alike, the test gets its main() here; moc's output has to
// follow the class, which is defined in this source file.
QTEST_MAIN(TestUpdate)
#include "test_update.moc"
