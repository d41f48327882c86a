#pragma once

#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <engine/history.h>

#include "base/game.h"
#include "files/sources_file.h"
#include "update/update_result.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace qingshu {

/// The time limits and counts of an online update. The defaults are the program's; tests
/// shorten the times to milliseconds.
struct UpdateLimits {
  /// A request is given up after this long without data.
  int transfer_timeout_ms = 15000;
  /// How long one second of a Retry-After lasts.
  int second_ms = 1000;
  /// The wait after a rate limit (HTTP 429 or 567) without Retry-After, and the longest
  /// wait, in seconds.
  int retry_wait_seconds = 2;
  int max_retry_wait_seconds = 15;
  /// How often a rate-limited request is tried again.
  int retries = 2;
  /// How many pages of one source are fetched to reach back to the stored newest draw.
  int max_pages = 10;
  /// Redirects followed for one request.
  int max_redirects = 10;
  /// Requests go through the system's proxy settings; off, they go straight.
  bool system_proxy = true;
};

/// The wait in milliseconds before a rate-limited request is tried again, as its
/// Retry-After header says in seconds (an HTTP date or nothing: the default wait), never
/// longer than the longest wait.
int retry_wait_ms(const QByteArray& retry_after, const UpdateLimits& limits);

/// What is stored, which decides what an update fetches.
struct UpdateStart {
  /// The stored newest period, seven digits; empty when nothing is stored, and then only
  /// a source with the full history as text is taken.
  std::string newest_period;
  /// A stored draw of the newest 30 lacks its 试机号.
  bool trials_missing = false;
  /// The 试机号 of the draw after the newest is sought (none is stored yet).
  bool pending_sought = false;

  /// For `game`'s stored history: 福彩3D seeks 试机号 when one of the newest 30 draws
  /// lacks it or no pending draw is stored; 排列3 has no official 试机号 and seeks none.
  static UpdateStart of(Game game, const engine::DrawHistory& stored);
};

/// The online update of one game's draws, on the interface thread.
///
/// The sources are tried in order. Each request sends a browser's User-Agent, an Accept and
/// the source's page as Referer; that page is fetched once first, so that the site's
/// cookies (kept for this update only) are set. An answer that does not reach back to
/// the stored newest period is paged on (the welfare lottery's JSON by pageNo and pageSize
/// within issueCount, the sports lottery's by pageNo up to its page count), up to
/// max_pages; short of it the next source is tried as well. A failing source (no answer
/// in time, a refused connection, an HTTP error, too many redirects, an untrusted
/// certificate, an answer that does not read) passes the turn to the next one. A
/// rate-limited request (HTTP 429 or 567) waits and is tried again, at most `retries`
/// times.
///
/// Once a source has given the numbers, the sources after it are tried for the full
/// history as text when 试机号 are sought (UpdateStart), and its 试机号, dates and pending
/// draw are taken too; numbers given first win.
///
///   auto* update = new DrawUpdate(Game::fc3d, sources.fc3d, UpdateStart::of(game, stored));
///   connect(update, &DrawUpdate::progress, status, &QLabel::setText);
///   connect(update, &DrawUpdate::finished, this, [](const UpdateResult& result) { … });
///   update->start();
///
/// The object may be deleted (deleteLater) once finished is emitted.
class DrawUpdate : public QObject {
  Q_OBJECT

 public:
  DrawUpdate(Game game, std::vector<DrawSource> sources, UpdateStart start,
             UpdateLimits limits = {}, QObject* parent = nullptr);
  ~DrawUpdate() override;

  /// Starts fetching; returns at once. Called once.
  void start();
  /// Stops every request and wait and emits finished at once, with 已取消 for the source
  /// being fetched and nothing to merge. Does nothing when not running.
  void cancel();
  bool running() const { return running_; }

 signals:
  /// "正在从 www.cwl.gov.cn 获取福彩3D开奖…", as each source is started.
  void progress(const QString& sentence);
  /// The end, emitted once.
  void finished(const qingshu::UpdateResult& result);

 private:
  enum class Phase { numbers, trials };
  enum class Fetch { referer, page };

  void next_source();
  void fetch(Fetch what);
  void on_reply(QNetworkReply* reply, Fetch what);
  void take_answer(const engine::DrawAnswer& answer);
  void page_on_or_finish_source(const engine::DrawAnswer& answer);
  void source_done(bool reached);
  void fail_source(const QString& reason);
  void finish();
  QUrl page_url() const;
  const DrawSource& source() const { return sources_[index_]; }

  Game game_;
  std::vector<DrawSource> sources_;
  UpdateStart start_;
  UpdateLimits limits_;
  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  QTimer retry_timer_;
  bool running_ = false;
  bool started_ = false;
  Phase phase_ = Phase::numbers;
  std::size_t index_ = 0;
  std::set<QString> primed_referers_;
  // The page being fetched, the tries left after a rate limit, and what the source's pages
  // gave so far.
  int page_ = 1;
  int retries_left_ = 0;
  int first_page_size_ = 0;
  std::string kind_;
  long long pages_ = 0;
  engine::DrawHistory source_draws_;
  bool too_large_ = false;
  bool untrusted_ = false;
  UpdateResult result_;
};

}  // namespace qingshu
