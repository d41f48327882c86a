#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include <engine/history.h>

#include "base/game.h"

namespace qingshu {

/// How one source of an online update fared.
struct SourceReport {
  /// The address's host ("www.cwl.gov.cn"), as the player is told.
  QString host;
  QUrl url;
  /// It answered with draws that were taken.
  bool ok = false;
  /// Why not, when not: 连接超时, 连不上, HTTP n, 重定向过多, 内容读不出, 证书不受信任,
  /// 已取消, or 没有全部历史 (a source passed over because only the full history helps a
  /// game without stored draws).
  QString reason;
};

/// What an online update of one game fetched.
struct UpdateResult {
  Game game = Game::fc3d;
  /// The draws fetched, in period order and seven-digit periods, and the draw announced but
  /// not made yet. The caller merges it into the stored history with
  /// engine::MergeRule::stored_wins; empty when every source failed or it was cancelled.
  engine::DrawHistory fetched;
  /// The newest period any source showed, seven digits; empty when none answered.
  std::string newest_period;
  /// Each source tried, in the order tried.
  std::vector<SourceReport> sources;
  bool cancelled = false;

  /// Some source gave something to merge.
  bool succeeded() const {
    return !cancelled && (!fetched.draws.empty() || fetched.pending.has_value());
  }
};

}  // namespace qingshu
