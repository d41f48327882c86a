// The lenient text readers, and the rules built on them, take any bytes without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <engine/engine.h>

namespace {

// The rule's pass set; an empty set when it compiles to nothing.
engine::NumberSet passes(const engine::json& rule) {
  const auto compiled = engine::compile_rule(rule);
  return compiled ? compiled->pass : engine::NumberSet();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string plain(reinterpret_cast<const char*>(data), size);

  const std::string digits = engine::digits_of(plain);
  for (const char c : digits) {
    if (c < '0' || c > '9') std::abort();
  }
  for (const auto& token : engine::tokens3(plain)) {
    if (engine::number_index(token) < 0) std::abort();
  }
  const engine::NumberSet direct = engine::parse_pool(plain, false);
  const engine::NumberSet group = engine::parse_pool(plain, true);
  if ((direct & ~group).any()) std::abort();  // expanding groups only adds numbers
  if ((direct & ~engine::typed_numbers(plain)).any()) std::abort();  // lists only skip headings
  // Decoded file text is valid UTF-8: printing it as JSON would throw otherwise.
  (void)engine::json(engine::decode_text(plain)).dump();
  // A history as read, stored and read again, is the same.
  const engine::HistoryText history = engine::parse_history(plain);
  const engine::DrawHistory stored{history.draws, history.pending};
  const engine::HistoryText again = engine::parse_history(engine::format_history(stored));
  if (again.draws != stored.draws || again.pending != stored.pending || again.skipped != 0)
    std::abort();
  // A source's answer: dates and 试机号 in their forms, readable exactly when a draw has a period.
  const engine::DrawAnswer answer = engine::parse_draw_answer(plain);
  bool with_period = false;
  for (const engine::Draw& draw : answer.history.draws) {
    if (draw.number < 0 || draw.number >= engine::kNumberCount) std::abort();
    if (!draw.date.empty() && draw.date.size() != 10) std::abort();
    if (!draw.trial.empty() && engine::digits_of(draw.trial).size() != 3) std::abort();
    if (draw.period.size() == 5) std::abort();  // widened
    with_period = with_period || !draw.period.empty();
  }
  if (answer.readable != with_period) std::abort();
  const engine::MergedHistory merged =
      engine::merge_history(stored, answer.history, engine::MergeRule::stored_wins);
  if (merged.draws.size() < stored.draws.size()) std::abort();  // nothing stored is lost
  (void)engine::history_gaps(merged.draws);
  for (const auto& pair : engine::pos2_pairs(plain)) {
    if (pair.size() != 2) std::abort();
  }
  // Every number has exactly one count, so the four single-count rules split the numbers.
  for (const char* type : {"any2", "dan_count"}) {
    for (const bool collapse : {false, true}) {
      engine::NumberSet seen;
      for (int count = 0; count <= 3; ++count) {
        const engine::NumberSet pass =
            passes({{"type", type}, {"text", plain}, {"counts", {count}}, {"collapse", collapse}});
        if ((seen & pass).any()) std::abort();
        seen |= pass;
      }
      if (!digits.empty() && !seen.all()) std::abort();
    }
  }
  for (const char* pos : {"ht", "hu", "tu"}) {
    const engine::NumberSet keep = passes({{"type", "pos2"}, {"pos", pos}, {"text", plain}});
    const engine::NumberSet kill =
        passes({{"type", "pos2"}, {"pos", pos}, {"text", plain}, {"kill", true}});
    if ((keep & kill).any()) std::abort();
  }
  (void)engine::parse_whole(plain);
  return 0;
}
