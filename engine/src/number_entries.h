#pragma once

#include <string_view>

#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

/// The numbers of a JSON list whose entries are three-digit texts (full-width digits count;
/// a whole number such as 123 is read as its text), repeats counted once. `where` names the
/// list in messages, as "「numbers」"; an entry that is not three digits fails with
/// "「numbers」的第 n 项“…”不是三位数字。" and a value that is no list with
/// "「numbers」必须是号码列表。". An absent list (nullptr) holds no numbers.
NumberSet number_entries(const json* list, std::string_view where);

}  // namespace engine
