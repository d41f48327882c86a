// The lenient text readers take any bytes without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <engine/engine.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string digits = engine::digits_of(text);
  for (const char c : digits) {
    if (c < '0' || c > '9') std::abort();
  }
  for (const auto& token : engine::tokens3(text)) {
    if (engine::number_index(token) < 0) std::abort();
  }
  const engine::NumberSet direct = engine::parse_pool(text, false);
  const engine::NumberSet group = engine::parse_pool(text, true);
  if ((direct & ~group).any()) std::abort();  // expanding groups only adds numbers
  const auto pairs = engine::pos2_pairs(text);
  for (const auto& pair : pairs) {
    if (pair.size() != 2) std::abort();
  }
  for (const char* num : {"000", "112", "123", "909"}) {
    const int pc = engine::pair_count(num, text, false);
    const int pcc = engine::pair_count(num, text, true);
    const int dc = engine::dan_count(num, text, true);
    if (pc < 0 || pc > 3 || pcc > pc || dc < 0 || dc > 3) std::abort();
    for (const char* pos : {"ht", "hu", "tu"}) (void)engine::pos2_hit(num, pairs, pos, true);
  }
  (void)engine::parse_whole(text);
  return 0;
}
