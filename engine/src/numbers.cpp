/*
 * Works out what can be said of a three-digit number from its digits, and moves between its text,
 * its index 0–999 and its group, the number with its digits sorted. The text functions canonical,
 * kind_of, expand_group and feature do the work; number_text feeds them every index to fill
 * tables, built on first use and constant afterwards, which the index functions read. A second
 * part names the fields of a FeatureRecord by key and position, for look-up and JSON.
 */
#include "engine/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/number_list.h"
#include "engine/text.h"
#include "name_table.h"
#include "number_words.h"

namespace engine {
namespace {

// 1 counts as prime here, and 0 falls with the composites.
constexpr bool is_prime_digit(int d) { return d == 1 || d == 2 || d == 3 || d == 5 || d == 7; }
constexpr bool is_yang_digit(int d) { return d == 1 || d == 2 || d == 5 || d == 8 || d == 9; }
constexpr bool is_zhi_digit(int d) { return d == 1 || d == 2 || d == 4 || d == 5 || d == 7; }

// Splits the digits into 0–2, 3–6 and 7–9.
std::string bms_of(int n) { return n >= 7 ? "3" : n >= 3 ? "2" : "1"; }

// Tells how many different values the three pairwise differences take. The largest difference is
// the sum of the other two, so all are equal only for a triple: 555 gives "1", 123 (1, 2, 1) gives
// "2", 124 (1, 3, 2) gives "3".
std::string ac_of(int a, int b, int c) {
  const int d1 = std::abs(a - b), d2 = std::abs(a - c), d3 = std::abs(b - c);
  if (d1 == d2 && d2 == d3) return "1";
  if (d1 != d2 && d1 != d3 && d2 != d3) return "3";
  return "2";
}

// The 组六 shapes; 豹子 and 组三 are the kinds themselves.
std::string zu6_shape_of(int a, int b, int c) {
  int d[3] = {a, b, c};
  std::sort(d, d + 3, [](int x, int y) { return x > y; });
  const int high = d[0], middle = d[1], low = d[2];
  const bool has_9_and_0 = high == 9 && low == 0;
  // 9 and 0 count as neighbours, so 019 and 089 are runs like 123. One neighbouring pair alone is
  // "ban", as in 125 or 590, and 135 is "za".
  if ((high - middle == 1 && middle - low == 1) || (high == 9 && middle == 1 && low == 0) ||
      (high == 9 && middle == 8 && low == 0))
    return "shun";
  if (high - middle == 1 || middle - low == 1 || has_9_and_0) return "ban";
  return "za";
}

// The peak and valley tests come first and are strict, so 121 is "tu" and 212 is "ao". A rise may
// have one level step, as in 112 or 122; once a triple is taken out, what is left is a fall such
// as 211.
std::string trend_of(int a, int b, int c) {
  if (a < b && c < b) return "tu";
  if (a > b && c > b) return "ao";
  if ((a < b && b <= c) || (a <= b && b < c)) return "up";
  if (a == b && b == c) return "ping";
  return "down";
}

std::string ratio(int i, int j) { return std::to_string(i) + ":" + std::to_string(j); }

// Every distinct ordering of every number, as indices ascending.
struct Orderings {
  // Only the first count[i] entries of a row are filled, so readers must stop there: the row of
  // 112 holds 112, 121 and 211.
  std::array<std::uint16_t, 6> of[kNumberCount];
  std::uint8_t count[kNumberCount];

  Orderings() {
    for (int i = 0; i < kNumberCount; ++i) {
      const auto orderings = expand_group(number_text(i));
      count[i] = static_cast<std::uint8_t>(orderings.size());
      for (std::size_t k = 0; k < orderings.size(); ++k)
        of[i][k] = static_cast<std::uint16_t>(number_index(orderings[k]));
    }
  }
};

const Orderings& orderings() {
  static const Orderings table;
  return table;
}

}  // namespace

// The baseline x86-64 target has no POPCNT instruction, which makes every
// popcount a library call; where the loader can pick a clone, one is built for it.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__)
__attribute__((target_clones("popcnt", "default")))
#endif
int count_of(const NumberSet& set) {
  int count = 0;
  for (const std::uint64_t word : words_of(set)) count += std::popcount(word);
  return count;
}

const std::vector<std::string>& all_numbers() {
  static const std::vector<std::string> numbers = [] {
    std::vector<std::string> out;
    out.reserve(kNumberCount);
    for (int i = 0; i < kNumberCount; ++i) out.push_back(number_text(i));
    return out;
  }();
  return numbers;
}

// A number stands for its group when its digits already ascend: 112 is in the set, 211 is not.
// That makes 220 members.
const NumberSet& all_group_set() {
  static const NumberSet set = [] {
    NumberSet out;
    for (int i = 0; i < kNumberCount; ++i)
      if (group_index(i) == i) out.set(static_cast<std::size_t>(i));
    return out;
  }();
  return set;
}

const std::vector<std::string>& all_groups() {
  static const std::vector<std::string> groups = NumberList(all_group_set());
  return groups;
}

// Pads with zeros, so 7 becomes "007"; digits above the hundreds are dropped.
std::string number_text(int index) {
  std::string out(3, '0');
  out[0] = static_cast<char>('0' + index / 100 % 10);
  out[1] = static_cast<char>('0' + index / 10 % 10);
  out[2] = static_cast<char>('0' + index % 10);
  return out;
}

// The index goes straight into the table, so it must lie in 0–999.
Kind kind_at(int index) {
  static const auto table = [] {
    std::array<Kind, kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i) {
      const std::string kind = kind_of(number_text(i));
      out[static_cast<std::size_t>(i)] = kind == "bao"   ? Kind::bao
                                         : kind == "zu3" ? Kind::zu3
                                                         : Kind::zu6;
    }
    return out;
  }();
  return table[static_cast<std::size_t>(index)];
}

// The array order must follow the values of Kind, which index it; the same holds for kind_name.
std::string_view kind_key(Kind kind) {
  static constexpr std::string_view kKeys[] = {"bao", "zu3", "zu6"};
  return kKeys[static_cast<int>(kind)];
}

std::string_view kind_name(Kind kind) {
  static constexpr std::string_view kNames[] = {"豹子", "组三", "组六"};
  return kNames[static_cast<int>(kind)];
}

std::string kind_of(std::string_view num) {
  std::string sorted = canonical(num);
  // Sorting puts equal digits side by side, so unique leaves one of each: 121 sorts to 112 and has
  // 2 distinct digits, which makes it "zu3".
  const auto distinct =
      static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  if (distinct <= 1) return "bao";
  if (distinct < num.size()) return "zu3";
  return "zu6";
}

std::string canonical(std::string_view num) {
  std::string out(num);
  std::sort(out.begin(), out.end());
  return out;
}

// The index of the sorted digits: 211 gives 112, and 100 gives 1, for "001". Two numbers are
// orderings of each other exactly when their results are equal. The index must lie in 0–999.
int group_index(int index) {
  static const auto table = [] {
    std::array<short, kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i)
      out[static_cast<std::size_t>(i)] =
          static_cast<short>(number_index(canonical(number_text(i))));
    return out;
  }();
  return table[static_cast<std::size_t>(index)];
}

// Numbers of one group fall together: 100 and 10 both become 1, so the result can be smaller than
// the input.
NumberSet group_forms(const NumberSet& set) {
  NumberSet out;
  for_each_member(set, [&](int i) { out.set(static_cast<std::size_t>(group_index(i))); });
  return out;
}

// The reverse of group_forms: each member brings in its whole group, so 112 alone gives 112, 121
// and 211.
NumberSet with_orderings(const NumberSet& set) {
  const Orderings& table = orderings();
  NumberSet out;
  for_each_member(set, [&](int i) {
    for (int k = 0; k < table.count[i]; ++k) out.set(table.of[i][static_cast<std::size_t>(k)]);
  });
  return out;
}

std::vector<std::string> expand_group(std::string_view num) {
  // next_permutation steps to the next larger arrangement and returns false after the largest, so
  // it must start from the sorted text to reach them all. It passes over repeated digits, so each
  // ordering appears once, ascending.
  std::string current = canonical(num);
  std::vector<std::string> out;
  do {
    out.push_back(current);
  } while (std::next_permutation(current.begin(), current.end()));
  return out;
}

FeatureRecord feature(std::string_view num) {
  // A missing position counts as 0 in the arithmetic, while group and kind below are taken from
  // the text as given. Characters are not checked to be digits.
  const int a = num.size() > 0 ? num[0] - '0' : 0;
  const int b = num.size() > 1 ? num[1] - '0' : 0;
  const int c = num.size() > 2 ? num[2] - '0' : 0;
  const int d[3] = {a, b, c};
  FeatureRecord r{};
  r.sum = a + b + c;
  r.ht = a + b;
  r.hu = a + c;
  r.tu = b + c;
  r.hd = std::abs(a - b);
  r.hdu = std::abs(a - c);
  r.td = std::abs(b - c);
  // Last digit of the product: 7 and 8 give 56, stored as 6.
  r.hp = a * b % 10;
  r.hpu = a * c % 10;
  r.tp = b * c % 10;
  r.tail = r.sum % 10;
  r.mx = std::max({a, b, c});
  r.mn = std::min({a, b, c});
  // What is left of the sum without its largest and smallest digit: for 529, 16 - 9 - 2 = 5.
  r.mid = r.sum - r.mx - r.mn;
  r.span = r.mx - r.mn;
  r.odd_sum = r.even_sum = r.big_sum = r.small_sum = r.prime_sum = r.comp_sum = 0;
  int big = 0, odd = 0, prime = 0;
  for (int x : d) {
    (x % 2 ? r.odd_sum : r.even_sum) += x;
    (x >= 5 ? r.big_sum : r.small_sum) += x;
    (is_prime_digit(x) ? r.prime_sum : r.comp_sum) += x;
    // The text fields gain one character per digit and so keep its position: 509 gives bms "213",
    // road "200" and dx "101".
    r.bms += bms_of(x);
    r.road += static_cast<char>('0' + x % 3);
    r.dx += x >= 5 ? '1' : '0';
    r.jo += x % 2 ? '1' : '0';
    r.zh += is_prime_digit(x) ? '1' : '0';
    r.yy += is_yang_digit(x) ? '1' : '0';
    r.zq += is_zhi_digit(x) ? '1' : '0';
    big += x >= 5;
    odd += x % 2;
    prime += is_prime_digit(x);
  }
  r.ac = ac_of(a, b, c);
  r.group = canonical(num);
  r.kind = kind_of(num);
  // Only numbers with three different digits have a shape of their own; the others repeat their
  // kind.
  r.shape = r.kind == "zu6" ? zu6_shape_of(a, b, c) : r.kind;
  r.trend = trend_of(a, b, c);
  // Counts against the rest of the three digits: 509 has two digits of 5 or more, so "2:1".
  r.size_ratio = ratio(big, 3 - big);
  r.odd_ratio = ratio(odd, 3 - odd);
  r.prime_ratio = ratio(prime, 3 - prime);
  return r;
}

// The record at position i belongs to number i. The table is filled once, on first use, and
// callers share it by reference.
const std::array<FeatureRecord, kNumberCount>& feat() {
  static const std::array<FeatureRecord, kNumberCount> table = [] {
    std::array<FeatureRecord, kNumberCount> out;
    for (int i = 0; i < kNumberCount; ++i)
      out[static_cast<std::size_t>(i)] = feature(number_text(i));
    return out;
  }();
  return table;
}

namespace {

// The order is shared with metric_value: the integer fields come first, then the texts, each in
// the order of the arrays there. A key moved here alone would return another field's value.
constexpr std::string_view kMetricKeys[] = {
    "sum",       "ht",          "hu",    "tu",   "hd",      "hdu",      "td",      "hp",
    "hpu",       "tp",          "tail",  "span", "odd_sum", "even_sum", "big_sum", "small_sum",
    "prime_sum", "comp_sum",    "mx",    "mid",  "mn",      "bms",      "road",    "dx",
    "jo",        "zh",          "yy",    "zq",   "ac",      "shape",    "trend",   "size_ratio",
    "odd_ratio", "prime_ratio", "group", "kind"};

// Built by the compiler, which refuses two keys in one slot.
constexpr NameSlots kMetricSlots = name_slots(kMetricKeys);

}  // namespace

const std::vector<std::string>& metric_keys() {
  static const std::vector<std::string> keys(std::begin(kMetricKeys), std::end(kMetricKeys));
  return keys;
}

int metric_position(std::string_view key) { return find_name(kMetricSlots, kMetricKeys, key); }

// The index is a position in the key list and must be below its length, as the text array is read
// unchecked. Position 21 is the first text, bms.
MetricValue metric_value(const FeatureRecord& r, std::size_t index) {
  const int ints[] = {r.sum,     r.ht,       r.hu,      r.tu,        r.hd,        r.hdu,
                      r.td,      r.hp,       r.hpu,     r.tp,        r.tail,      r.span,
                      r.odd_sum, r.even_sum, r.big_sum, r.small_sum, r.prime_sum, r.comp_sum,
                      r.mx,      r.mid,      r.mn};
  // Guards the number of integer fields but not their order.
  static_assert(std::size(ints) == kIntMetricCount);
  if (index < kIntMetricCount) return MetricValue{ints[index]};
  const std::string* texts[] = {&r.bms,        &r.road,      &r.dx,          &r.jo,    &r.zh,
                                &r.yy,         &r.zq,        &r.ac,          &r.shape, &r.trend,
                                &r.size_ratio, &r.odd_ratio, &r.prime_ratio, &r.group, &r.kind};
  return MetricValue{*texts[index - kIntMetricCount]};
}

std::optional<MetricValue> metric_value(const FeatureRecord& record, std::string_view key) {
  const auto index = metric_index(key);
  // An unknown key gives no value rather than an error.
  if (!index) return std::nullopt;
  return metric_value(record, *index);
}

json to_json(const FeatureRecord& record) {
  json out = json::object();
  const auto& keys = metric_keys();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const MetricValue value = metric_value(record, k);
    // Integer metrics stay JSON numbers; the others become strings.
    if (const int* n = std::get_if<int>(&value))
      out[keys[k]] = *n;
    else
      out[keys[k]] = std::get<std::string>(value);
  }
  return out;
}

// Lists every ordering of the given numbers, each once, in the order first met: "211" and then
// "112" give just 112, 121 and 211.
std::vector<std::string> direct_orderings(const std::vector<std::string>& numbers) {
  std::vector<std::string> direct;
  NumberSet seen;
  for (const std::string& number : numbers) {
    for (std::string& ordering : expand_group(number)) {
      const int index = number_index(ordering);
      // A text without an index has no bit in `seen`, so it is kept each time it occurs.
      if (index >= 0) {
        if (seen.test(static_cast<std::size_t>(index))) continue;
        seen.set(static_cast<std::size_t>(index));
      }
      direct.push_back(std::move(ordering));
    }
  }
  return direct;
}

}  // namespace engine
