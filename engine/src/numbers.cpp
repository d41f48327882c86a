#include "engine/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace engine {
namespace {

constexpr bool is_prime_digit(int d) { return d == 1 || d == 2 || d == 3 || d == 5 || d == 7; }
constexpr bool is_yang_digit(int d) { return d == 1 || d == 2 || d == 5 || d == 8 || d == 9; }
constexpr bool is_zhi_digit(int d) { return d == 1 || d == 2 || d == 4 || d == 5 || d == 7; }

std::string bms_of(int n) { return n >= 7 ? "3" : n >= 3 ? "2" : "1"; }

std::string ac_of(int a, int b, int c) {
  const int d1 = std::abs(a - b), d2 = std::abs(a - c), d3 = std::abs(b - c);
  if (d1 == d2 && d2 == d3) return "1";
  if (d1 != d2 && d1 != d3 && d2 != d3) return "3";
  return "2";
}

std::string shape_of(int a, int b, int c) {
  if (a == b && b == c) return "bao";
  if (a == b || a == c || b == c) return "zu3";
  int d[3] = {a, b, c};
  std::sort(d, d + 3, [](int x, int y) { return x > y; });
  const int high = d[0], middle = d[1], low = d[2];
  const bool has_9_and_0 = high == 9 && low == 0;
  if ((high - middle == 1 && middle - low == 1) || (high == 9 && middle == 1 && low == 0) ||
      (high == 9 && middle == 8 && low == 0))
    return "shun";
  if (high - middle == 1 || middle - low == 1 || has_9_and_0) return "ban";
  return "za";
}

std::string trend_of(int a, int b, int c) {
  if (a < b && c < b) return "tu";
  if (a > b && c > b) return "ao";
  if ((a < b && b <= c) || (a <= b && b < c)) return "up";
  if (a == b && b == c) return "ping";
  return "down";
}

std::string ratio(int i, int j) { return std::to_string(i) + ":" + std::to_string(j); }

}  // namespace

const std::vector<std::string>& all_numbers() {
  static const std::vector<std::string> numbers = [] {
    std::vector<std::string> out;
    out.reserve(kNumberCount);
    for (int i = 0; i < kNumberCount; ++i) out.push_back(number_text(i));
    return out;
  }();
  return numbers;
}

const NumberSet& all_group_set() {
  static const NumberSet set = [] {
    NumberSet out;
    for (int i = 0; i < kNumberCount; ++i) {
      const int a = i / 100, b = i / 10 % 10, c = i % 10;
      if (a <= b && b <= c) out.set(static_cast<std::size_t>(i));
    }
    return out;
  }();
  return set;
}

const std::vector<std::string>& all_groups() {
  static const std::vector<std::string> groups = [] {
    std::vector<std::string> out;
    const NumberSet& set = all_group_set();
    for (int i = 0; i < kNumberCount; ++i)
      if (set.test(static_cast<std::size_t>(i))) out.push_back(number_text(i));
    return out;
  }();
  return groups;
}

int number_index(std::string_view num) {
  if (num.size() != 3) return -1;
  int value = 0;
  for (char ch : num) {
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

std::string number_text(int index) {
  std::string out(3, '0');
  out[0] = static_cast<char>('0' + index / 100 % 10);
  out[1] = static_cast<char>('0' + index / 10 % 10);
  out[2] = static_cast<char>('0' + index % 10);
  return out;
}

std::string canonical(std::string_view num) {
  std::string out(num);
  std::sort(out.begin(), out.end());
  return out;
}

int group_index(int index) {
  static const auto table = [] {
    std::array<short, kNumberCount> out{};
    for (int i = 0; i < kNumberCount; ++i)
      out[static_cast<std::size_t>(i)] = static_cast<short>(number_index(canonical(number_text(i))));
    return out;
  }();
  return table[static_cast<std::size_t>(index)];
}

std::string kind_of(std::string_view num) {
  std::string sorted = canonical(num);
  const auto distinct = static_cast<std::size_t>(
      std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  if (distinct <= 1) return "bao";
  if (distinct < num.size()) return "zu3";
  return "zu6";
}

std::vector<std::string> expand_group(std::string_view num) {
  std::string current = canonical(num);
  std::vector<std::string> out;
  do {
    out.push_back(current);
  } while (std::next_permutation(current.begin(), current.end()));
  return out;
}

FeatureRecord feature(std::string_view num) {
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
  r.hp = a * b % 10;
  r.hpu = a * c % 10;
  r.tp = b * c % 10;
  r.tail = r.sum % 10;
  r.mx = std::max({a, b, c});
  r.mn = std::min({a, b, c});
  r.mid = r.sum - r.mx - r.mn;
  r.span = r.mx - r.mn;
  r.odd_sum = r.even_sum = r.big_sum = r.small_sum = r.prime_sum = r.comp_sum = 0;
  int big = 0, odd = 0, prime = 0;
  for (int x : d) {
    (x % 2 ? r.odd_sum : r.even_sum) += x;
    (x >= 5 ? r.big_sum : r.small_sum) += x;
    (is_prime_digit(x) ? r.prime_sum : r.comp_sum) += x;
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
  r.shape = shape_of(a, b, c);
  r.trend = trend_of(a, b, c);
  r.size_ratio = ratio(big, 3 - big);
  r.odd_ratio = ratio(odd, 3 - odd);
  r.prime_ratio = ratio(prime, 3 - prime);
  r.group = canonical(num);
  r.kind = kind_of(num);
  return r;
}

const std::array<FeatureRecord, kNumberCount>& feat() {
  static const std::array<FeatureRecord, kNumberCount> table = [] {
    std::array<FeatureRecord, kNumberCount> out;
    for (int i = 0; i < kNumberCount; ++i) out[static_cast<std::size_t>(i)] = feature(number_text(i));
    return out;
  }();
  return table;
}

const std::vector<std::string>& metric_keys() {
  static const std::vector<std::string> keys = {
      "sum",        "ht",        "hu",          "tu",       "hd",       "hdu",       "td",
      "hp",         "hpu",       "tp",          "tail",     "span",     "odd_sum",   "even_sum",
      "big_sum",    "small_sum", "prime_sum",   "comp_sum", "mx",       "mid",       "mn",
      "bms",        "road",      "dx",          "jo",       "zh",       "yy",        "zq",
      "ac",         "shape",     "trend",       "size_ratio", "odd_ratio", "prime_ratio", "group",
      "kind"};
  return keys;
}

std::optional<MetricValue> metric_value(const FeatureRecord& r, std::string_view key) {
  const int ints[] = {r.sum,      r.ht,        r.hu,        r.tu,       r.hd,  r.hdu, r.td,
                      r.hp,       r.hpu,       r.tp,        r.tail,     r.span, r.odd_sum,
                      r.even_sum, r.big_sum,   r.small_sum, r.prime_sum, r.comp_sum, r.mx,
                      r.mid,      r.mn};
  const std::string* texts[] = {&r.bms,   &r.road,       &r.dx,        &r.jo,
                                &r.zh,    &r.yy,         &r.zq,        &r.ac,
                                &r.shape, &r.trend,      &r.size_ratio, &r.odd_ratio,
                                &r.prime_ratio, &r.group, &r.kind};
  const auto& keys = metric_keys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != key) continue;
    constexpr std::size_t int_count = std::size(ints);
    if (i < int_count) return MetricValue{ints[i]};
    return MetricValue{*texts[i - int_count]};
  }
  return std::nullopt;
}

json to_json(const FeatureRecord& record) {
  json out = json::object();
  for (const auto& key : metric_keys()) {
    const auto value = metric_value(record, key);
    if (const int* n = std::get_if<int>(&*value))
      out[key] = *n;
    else
      out[key] = std::get<std::string>(*value);
  }
  return out;
}

}  // namespace engine
