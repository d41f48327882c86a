/*
 * Fetches draws over HTTP from a list of sources, one request at a time, and merges them into one
 * result. start calls next_source, which resets the per-source state and calls fetch; on_reply
 * turns the answer into a retry, a failure or draws for take_answer. A source that fails, or does
 * not reach back to the newest stored draw, hands over to the next. Once that gap is closed, a
 * second phase may ask the remaining sources for trial numbers or a pending draw. Every way out,
 * cancel included, ends in finish, which emits the result once.
 */
#include "update/draw_update.h"

#include <algorithm>
#include <string_view>

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace qingshu {

namespace {

// What a browser sends: some sites refuse other clients.
const QByteArray kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/126.0.0.0 Safari/537.36";
const QByteArray kAcceptData = "application/json, text/javascript, text/plain, */*; q=0.01";
const QByteArray kAcceptPage = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kAcceptLanguage = "zh-CN,zh;q=0.9";

// The most draws the update asks the welfare lottery for in one page.
constexpr int kWelfarePageSize = 100;
// How many stored draws are looked at for a missing 试机号.
constexpr std::size_t kTrialWindow = 30;

// The system's proxy settings, for this update's requests alone.
class SystemProxies : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    return systemProxyForQuery(query);
  }
};

bool is_rate_limit(int status) { return status == 429 || status == 567; }

// The player's words for a request that failed without an HTTP status.
QString reason_of(QNetworkReply::NetworkError error) {
  // Asked only when the HTTP status is below 400 or absent; on_reply words HTTP errors itself.
  switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
    // A transfer timeout aborts the request; cancel() takes its requests' signals first.
    case QNetworkReply::OperationCanceledError:
      return QStringLiteral("连接超时");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("证书不受信任");
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("重定向过多");
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownContentError:
      return QStringLiteral("内容读不出");
    default:
      // Refused, closed, host not found, a proxy that fails, a redirect from https to http.
      return QStringLiteral("连不上");
  }
}

// The draws of `history` with a period, newest last: the oldest and newest period.
const engine::Draw* oldest_with_period(const engine::DrawHistory& history) {
  // Draws are kept oldest first, so the first match from the front is the oldest. The pointer
  // leads into the history and does not survive a merge into it.
  const auto it = std::find_if(history.draws.begin(), history.draws.end(),
                               [](const engine::Draw& draw) { return !draw.period.empty(); });
  return it == history.draws.end() ? nullptr : &*it;
}

const engine::Draw* newest_with_period(const std::vector<engine::Draw>& draws) {
  const auto it = std::find_if(draws.rbegin(), draws.rend(),
                               [](const engine::Draw& draw) { return !draw.period.empty(); });
  return it == draws.rend() ? nullptr : &*it;
}

// `into` with `more` merged in; what `into` holds wins.
void merge_into(engine::DrawHistory& into, const engine::DrawHistory& more) {
  // The merge yields a new history, whose draws and pending draw replace those of `into`.
  engine::MergedHistory merged = engine::merge_history(into, more, engine::MergeRule::stored_wins);
  into.draws = std::move(merged.draws);
  into.pending = std::move(merged.pending);
}

}  // namespace

// Only a whole, non-negative number of seconds is taken from the header; a date, a negative or an
// absent value falls back to the configured wait. With a cap of 60 and second_ms of 1000, "120"
// gives 60000. Capping before multiplying keeps a huge header value from overflowing the product.
int retry_wait_ms(const QByteArray& retry_after, const UpdateLimits& limits) {
  bool whole = false;
  const long long seconds = retry_after.trimmed().toLongLong(&whole);
  const long long wait = whole && seconds >= 0 ? seconds : limits.retry_wait_seconds;
  return static_cast<int>(std::min<long long>(wait, limits.max_retry_wait_seconds) *
                          limits.second_ms);
}

UpdateStart UpdateStart::of(Game game, const engine::DrawHistory& stored) {
  UpdateStart start;
  if (const engine::Draw* newest = newest_with_period(stored.draws)) {
    start.newest_period = engine::widened_period(newest->period);
  }
  // For other games, and with nothing stored, the trial and pending flags keep their defaults.
  if (game != Game::fc3d || stored.draws.empty()) return start;
  // With 100 stored draws the look starts at index 70; with 12 it starts at 0, the min keeping the
  // unsigned subtraction from wrapping.
  const std::size_t from = stored.draws.size() - std::min(stored.draws.size(), kTrialWindow);
  start.trials_missing =
      std::any_of(stored.draws.begin() + static_cast<std::ptrdiff_t>(from), stored.draws.end(),
                  [](const engine::Draw& draw) { return draw.trial.empty(); });
  start.pending_sought = !stored.pending.has_value();
  return start;
}

DrawUpdate::DrawUpdate(Game game, std::vector<DrawSource> sources, UpdateStart start,
                       UpdateLimits limits, QObject* parent)
    : QObject(parent),
      game_(game),
      sources_(std::move(sources)),
      start_(std::move(start)),
      limits_(limits),
      manager_(new QNetworkAccessManager(this)) {
  // Cookies live as long as this update.
  manager_->setCookieJar(new QNetworkCookieJar(manager_));
  // The manager takes ownership of the factory. Without it, requests go out directly, whatever
  // proxy the application uses.
  if (limits_.system_proxy) {
    manager_->setProxyFactory(new SystemProxies);
  } else {
    manager_->setProxy(QNetworkProxy::NoProxy);
  }
  retry_timer_.setSingleShot(true);
  // page_ is unchanged during the wait, so the retry asks for the same page again.
  connect(&retry_timer_, &QTimer::timeout, this, [this] { fetch(Fetch::page); });
  result_.game = game_;
}

DrawUpdate::~DrawUpdate() {
  if (reply_) {
    // abort emits finished at once; disconnecting first keeps on_reply from running on an object
    // being destroyed.
    reply_->disconnect(this);
    reply_->abort();
  }
}

void DrawUpdate::start() {
  // An object serves one update: a second call does nothing, even after the first has finished.
  if (started_) return;
  started_ = true;
  running_ = true;
  next_source();
}

void DrawUpdate::cancel() {
  if (!running_) return;
  retry_timer_.stop();
  if (reply_) {
    QNetworkReply* reply = reply_;
    // The reply is forgotten and disconnected before the abort, so its finished signal is not
    // taken for a source failure. on_reply will not run for it, hence the deleteLater here.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  // Only a source still under way is marked; those already done keep their outcome.
  if (!result_.sources.empty() && !result_.sources.back().ok) {
    result_.sources.back().reason = QStringLiteral("已取消");
  }
  // Set before finish, which drops the fetched draws of a cancelled update.
  result_.cancelled = true;
  finish();
}

void DrawUpdate::next_source() {
  // Also covers an empty source list: the update then finishes straight away with no draws.
  if (index_ >= sources_.size()) {
    finish();
    return;
  }
  page_ = 1;
  retries_left_ = limits_.retries;
  first_page_size_ = 0;
  kind_.clear();
  pages_ = 0;
  // This source's draws are gathered apart from result_.fetched, so that how far back it reaches
  // is judged by its own pages alone.
  source_draws_ = {};
  // The entry starts as not ok without a reason; later steps fill it in through sources.back().
  result_.sources.push_back({source().url.host(), source().url, false, {}});
  emit progress(QStringLiteral("正在从 %1 获取%2开奖…").arg(source().url.host(), game_name(game_)));
  const QString referer = source().referer.toString();
  // A referer page is fetched first for its cookies, once per update even if several sources share
  // it, as the cookie jar lasts throughout.
  if (source().referer.isValid() && primed_referers_.count(referer) == 0) {
    fetch(Fetch::referer);
  } else {
    fetch(Fetch::page);
  }
}

QUrl DrawUpdate::page_url() const {
  QUrl url = source().url;
  // The first page uses the configured address as it is; kind_ is known only after its answer.
  if (page_ == 1) return url;
  QUrlQuery query(url);
  const auto set = [&query](const QString& key, long long value) {
    // The old value is removed first, since addQueryItem would otherwise leave the key in the
    // query twice.
    query.removeAllQueryItems(key);
    query.addQueryItem(key, QString::number(value));
  };
  if (kind_ == "welfare_json") {
    // Its pages lie within the newest issueCount draws, which grows with them.
    const int size = first_page_size_ > 0 ? first_page_size_ : kWelfarePageSize;
    // If the first page held 30 draws, page 3 is asked for with pageNo 3, pageSize 30 and
    // issueCount 90.
    if (query.hasQueryItem(QStringLiteral("issueCount"))) {
      set(QStringLiteral("issueCount"), static_cast<long long>(page_) * size);
    }
    set(QStringLiteral("pageNo"), page_);
    set(QStringLiteral("pageSize"), size);
  } else {
    set(QStringLiteral("pageNo"), page_);
  }
  url.setQuery(query);
  return url;
}

void DrawUpdate::fetch(Fetch what) {
  const bool page = what == Fetch::page;
  QNetworkRequest request(page ? page_url() : source().referer);
  request.setTransferTimeout(limits_.transfer_timeout_ms);
  // Redirects are followed, but not from https down to http; that ends the request with an error.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(limits_.max_redirects);
  request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
  request.setRawHeader("Accept", page ? kAcceptData : kAcceptPage);
  request.setRawHeader("Accept-Language", kAcceptLanguage);
  if (page) {
    if (source().referer.isValid()) request.setRawHeader("Referer", source().referer.toEncoded());
    request.setRawHeader("X-Requested-With", "XMLHttpRequest");
  }
  // Both flags belong to the current request and would otherwise blame it for the one before.
  too_large_ = false;
  untrusted_ = false;
  QNetworkReply* reply = manager_->get(request);
  reply_ = reply;
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
    // A body of exactly the limit still passes; the flag also keeps further progress signals from
    // queuing a second abort.
    if (too_large_ || received <= static_cast<qint64>(engine::kMaxHistoryBytes)) return;
    too_large_ = true;
    // Queued, so the reply is not aborted from inside its own signal.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
  });
#if QT_CONFIG(ssl)
  // Never ignored: the handshake then fails and the source is passed over.
  connect(reply, &QNetworkReply::sslErrors, this, [this] { untrusted_ = true; });
#endif
  connect(reply, &QNetworkReply::finished, this, [this, reply, what] { on_reply(reply, what); });
}

void DrawUpdate::on_reply(QNetworkReply* reply, Fetch what) {
  // Deletion waits for the event loop, because this runs inside the reply's finished signal.
  reply->deleteLater();
  if (reply != reply_) return;
  reply_ = nullptr;
  // 0 when no HTTP response came at all, which is told apart from an error status below.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  QString failure;
  // The order matters. An oversized body ends in an abort, which reason_of would call a timeout,
  // and Qt reports HTTP errors as network errors too, so a 404 would read as "连不上" if the status
  // were not checked first.
  if (too_large_) {
    failure = QStringLiteral("内容读不出");
  } else if (untrusted_) {
    failure = QStringLiteral("证书不受信任");
  } else if (status >= 400) {
    failure = QStringLiteral("HTTP %1").arg(status);
  } else if (error != QNetworkReply::NoError) {
    failure = reason_of(error);
  }

  if (what == Fetch::referer) {
    // Noted whether or not the page loaded, so it is not requested again.
    primed_referers_.insert(source().referer.toString());
    // The page only sets cookies: an HTTP error there is no reason to give up, but a site
    // that cannot be reached at all will not answer the request either.
    const bool unreachable = !failure.isEmpty() && status == 0;
    // A dead referer host condemns the source only if the data lies on the same host; otherwise
    // the data request is still tried.
    if (unreachable &&
        source().referer.host().compare(source().url.host(), Qt::CaseInsensitive) == 0) {
      fail_source(failure);
    } else {
      fetch(Fetch::page);
    }
    return;
  }

  // Tested before the failure, which a rate-limiting status has already set. With 2 retries a page
  // is requested at most 3 times, and then the status is reported.
  if (is_rate_limit(status) && retries_left_ > 0) {
    --retries_left_;
    retry_timer_.start(retry_wait_ms(reply->rawHeader("Retry-After"), limits_));
    return;
  }
  if (!failure.isEmpty()) {
    fail_source(failure);
    return;
  }
  const QByteArray bytes = reply->readAll();
  engine::DrawAnswer answer = engine::parse_draw_answer(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!answer.readable) {
    fail_source(QStringLiteral("内容读不出"));
    return;
  }
  // A number without a period on a site's page is no draw of the history.
  std::vector<engine::Draw>& draws = answer.history.draws;
  draws.erase(std::remove_if(draws.begin(), draws.end(),
                             [](const engine::Draw& draw) { return draw.period.empty(); }),
              draws.end());
  take_answer(answer);
}

void DrawUpdate::take_answer(const engine::DrawAnswer& answer) {
  // Noted before the answer is judged, so the result names the newest draw seen even if its source
  // is rejected below.
  if (const engine::Draw* newest = newest_with_period(answer.history.draws)) {
    if (result_.newest_period.empty() ||
        engine::period_order(newest->period) > engine::period_order(result_.newest_period)) {
      result_.newest_period = engine::widened_period(newest->period);
    }
  }
  const bool full_history = answer.kind == "text";
  // In these two cases one answer per source is enough, and no further pages are asked for.
  if (phase_ == Phase::trials || start_.newest_period.empty()) {
    // Without stored draws, only the whole history is worth taking.
    if (!full_history && phase_ == Phase::numbers) {
      fail_source(QStringLiteral("没有全部历史"));
      return;
    }
    merge_into(result_.fetched, answer.history);
    result_.sources.back().ok = true;
    // A partial answer gets here only in the trials phase, where the remaining sources are asked
    // in turn; a full history ends the update.
    if (full_history) {
      finish();
    } else {
      ++index_;
      next_source();
    }
    return;
  }
  page_on_or_finish_source(answer);
}

void DrawUpdate::page_on_or_finish_source(const engine::DrawAnswer& answer) {
  const engine::Draw* before = oldest_with_period(source_draws_);
  // Taken as a number now, because the merge below replaces the draws that `before` points into.
  const long long oldest_before = before ? engine::period_order(before->period) : 0;
  if (page_ == 1) {
    kind_ = answer.kind;
    pages_ = answer.pages;
    // Later pages ask for this many draws, so that their boundaries line up with the first page.
    first_page_size_ = static_cast<int>(answer.history.draws.size());
  }
  merge_into(source_draws_, answer.history);
  const engine::Draw* oldest = oldest_with_period(source_draws_);
  const long long oldest_now = oldest ? engine::period_order(oldest->period) : 0;
  // A site that pays no heed to the page asked for gives nothing older.
  const bool progressed = page_ == 1 || (oldest_now > 0 && oldest_now < oldest_before);
  // With a stored newest of order 100, a page going back to 120 leaves a gap and one going back to
  // 90 closes it.
  const bool reached =
      oldest != nullptr && oldest_now <= engine::period_order(start_.newest_period);
  // The welfare kind is not held to a page count; it stops on reaching the stored draws, on no
  // progress or at max_pages.
  const bool more_pages = kind_ == "welfare_json" || (kind_ == "sports_json" && page_ < pages_);
  if (!reached && progressed && more_pages && page_ < limits_.max_pages) {
    ++page_;
    retries_left_ = limits_.retries;
    fetch(Fetch::page);
    return;
  }
  source_done(reached);
}

void DrawUpdate::source_done(bool reached) {
  // What earlier sources gave wins over this source's version of the same draw.
  merge_into(result_.fetched, source_draws_);
  result_.sources.back().ok = true;
  ++index_;
  if (!reached) {
    // The draws between are sought from the next source.
    next_source();
    return;
  }
  // index_ has already moved on, so the source that closed the gap is not asked again in the
  // trials phase.
  if (kind_ != "text" && (start_.trials_missing || start_.pending_sought)) {
    phase_ = Phase::trials;
    next_source();
    return;
  }
  finish();
}

void DrawUpdate::fail_source(const QString& reason) {
  // Pages already fetched are kept; the next source is tried for the rest.
  if (phase_ == Phase::numbers && page_ > 1 && !source_draws_.draws.empty()) {
    // The source counts as ok despite the failed page, but as not having reached the stored draws,
    // so the next one is asked.
    source_done(false);
    return;
  }
  result_.sources.back().reason = reason;
  ++index_;
  next_source();
}

void DrawUpdate::finish() {
  if (!running_) return;
  // Cleared before the signal, so a slot that calls cancel finds nothing running and the result is
  // not emitted twice.
  running_ = false;
  retry_timer_.stop();
  if (result_.cancelled) result_.fetched = {};
  emit finished(result_);
}

}  // namespace qingshu
