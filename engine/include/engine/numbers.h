#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The number space, defined once: the 1000 numbers, their indices, group forms,
// kinds and orderings. Everything that works on numbers works on indices and
// sets of indices; texts are made only when a result is printed.

using json = nlohmann::ordered_json;

/// The size of the number space "000".."999"; a number's index is its value.
inline constexpr int kNumberCount = 1000;

/// A set of numbers, bit n standing for the number whose value is n.
using NumberSet = std::bitset<kNumberCount>;

/// A NumberSet as 16 words, bit n in word n / 64, for word-wise arithmetic.
using NumberWords = std::array<std::uint64_t, 16>;
static_assert(sizeof(NumberSet) == sizeof(NumberWords) &&
                  std::endian::native == std::endian::little,
              "a NumberSet is read as its 16 words, bit n in word n / 64");
/// The words of a set.
inline NumberWords words_of(const NumberSet& set) { return std::bit_cast<NumberWords>(set); }
/// The set of some words; bits past the last number must be clear.
inline NumberSet set_of(const NumberWords& words) { return std::bit_cast<NumberSet>(words); }
/// How many numbers the set holds.
int count_of(const NumberSet& set);

/// Calls `f` with the index of every member of the set, ascending.
template <class F>
void for_each_member(const NumberSet& set, F f) {
  const NumberWords words = words_of(set);
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      f(static_cast<int>(w * 64) + std::countr_zero(bits));
}

/// ALL: the 1000 numbers "000".."999" ascending.
const std::vector<std::string>& all_numbers();
/// ALL_GROUPS: the 220 group forms ascending.
const std::vector<std::string>& all_groups();
/// ALL_GROUP_SET: the group forms as a set over the number space.
const NumberSet& all_group_set();

/// The index 0..999 of a text of exactly three ASCII digits, else -1.
inline int number_index(std::string_view num) {
  if (num.size() != 3) return -1;
  const unsigned a = static_cast<unsigned char>(num[0]) - static_cast<unsigned>('0');
  const unsigned b = static_cast<unsigned char>(num[1]) - static_cast<unsigned>('0');
  const unsigned c = static_cast<unsigned char>(num[2]) - static_cast<unsigned>('0');
  if (a > 9 || b > 9 || c > 9) return -1;
  return static_cast<int>(a * 100 + b * 10 + c);
}
/// The three-digit text of an index 0..999.
std::string number_text(int index);

/// The kind of a number: 豹子 (three equal digits), 组三 (two), 组六 (none).
enum class Kind : std::uint8_t { bao, zu3, zu6 };
/// The kind of the number with index `index` (0..999).
Kind kind_at(int index);
/// "bao", "zu3" or "zu6".
std::string_view kind_key(Kind kind);
/// "豹子", "组三" or "组六".
std::string_view kind_name(Kind kind);
/// "bao", "zu3" or "zu6": by how many of the characters are distinct.
std::string kind_of(std::string_view num);

/// The characters of `num` sorted ascending (its group form).
std::string canonical(std::string_view num);
/// The index of the group form of the number with index `index` (0..999).
int group_index(int index);
/// The group forms of the members.
NumberSet group_forms(const NumberSet& set);
/// The members with every ordering of each (group to direct).
NumberSet with_orderings(const NumberSet& set);
/// Every distinct ordering of the three characters, ascending.
std::vector<std::string> expand_group(std::string_view num);
/// Every ordering of each number of a list, in list order, each direct number once
/// (a group result handed on as direct numbers). Texts that are not numbers pass as they are.
std::vector<std::string> direct_orderings(const std::vector<std::string>& numbers);

/// The 36 measures of one number, in the field order of FeatureRecord.
struct FeatureRecord {
  int sum, ht, hu, tu, hd, hdu, td, hp, hpu, tp, tail, span;
  int odd_sum, even_sum, big_sum, small_sum, prime_sum, comp_sum;
  int mx, mid, mn;
  std::string bms, road, dx, jo, zh, yy, zq, ac, shape, trend;
  std::string size_ratio, odd_ratio, prime_ratio, group, kind;
};

/// A metric's value: integer fields hold int, text fields hold text.
using MetricValue = std::variant<int, std::string>;

/// The number of FeatureRecord fields that hold integers; they come first.
inline constexpr std::size_t kIntMetricCount = 21;

/// Computes the feature record of a number.
FeatureRecord feature(std::string_view num);
/// FEAT: the feature records of the 1000 numbers, by index.
const std::array<FeatureRecord, kNumberCount>& feat();
/// The FeatureRecord field names, in order.
const std::vector<std::string>& metric_keys();
/// The position of the field `key` in metric_keys(), or nothing when no field has that name.
std::optional<std::size_t> metric_index(std::string_view key);
/// The value of the field at position `index` of metric_keys().
MetricValue metric_value(const FeatureRecord& record, std::size_t index);
/// The value of the field `key`, or nothing when no field has that name.
std::optional<MetricValue> metric_value(const FeatureRecord& record, std::string_view key);
/// The record as JSON, fields in order.
json to_json(const FeatureRecord& record);

}  // namespace engine
