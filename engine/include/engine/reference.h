#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"
#include "engine/json.h"

namespace engine {

/// The reference of the draw to come, as a ShrinkPayload's `reference`: the newest draw of
/// `draws` (oldest first) as `previous`, and the 试机号 typed for the next draw as `trial`
/// (read as the request reads it: the first three digits when it holds three).
json next_reference(const std::vector<Draw>& draws, std::string_view typed_trial);

/// The reference a drawn number was checked against: for the newest draw of `draws` whose
/// number is `number` (three digits; other text matches nothing), its own 试机号 and the
/// number of the draw before it. Nothing when no draw has that number.
std::optional<json> drawn_reference(const std::vector<Draw>& draws, std::string_view number);

/// The window's line about the reference: "参照：上期 2026343 期 409；试机号 123", with
/// "没有上期开奖号" or "没有本期试机号" for what is missing.
std::string reference_sentence(const std::vector<Draw>& draws, std::string_view typed_trial);

}  // namespace engine
