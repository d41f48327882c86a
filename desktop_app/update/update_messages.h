#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include <engine/history.h>

#include "base/game.h"
#include "update/update_result.h"

namespace qingshu {

// What the player is told after an online update, made from the merge's result alone.
//
// After a merge the status names what changed, in this order and joined by "，": the new
// draws ("新增 12 期（2026333–2026344 期）"), gaps filled ("补上 1 期"), 试机号 filled
// ("补上 3 个试机号"), dates filled ("补上 2 个日期") and the draws a source gives
// differently ("2 期与来源不同"). Then, after "；", the newest draw ("最新 2026344 期
// （2026-12-15）") and, after another "；", the gaps that remain ("仍缺 2026233–2026244 期、
// 2026250 期"):
//
//   在线更新：福彩3D 新增 12 期（2026333–2026344 期），补上 1 期；最新 2026344 期（2026-12-15）。
//   在线更新：福彩3D 补上 3 个试机号，2 期与来源不同；最新 2026344 期（2026-12-15）。
//   已是最新：福彩3D 最新 2026344 期（2026-12-15）。
//   已是最新：福彩3D 最新 2026344 期（2026-12-15）；2 期与来源不同；仍缺 2026233–2026244 期。
//
// "已是最新" leads when nothing was added or filled; differences alone change nothing
// stored, so they follow the newest draw there.

/// The status sentence of a game's update that succeeded: `merged` is what merging the
/// fetched draws into the stored ones gave, `gaps` the gaps still in the merged history.
QString update_sentence(Game game, const engine::MergedHistory& merged,
                        const std::vector<engine::PeriodGap>& gaps);

/// The message when no source gave `game`'s draws, naming each source tried by host and why:
/// "福彩3D在线更新没有成功：www.cwl.gov.cn 连接超时；data.17500.cn HTTP 404。"
QString failure_sentence(Game game, const std::vector<SourceReport>& sources);

/// Said once after the failure sentences of an update.
inline const QString kPasteInstead =
    QStringLiteral("也可以把开奖号粘贴到“粘贴开奖号”框里，再点“导入”。");

/// One line per stored fact a source gives differently, in period order:
/// "2026155：本地 409，来源 490", "2026155 日期：本地 2026-06-14，来源 2026-06-15",
/// "2026155 试机号：本地 903，来源 930".
QStringList difference_lines(const std::vector<engine::DrawDifference>& differences);

}  // namespace qingshu
