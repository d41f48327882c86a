#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/history.h"
#include "engine/record.h"
#include "engine/text.h"

namespace engine {

// The draws of a request's "draws" list, as the back-test and the statistics read them.
inline std::vector<Draw> read_draws(const json& list) {
  std::vector<Draw> draws;
  draws.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    const std::string where = "「draws」的第 " + std::to_string(i + 1) + " 项";
    if (!entry.is_object()) throw EngineError(where + "不是一个 JSON 对象。");
    const std::string number = read_text(entry, "number");
    const std::string digits = digits_of(number);
    if (digits.size() < 3) throw EngineError(where + "的号码“" + number + "”不足三位数字。");
    // "date" may be given and is not read; "trial" is three digits or "".
    const std::string trial = read_text(entry, "trial");
    const std::string trial_digits = digits_of(trial);
    const bool trial_plain = std::all_of(trial.begin(), trial.end(), [](char ch) {
      return ch == ' ' || (ch >= '0' && ch <= '9') || static_cast<unsigned char>(ch) >= 0x80;
    });
    if (!trial.empty() && (trial_digits.size() != 3 || !trial_plain))
      throw EngineError(where + "的试机号“" + trial + "”不是三位数字。");
    draws.push_back({read_text(entry, "period"),
                     number_index(std::string_view(digits).substr(0, 3)), std::string(),
                     trial_digits});
  }
  return draws;
}

// The "last" of a request: how many of the newest draws it reads, 0 or absent for all.
inline long long read_last(const json& request) {
  const long long last = read_whole(request, "last", 0, true);
  if (last < 0) throw EngineError("「last」要填 0 或更大的整数；0 或不填表示全部开奖历史。");
  return last;
}

}  // namespace engine
