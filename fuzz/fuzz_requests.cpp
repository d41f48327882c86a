// Arbitrary bytes as a shrink, base, sets, back-test, merge or tickets request: a result or
// EngineError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <engine/engine.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int op = data[0] % 6;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const engine::json request = engine::parse_json(text);
    engine::json result;
    if (op == 0) result = engine::to_json(engine::evaluate(request));
    if (op == 1) result = engine::to_json(engine::process_base(request));
    if (op == 2) result = engine::to_json(engine::process_sets(request));
    if (op == 3) result = engine::to_json(engine::backtest(request));
    if (op == 4) result = engine::to_json(engine::process_merge(request));
    if (op == 5) result = engine::to_json(engine::process_tickets(request));
    (void)result.dump(-1, ' ', false, engine::json::error_handler_t::replace);
  } catch (const engine::EngineError&) {
    // A refused request is a valid outcome.
  }
  return 0;
}
