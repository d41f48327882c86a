#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/json.h"

namespace engine {

// The number space, defined once: the 1000 numbers, their indices, group forms,
// kinds and orderings. Everything that works on numbers works on indices and
// sets of indices; texts are made only when a result is printed.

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

/// The 36 measures of one number, in the field order of FeatureRecord. The stored
/// metric keys are the field names.
struct FeatureRecord {
  /// 和值: the sum of the three digits.
  int sum;
  /// 百十和: 百位 + 十位.
  int ht;
  /// 百个和: 百位 + 个位.
  int hu;
  /// 十个和: 十位 + 个位.
  int tu;
  /// 百十差: |百位 − 十位|.
  int hd;
  /// 百个差: |百位 − 个位|.
  int hdu;
  /// 十个差: |十位 − 个位|.
  int td;
  /// 百十积: the last digit of 百位 × 十位.
  int hp;
  /// 百个积: the last digit of 百位 × 个位.
  int hpu;
  /// 十个积: the last digit of 十位 × 个位.
  int tp;
  /// 合尾: the last digit of the sum.
  int tail;
  /// 跨度: the largest digit minus the smallest.
  int span;
  /// 奇数和: the sum of the odd digits.
  int odd_sum;
  /// 偶数和: the sum of the even digits.
  int even_sum;
  /// 大数和: the sum of the digits 5–9.
  int big_sum;
  /// 小数和: the sum of the digits 0–4.
  int small_sum;
  /// 质数和: the sum of the digits 1 2 3 5 7.
  int prime_sum;
  /// 合数和: the sum of the digits 0 4 6 8 9.
  int comp_sum;
  /// 最大号码: the largest digit.
  int mx;
  /// 中间号码: the middle digit.
  int mid;
  /// 最小号码: the smallest digit.
  int mn;
  /// 大中小: per position 3 (大, 7–9), 2 (中, 3–6) or 1 (小, 0–2).
  std::string bms;
  /// 012路: per position the digit modulo 3.
  std::string road;
  /// 大小: per position 1 (大, 5–9) or 0 (小).
  std::string dx;
  /// 奇偶: per position 1 (奇) or 0 (偶).
  std::string jo;
  /// 质合: per position 1 (质) or 0 (合).
  std::string zh;
  /// 阴阳: per position 1 (阳, 1 2 5 8 9) or 0 (阴).
  std::string yy;
  /// 直曲: per position 1 (直, 1 2 4 5 7) or 0 (曲).
  std::string zq;
  /// AC值: "1", "2" or "3", the number of distinct pairwise differences.
  std::string ac;
  /// 组选形态: "bao" (豹子), "zu3" (组三), "shun" (顺子), "ban" (半顺) or "za" (杂六).
  std::string shape;
  /// 顺势形态: "tu" (凸型号), "ao" (凹型号), "ping" (平行号), "up" (上山号) or "down" (下山号).
  std::string trend;
  /// 大小数比: big digits ":" small digits.
  std::string size_ratio;
  /// 奇偶数比: odd digits ":" even digits.
  std::string odd_ratio;
  /// 质合数比: prime digits ":" composite digits.
  std::string prime_ratio;
  /// 组选号码: the group form.
  std::string group;
  /// 形态: "bao" (豹子), "zu3" (组三) or "zu6" (组六).
  std::string kind;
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
/// The position of the field `key` in metric_keys(), or -1 when no field has that name.
int metric_position(std::string_view key);
/// The position of the field `key` in metric_keys(), or nothing when no field has that name.
inline std::optional<std::size_t> metric_index(std::string_view key) {
  // Inline for the rule compiler's loops, which call it per field.
  const int k = metric_position(key);
  if (k < 0) return std::nullopt;
  return static_cast<std::size_t>(k);
}
/// The value of the field at position `index` of metric_keys().
MetricValue metric_value(const FeatureRecord& record, std::size_t index);
/// The value of the field `key`, or nothing when no field has that name.
std::optional<MetricValue> metric_value(const FeatureRecord& record, std::string_view key);
/// The record as JSON, fields in order.
json to_json(const FeatureRecord& record);

}  // namespace engine
