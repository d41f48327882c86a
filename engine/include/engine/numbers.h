#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using json = nlohmann::ordered_json;

/// The size of the number space "000".."999"; a number's index is its value.
inline constexpr int kNumberCount = 1000;

/// A set of numbers, bit n standing for the number whose value is n.
using NumberSet = std::bitset<kNumberCount>;

/// ALL: the 1000 numbers "000".."999" ascending.
const std::vector<std::string>& all_numbers();
/// ALL_GROUPS: the 220 group forms ascending.
const std::vector<std::string>& all_groups();
/// ALL_GROUP_SET: the group forms as a set over the number space.
const NumberSet& all_group_set();

/// The index 0..999 of a text of exactly three ASCII digits, else -1.
int number_index(std::string_view num);
/// The three-digit text of an index 0..999.
std::string number_text(int index);

/// The characters of `num` sorted ascending (its group form).
std::string canonical(std::string_view num);
/// The index of the group form of the number with index `index` (0..999).
int group_index(int index);
/// "bao", "zu3" or "zu6".
std::string kind_of(std::string_view num);
/// Every distinct ordering of the three characters, ascending.
std::vector<std::string> expand_group(std::string_view num);

/// The 36 measures of one number, in the documented field order.
struct FeatureRecord {
  int sum, ht, hu, tu, hd, hdu, td, hp, hpu, tp, tail, span;
  int odd_sum, even_sum, big_sum, small_sum, prime_sum, comp_sum;
  int mx, mid, mn;
  std::string bms, road, dx, jo, zh, yy, zq, ac, shape, trend;
  std::string size_ratio, odd_ratio, prime_ratio, group, kind;
};

/// A metric's value: integer fields hold int, text fields hold text.
using MetricValue = std::variant<int, std::string>;

/// Computes the feature record of a number.
FeatureRecord feature(std::string_view num);
/// FEAT: the feature records of the 1000 numbers, by index.
const std::array<FeatureRecord, kNumberCount>& feat();
/// The FeatureRecord field names, in order.
const std::vector<std::string>& metric_keys();
/// The value of the field `key`, or nothing when no field has that name.
std::optional<MetricValue> metric_value(const FeatureRecord& record, std::string_view key);
/// The record as JSON, fields in order.
json to_json(const FeatureRecord& record);

}  // namespace engine
