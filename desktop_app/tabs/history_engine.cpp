#include "tabs/history_engine.h"

#include <engine/error.h>

namespace qingshu::history {
namespace {

[[noreturn]] void not_connected() {
  throw engine::EngineError("开奖历史的计算部分还没有接入。");
}

}  // namespace

ParsedText parse_text(const std::string&) { not_connected(); }

std::vector<Draw> merge(const std::vector<Draw>&, const std::vector<Draw>&) { not_connected(); }

std::string file_text(const std::vector<Draw>&) { not_connected(); }

QString period_text(const Draw& draw) { return QString::fromStdString(draw.period); }

QString number_text(const Draw& draw) { return QString::fromStdString(draw.number); }

QString shape_text(const Draw& draw) {
  const std::string kind = engine::kind_of(draw.number);
  if (kind == "bao") return QStringLiteral("豹子");
  if (kind == "zu3") return QStringLiteral("组三");
  return QStringLiteral("组六");
}

Result run(const engine::json&, const std::vector<Draw>&, std::optional<long long>,
           const Prizes&) {
  not_connected();
}

}  // namespace qingshu::history
