#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/history.h"

namespace engine {

// What a player types about one draw: the 试机号 announced before it, its period and its
// date. Each reader returns the fact in its stored form or throws EngineError with a
// Chinese sentence that says what to type.

/// The period after the newest draw that has one: 2026232 → 2026233, 26270 → 26271; empty
/// when no draw has a period. The year is not rolled over: the first draw of a year is
/// typed.
std::string next_period(const std::vector<Draw>& draws);

/// A 试机号 as three digits: "123", "1 2 3" and "1,2,3" read as "123"; empty stays empty
/// (unknown).
std::string read_trial_digits(std::string_view text);

/// A date as "YYYY-MM-DD": YYYY-MM-DD, YYYY/M/D, YYYY.M.D and YYYYMMDD are read; empty stays
/// empty (unknown).
std::string read_date_entry(std::string_view text);

/// The "本期试机号" entries: a period of five to seven digits and a 试机号 that is known.
PendingDraw read_trial_entry(std::string_view period, std::string_view trial);

}  // namespace engine
