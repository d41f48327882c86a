/*
 * Builds the reference for a draw, its trial number and the number drawn before it, as JSON or as
 * a sentence. Draws must run from oldest to newest, because the last entry is taken as the latest
 * and the entry before a draw as its predecessor. In next_reference, a missing part becomes empty
 * text.
 */
#include "engine/reference.h"

#include "conditions.h"
#include "engine/numbers.h"

namespace engine {

namespace {

// The typed 试机号 as the request reads it; -1 when it holds no three digits.
int typed_trial_index(std::string_view typed_trial) {
  json payload = json::object();
  payload["reference"] = json{{"trial", std::string(typed_trial)}};
  return read_reference(payload).trial;
}

}  // namespace

json next_reference(const std::vector<Draw>& draws, std::string_view typed_trial) {
  const int trial = typed_trial_index(typed_trial);
  json reference = json::object();
  reference["trial"] = trial < 0 ? std::string() : number_text(trial);
  reference["previous"] = draws.empty() ? std::string() : number_text(draws.back().number);
  return reference;
}

std::optional<json> drawn_reference(const std::vector<Draw>& draws, std::string_view number) {
  const int wanted = number_index(number);
  if (wanted < 0) return std::nullopt;
  // Searching from the end makes the latest draw win when a number came up more than once.
  for (std::size_t i = draws.size(); i-- > 0;) {
    if (draws[i].number != wanted) continue;
    json reference = json::object();
    reference["trial"] = draws[i].trial;
    // The first draw in the list has no predecessor.
    reference["previous"] = i > 0 ? number_text(draws[i - 1].number) : std::string();
    return reference;
  }
  return std::nullopt;
}

std::string reference_sentence(const std::vector<Draw>& draws, std::string_view typed_trial) {
  std::string sentence = "参照：";
  sentence += draws.empty()
                  ? std::string("没有上期开奖号")
                  : "上期 " + draws.back().period + " 期 " + number_text(draws.back().number);
  const int trial = typed_trial_index(typed_trial);
  sentence += trial < 0 ? std::string("；没有本期试机号") : "；试机号 " + number_text(trial);
  return sentence;
}

}  // namespace engine
