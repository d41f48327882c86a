#include "engine/format.h"

#include <algorithm>
#include <array>
#include <set>

namespace engine {
namespace {

void append_chunk(std::string& text, const std::vector<const std::string*>& items,
                  long long per_line) {
  long long column = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += column == 0 ? '\n' : ' ';
    text += *items[i];
    if (++column == per_line) column = 0;
  }
}

std::vector<std::string> as_list(const std::vector<const std::string*>& items) {
  std::vector<std::string> list;
  list.reserve(items.size());
  for (const std::string* item : items) list.push_back(*item);
  return list;
}

// Kinds of the 1000 numbers by index: 0 bao, 1 zu3, 2 zu6.
int kind_index(const std::string& num) {
  static const auto table = [] {
    std::array<unsigned char, kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i) {
      const int a = i / 100, b = i / 10 % 10, c = i % 10;
      out[static_cast<std::size_t>(i)] = a == b && b == c ? 0 : (a == b || a == c || b == c) ? 1 : 2;
    }
    return out;
  }();
  const int index = number_index(num);
  if (index >= 0) return table[static_cast<std::size_t>(index)];
  const std::string kind = kind_of(num);
  return kind == "bao" ? 0 : kind == "zu3" ? 1 : 2;
}

}  // namespace

json to_json(const NumberGroups& groups) {
  json out = json::object();
  for (const auto& [key, list] : groups) out[key] = list;
  return out;
}

Formatted format_numbers(const std::vector<std::string>& nums, std::string_view mode,
                         long long per_line, bool classify) {
  if (per_line < 1) per_line = 1;
  const auto& texts = all_numbers();

  std::vector<const std::string*> items;
  std::set<std::string> odd_groups;  // group forms of entries that are not numbers
  if (mode == "group") {
    NumberSet groups;
    for (const auto& num : nums) {
      const int index = number_index(num);
      if (index >= 0)
        groups.set(static_cast<std::size_t>(group_index(index)));
      else
        odd_groups.insert(canonical(num));
    }
    items.reserve(groups.count() + odd_groups.size());
    for (int i = 0; i < kNumberCount; ++i)
      if (groups.test(static_cast<std::size_t>(i))) items.push_back(&texts[static_cast<std::size_t>(i)]);
    if (!odd_groups.empty()) {
      for (const auto& g : odd_groups) items.push_back(&g);
      std::sort(items.begin(), items.end(),
                [](const std::string* x, const std::string* y) { return *x < *y; });
    }
  } else {
    items.reserve(nums.size());
    for (const auto& num : nums) items.push_back(&num);
  }

  Formatted out;
  if (!classify) {
    out.text.reserve(items.size() * 4);
    append_chunk(out.text, items, per_line);
    out.groups.emplace_back("all", as_list(items));
    return out;
  }

  std::vector<const std::string*> sections[3];
  for (const std::string* item : items) sections[kind_index(*item)].push_back(item);
  static const char* const names[3] = {"豹子", "组三", "组六"};
  static const char* const keys[3] = {"bao", "zu3", "zu6"};
  out.text.reserve(items.size() * 4 + 64);
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out.text += '\n';
    out.text += "【";
    out.text += names[k];
    out.text += "】";
    out.text += std::to_string(sections[k].size());
    out.text += '\n';
    if (!sections[k].empty()) {
      append_chunk(out.text, sections[k], per_line);
      out.text += '\n';
    }
    out.groups.emplace_back(keys[k], as_list(sections[k]));
  }
  // Only the final empty line is trailing white space: the numbers are digits.
  while (!out.text.empty() && (out.text.back() == '\n' || out.text.back() == ' '))
    out.text.pop_back();
  return out;
}

}  // namespace engine
