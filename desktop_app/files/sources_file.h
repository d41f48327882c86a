#pragma once

#include <vector>

#include <QString>
#include <QUrl>

#include "base/game.h"

namespace qingshu {

// data/sources.json: where 在线更新 fetches each game's draws, tried in order.
//
//   {"3d": [entry, …], "pl3": [entry, …]}
//
// An entry is an address ("https://data.17500.cn/3d_asc.txt") or a record
// {"url": address, "referer": page}. The page is fetched before the first request to the
// source, so that the site's cookies are set, and is sent as the request's Referer. Without
// one, the page is the site's own for the two official sources and scheme://host/ for any
// other. Addresses are http or https.

/// One place draws are fetched from.
struct DrawSource {
  QUrl url;
  /// The page fetched first and named as the Referer.
  QUrl referer;

  friend bool operator==(const DrawSource&, const DrawSource&) = default;
};

/// Each game's sources, in the order they are tried.
struct DrawSources {
  std::vector<DrawSource> fc3d;
  std::vector<DrawSource> pl3;

  const std::vector<DrawSource>& of(Game game) const { return game == Game::fc3d ? fc3d : pl3; }
  friend bool operator==(const DrawSources&, const DrawSources&) = default;
};

/// The sources the program comes with: each game's official JSON first, then the site
/// with the full history as text (the only one with 福彩3D's 试机号).
DrawSources default_draw_sources();

/// The page named as the Referer of `url` when its entry names none: the welfare
/// lottery's draw page for www.cwl.gov.cn, www.lottery.gov.cn for the sports lottery's
/// webapi.sporttery.cn, and scheme://host/ (with the port, when the address has one)
/// for any other site.
QUrl default_referer(const QUrl& url);

/// What reading the sources file gave.
struct SourcesRead {
  /// The sources to use: the file's, or the defaults when it is missing or does not read.
  DrawSources sources;
  /// Empty when the file read or was missing; otherwise the status sentence
  /// "来源文件 data/sources.json 读不出，已用默认来源。"
  QString problem;
  /// The file was missing and the defaults were written to it.
  bool written = false;
};

/// Reads the sources file at `path`. A missing file is written with the defaults
/// (atomically; a failure to write only means it is written next time). A file that does
/// not read (not JSON, a game or an address missing, an address that is not http or
/// https, too large) is left as it is and the defaults are used.
SourcesRead read_sources_file(const QString& path);

/// The defaults as the file holds them: the two forms of entry, indented for the player.
std::string sources_file_text(const DrawSources& sources);

}  // namespace qingshu
