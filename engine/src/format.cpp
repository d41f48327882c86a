/*
 * Lays a list of numbers out as text with a fixed count per line, plain or in one section per
 * kind, and returns the same numbers as groups beside the text. Numbers travel as indices, and
 * their digits are copied from a table built on first use. is_heading_line recognizes the headings
 * that append_heading writes, so a change to one needs the same change to the other.
 */
#include "engine/format.h"

#include <array>
#include <cstring>

#include "heading.h"

namespace engine {
namespace {

constexpr std::string_view kOpen = "【";
constexpr std::string_view kClose = "】";
// This order sets the order of the sections in the text and of the groups in the result.
constexpr Kind kKinds[3] = {Kind::bao, Kind::zu3, Kind::zu6};

// The three digits of every number, back to back.
const char* digit_table() {
  static const auto table = [] {
    std::array<char, 3 * kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i)
      std::memcpy(&out[static_cast<std::size_t>(3 * i)], number_text(i).data(), 3);
    return out;
  }();
  return table.data();
}

// The text grows once, by three digits and a separator per number less the last separator: three
// numbers take 11 characters. An empty list must return first, or that size would wrap below zero.
// With `per_line` 2 the result is two numbers, a line break, then the third. `per_line` must be at
// least 1, as the column count would otherwise never reach it.
void append_chunk(std::string& text, const std::vector<std::uint16_t>& items, long long per_line) {
  if (items.empty()) return;
  const char* digits = digit_table();
  const std::size_t start = text.size();
  text.resize(start + items.size() * 4 - 1);
  char* out = text.data() + start;
  long long column = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) *out++ = column == 0 ? '\n' : ' ';
    std::memcpy(out, digits + 3 * items[i], 3);
    out += 3;
    if (++column == per_line) column = 0;
  }
}

void append_heading(std::string& text, Kind kind, std::size_t count) {
  text += kOpen;
  text += kind_name(kind);
  text += kClose;
  text += std::to_string(count);
}

}  // namespace

json to_json(const NumberGroups& groups) {
  json out = json::object();
  for (const auto& [key, list] : groups) out[key] = to_json(list);
  return out;
}

json counted_text(long long count, long long direct_count, const std::string& text) {
  json out = json::object();
  out["count"] = count;
  out["direct_count"] = direct_count;
  out["text"] = text;
  return out;
}

Formatted format_numbers(const NumberList& nums, Form form, long long per_line, bool classify) {
  if (per_line < 1) per_line = 1;
  NumberList group_list;
  // Going through a set merges numbers that share a group form. In direct form the list is used as
  // given.
  if (form == Form::group) group_list = NumberList(group_forms(nums.to_set()));
  const NumberList& items = form == Form::group ? group_list : nums;

  Formatted out;
  if (!classify) {
    append_chunk(out.text, items.indices(), per_line);
    out.groups.emplace_back("all", items);
    return out;
  }

  // Sized first, so that each section is allocated once.
  std::size_t sizes[3] = {};
  for (const std::uint16_t item : items.indices()) ++sizes[static_cast<int>(kind_at(item))];
  NumberList sections[3];
  for (const Kind kind : kKinds)
    sections[static_cast<int>(kind)].reserve(sizes[static_cast<int>(kind)]);
  // Each section keeps its numbers in the order of the list.
  for (const std::uint16_t item : items.indices())
    sections[static_cast<int>(kind_at(item))].push_back(item);
  out.text.reserve(items.size() * 4 + 64);
  out.groups.reserve(3);
  for (const Kind kind : kKinds) {
    const NumberList& section = sections[static_cast<int>(kind)];
    // Sets a blank line between sections. A kind without numbers still gets its heading, with the
    // count 0.
    if (kind != Kind::bao) out.text += '\n';
    append_heading(out.text, kind, section.size());
    out.text += '\n';
    if (!section.empty()) {
      append_chunk(out.text, section.indices(), per_line);
      out.text += '\n';
    }
  }
  for (const Kind kind : kKinds)
    out.groups.emplace_back(kind_key(kind), std::move(sections[static_cast<int>(kind)]));
  // Only the final empty line is trailing white space: the numbers are digits.
  while (!out.text.empty() && (out.text.back() == '\n' || out.text.back() == ' '))
    out.text.pop_back();
  return out;
}

// Texts that number_index cannot read are dropped without an error, and any mode other than
// "group" is taken as direct.
Formatted format_numbers(const std::vector<std::string>& nums, std::string_view mode,
                         long long per_line, bool classify) {
  NumberList list;
  list.reserve(nums.size());
  for (const std::string& num : nums)
    if (const int index = number_index(num); index >= 0) list.push_back(index);
  return format_numbers(list, mode == "group" ? Form::group : Form::direct, per_line, classify);
}

bool is_heading_line(std::string_view line) {
  for (const Kind kind : kKinds) {
    std::string_view rest = line;
    for (const std::string_view part : {kOpen, kind_name(kind), kClose}) {
      if (rest.substr(0, part.size()) != part) {
        // An emptied `rest` marks a mismatch and sends the loop on to the next kind. A heading
        // that lacks its count also ends up empty and is refused the same way.
        rest = {};
        break;
      }
      rest.remove_prefix(part.size());
    }
    if (rest.empty()) continue;
    bool digits_only = true;
    for (const char ch : rest) digits_only = digits_only && ch >= '0' && ch <= '9';
    if (digits_only) return true;
  }
  return false;
}

}  // namespace engine
