/*
 * Turns the JSON list of draw sources into DrawSources and back, falling back to built-in
 * defaults. Reading is all or nothing: a bad address fails its entry, the entry fails its game's
 * list, and one failed list rejects the file, so a player's sources are never mixed with default
 * ones. A missing file is created from the defaults, while one that exists but does not read is
 * left untouched. Referers that an entry leaves out are filled in while parsing, so each
 * DrawSource built here carries both addresses.
 */
#include "files/sources_file.h"

#include <optional>

#include <engine/json.h>

#include "files/file_io.h"

namespace qingshu {

namespace {

// A list of a few addresses; anything much larger is not the player's list.
constexpr qint64 kMaxSourcesBytes = 256 * 1024;

const char* const kWelfareJson =
    "https://www.cwl.gov.cn/cwl_admin/front/cwlkj/search/kjxx/"
    "findDrawNotice?name=3d&issueCount=100";
const char* const kWelfarePage = "https://www.cwl.gov.cn/ygkj/wqkjgg/";
const char* const kSportsJson =
    "https://webapi.sporttery.cn/gateway/lottery/"
    "getHistoryPageListV1.qry?gameNo=35&provinceId=0&pageSize=100&isVerify=1&pageNo=1";
const char* const kSportsPage = "https://www.lottery.gov.cn/";
const char* const kFc3dText = "https://data.17500.cn/3d_asc.txt";
const char* const kPl3Text = "https://data.17500.cn/pl3_asc.txt";

// scheme://host[:port]/
QUrl site_root(const QUrl& url) {
  QUrl root;
  root.setScheme(url.scheme());
  root.setHost(url.host());
  root.setPort(url.port());
  root.setPath(QStringLiteral("/"));
  return root;
}

// Takes a JSON string that is a strict, absolute http or https address with a host. Surrounding
// spaces are trimmed first because strict parsing would refuse them; a number, a bare path or an
// ftp address gives nullopt.
std::optional<QUrl> web_address(const engine::json& value) {
  if (!value.is_string()) return std::nullopt;
  const QUrl url(QString::fromStdString(value.get<std::string>()).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return std::nullopt;
  }
  return url;
}

std::optional<DrawSource> source_of(const engine::json& entry) {
  if (entry.is_string()) {
    const std::optional<QUrl> url = web_address(entry);
    if (!url) return std::nullopt;
    return DrawSource{*url, default_referer(*url)};
  }
  if (!entry.is_object() || !entry.contains("url")) return std::nullopt;
  const std::optional<QUrl> url = web_address(entry["url"]);
  if (!url) return std::nullopt;
  if (!entry.contains("referer")) return DrawSource{*url, default_referer(*url)};
  // A referer that is present but bad rejects the entry instead of falling back to the default, so
  // a typing mistake is reported to the player and not silently replaced.
  const std::optional<QUrl> referer = web_address(entry["referer"]);
  if (!referer) return std::nullopt;
  return DrawSource{*url, *referer};
}

// An empty list counts as unreadable, so a game never ends up without a source. The entries keep
// the file's order, which is the order they are tried in.
std::optional<std::vector<DrawSource>> sources_of(const engine::json& file, const char* key) {
  const auto list = file.find(key);
  if (list == file.end() || !list->is_array() || list->empty()) return std::nullopt;
  std::vector<DrawSource> sources;
  for (const engine::json& entry : *list) {
    std::optional<DrawSource> source = source_of(entry);
    if (!source) return std::nullopt;
    sources.push_back(std::move(*source));
  }
  return sources;
}

std::optional<DrawSources> parse_sources(const QByteArray& bytes) {
  const engine::json file =
      engine::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
  if (file.is_discarded() || !file.is_object()) return std::nullopt;
  std::optional<std::vector<DrawSource>> fc3d = sources_of(file, "3d");
  std::optional<std::vector<DrawSource>> pl3 = sources_of(file, "pl3");
  if (!fc3d || !pl3) return std::nullopt;
  return DrawSources{std::move(*fc3d), std::move(*pl3)};
}

engine::json entries_of(const std::vector<DrawSource>& sources) {
  engine::json list = engine::json::array();
  for (const DrawSource& source : sources) {
    const std::string url = source.url.toString().toStdString();
    // Compared with site_root, not default_referer, so the built-in official sources are written
    // as records that show their page, while the plain-text sites shrink to a bare address.
    if (source.referer == site_root(source.url)) {
      list.push_back(url);
    } else {
      list.push_back({{"url", url}, {"referer", source.referer.toString().toStdString()}});
    }
  }
  return list;
}

}  // namespace

DrawSources default_draw_sources() {
  const auto source = [](const char* url) {
    const QUrl address(QString::fromLatin1(url));
    return DrawSource{address, default_referer(address)};
  };
  return {{source(kWelfareJson), source(kFc3dText)}, {source(kSportsJson), source(kPl3Text)}};
}

QUrl default_referer(const QUrl& url) {
  const QString host = url.host().toLower();
  // The host must match exactly; a sibling host of the same site gets its own root as referer.
  if (host == QLatin1String("www.cwl.gov.cn")) return QUrl(QString::fromLatin1(kWelfarePage));
  if (host == QLatin1String("webapi.sporttery.cn")) return QUrl(QString::fromLatin1(kSportsPage));
  return site_root(url);
}

std::string sources_file_text(const DrawSources& sources) {
  engine::json file = engine::json::object();
  file["3d"] = entries_of(sources.fc3d);
  file["pl3"] = entries_of(sources.pl3);
  // Indents by two spaces; the replace handler substitutes invalid UTF-8 where dump would
  // otherwise throw.
  return file.dump(2, ' ', false, engine::json::error_handler_t::replace) + "\n";
}

SourcesRead read_sources_file(const QString& path) {
  SourcesRead result;
  result.sources = default_draw_sources();
  const FileBytes file = read_file_bytes(path, kMaxSourcesBytes);
  // Only a missing file is written. One that is too large or cannot be opened falls through to the
  // problem sentence, so the player's own list is not overwritten.
  if (file.problem == ReadProblem::missing) {
    result.written =
        write_file_atomic(path, platform_line_ends(sources_file_text(result.sources)), nullptr);
    return result;
  }
  std::optional<DrawSources> sources;
  if (file.ok()) sources = parse_sources(file.bytes);
  if (!sources) {
    result.problem = QStringLiteral("来源文件 data/sources.json 读不出，已用默认来源。");
    return result;
  }
  result.sources = std::move(*sources);
  return result;
}

}  // namespace qingshu
