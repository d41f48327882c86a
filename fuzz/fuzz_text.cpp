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
  (void)engine::parse_history(plain);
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
