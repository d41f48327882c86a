#include "engine/rules.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"

namespace engine {
namespace {

constexpr std::size_t kIntMetricCount = 21;
constexpr int kMaxIntMetric = 27;

NumberSet all_set() { return NumberSet().set(); }

int digit(const std::string& num, int pos) { return num[static_cast<std::size_t>(pos)] - '0'; }

struct Tables {
  NumberSet digit_at[3][10];
  NumberSet has_digit[10];
  // Position pairs ht, hu, tu: numbers whose two digits there are x then y (index x*10+y).
  NumberSet pair_at[3][100];
  // Numbers that hold the unordered pair {x, y} at some position pair.
  NumberSet has_pair[100];
  NumberSet bao, zu3, zu6;
  NumberSet left_width[10], right_width[10];
  // Integer metrics: numbers by value; text metrics: numbers by text.
  std::vector<std::array<NumberSet, kMaxIntMetric + 1>> by_int;
  std::vector<std::vector<std::pair<std::string, NumberSet>>> by_text;
  std::unordered_map<std::string_view, std::size_t> key_index;
  // Text metrics: value text to its position in by_text.
  std::vector<std::unordered_map<std::string_view, std::size_t>> text_index;

  Tables() {
    const auto& numbers = all_numbers();
    const auto& keys = metric_keys();
    by_int.resize(kIntMetricCount);
    by_text.resize(keys.size() - kIntMetricCount);
    for (std::size_t k = 0; k < keys.size(); ++k) key_index.emplace(keys[k], k);
    constexpr int pair_pos[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int i = 0; i < kNumberCount; ++i) {
      const auto bit = static_cast<std::size_t>(i);
      const std::string& num = numbers[bit];
      const int d[3] = {digit(num, 0), digit(num, 1), digit(num, 2)};
      for (int p = 0; p < 3; ++p) {
        digit_at[p][d[p]].set(bit);
        has_digit[d[p]].set(bit);
        const int x = d[pair_pos[p][0]], y = d[pair_pos[p][1]];
        pair_at[p][x * 10 + y].set(bit);
        has_pair[x * 10 + y].set(bit);
        has_pair[y * 10 + x].set(bit);
      }
      const int lo = std::min({d[0], d[1], d[2]}), hi = std::max({d[0], d[1], d[2]});
      const int mid = d[0] + d[1] + d[2] - lo - hi;
      if (lo == hi) {
        bao.set(bit);
      } else {
        (lo == mid || mid == hi ? zu3 : zu6).set(bit);
        left_width[mid - lo].set(bit);
        right_width[hi - mid].set(bit);
      }
      const FeatureRecord& record = feat()[bit];
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const MetricValue value = *metric_value(record, keys[k]);
        if (k < kIntMetricCount) {
          by_int[k][static_cast<std::size_t>(std::get<int>(value))].set(bit);
          continue;
        }
        auto& entries = by_text[k - kIntMetricCount];
        const std::string& text = std::get<std::string>(value);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const auto& e) { return e.first == text; });
        if (it == entries.end()) it = entries.insert(entries.end(), {text, NumberSet()});
        it->second.set(bit);
      }
    }
    // Built after the entries stop moving, since the keys point into them.
    for (const auto& entries : by_text) {
      auto& index = text_index.emplace_back();
      for (std::size_t e = 0; e < entries.size(); ++e) index.emplace(entries[e].first, e);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// The integer whose decimal text is exactly `text`, when it is a value some metric can take.
int small_decimal(std::string_view text) {
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] == '0')) return -1;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value <= kMaxIntMetric ? value : -1;
}

// Calls `f` with the decimal or plain text of every entry of a list.
template <class F>
void for_each_text(const json& list, F f) {
  for (const json& value : list) {
    if (value.is_string())
      f(std::string_view(value.get_ref<const std::string&>()));
    else
      f(std::string_view(value_text(value)));
  }
}

// The numbers whose metric `key` (by its decimal text) is one of `values`.
// With `text_only`, an integer metric matches nothing.
NumberSet metric_matches(const std::string& key, const json& values, bool text_only) {
  const Tables& t = tables();
  const auto it = t.key_index.find(key);
  if (it == t.key_index.end()) throw EngineError("「metric」的值“" + key + "”不是已知的指标。");
  const std::size_t k = it->second;
  NumberSet out;
  if (k < kIntMetricCount) {
    if (text_only) return out;
    for_each_text(values, [&](std::string_view value) {
      if (const int n = small_decimal(value); n >= 0) out |= t.by_int[k][static_cast<std::size_t>(n)];
    });
    return out;
  }
  const auto& entries = t.by_text[k - kIntMetricCount];
  const auto& index = t.text_index[k - kIntMetricCount];
  for_each_text(values, [&](std::string_view value) {
    if (const auto found = index.find(value); found != index.end()) out |= entries[found->second].second;
  });
  return out;
}

// Which whole numbers 0..N-1 a list accepts; every entry must be a whole number.
template <std::size_t N>
std::array<bool, N> accepted(const json& list, std::string_view key) {
  std::array<bool, N> out{};
  for (const auto& value : list) {
    const long long n = whole_value(value, key);
    if (n >= 0 && n < static_cast<long long>(N)) out[static_cast<std::size_t>(n)] = true;
  }
  return out;
}

std::string required_text(const json& rule, const std::string& type, std::string_view key) {
  if (!rule.contains(key) || rule[std::string(key)].is_null())
    throw EngineError("类型为“" + type + "”的规则缺少「" + std::string(key) + "」。");
  return read_text(rule, key);
}

NumberSet digit_union(const NumberSet (&sets)[10], const std::string& digits) {
  NumberSet out;
  for (char ch : digits) out |= sets[ch - '0'];
  return out;
}

// The numbers whose count (the sum of three per-position sets) is accepted.
NumberSet count_in(const NumberSet (&parts)[3], const std::array<bool, 4>& counts) {
  const NumberSet& a = parts[0];
  const NumberSet& b = parts[1];
  const NumberSet& c = parts[2];
  const NumberSet ones = a ^ b ^ c;
  const NumberSet twos = (a & b) | (a & c) | (b & c);
  NumberSet out;
  if (counts[0]) out |= ~(ones | twos);
  if (counts[1]) out |= ones & ~twos;
  if (counts[2]) out |= twos & ~ones;
  if (counts[3]) out |= ones & twos;
  return out;
}

NumberSet count_in(const BitCounter& counter, const std::array<bool, 4>& counts) {
  NumberSet out;
  for (int c = 0; c < 4; ++c)
    if (counts[static_cast<std::size_t>(c)]) out |= counter.in_band(c, c);
  return out;
}

std::optional<NumberSet> compile_pass(const json& rule, const std::string& type) {
  const Tables& t = tables();
  if (type == "metric" || type == "code") {
    const std::string metric = required_text(rule, type, "metric");
    const json& values = read_list(rule, "values");
    if (values.empty()) return NumberSet();
    return metric_matches(metric, values, type == "code");
  }
  if (type == "pos_keep" || type == "pos_kill") {
    if (!rule.contains("pos") || rule["pos"].is_null())
      throw EngineError("类型为“" + type + "”的规则缺少「pos」。");
    const long long pos = whole_value(rule["pos"], "pos");
    if (pos < 0 || pos > 2)
      throw EngineError("「pos」的值“" + value_text(rule["pos"]) + "”不是 0、1 或 2。");
    const std::string digits = digits_of(read_text(rule, "text"));
    if (digits.empty()) return std::nullopt;
    const NumberSet keep = digit_union(t.digit_at[pos], digits);
    return type == "pos_keep" ? keep : ~keep;
  }
  if (type == "dan" || type == "kill") {
    const std::string digits = digits_of(read_text(rule, "text"));
    if (digits.empty()) return std::nullopt;
    if (type == "kill") return ~digit_union(t.has_digit, digits);
    NumberSet out = all_set();
    for (char ch : digits) out &= t.has_digit[ch - '0'];
    return out;
  }
  if (type == "group_keep" || type == "group_kill") {
    const NumberSet tokens = parse_pool(read_text(rule, "text"), true);
    if (tokens.none()) return std::nullopt;
    return type == "group_keep" ? tokens : ~tokens;
  }
  if (type == "pos2") {
    const std::string text = read_text(rule, "text");
    if (digits_of(text).empty()) return std::nullopt;
    const auto pairs = pos2_pairs(text);
    if (pairs.empty()) return NumberSet();
    const std::string code = read_text(rule, "pos");
    const int p = code == "hu" ? 1 : code == "tu" ? 2 : 0;
    const bool unordered = read_bool(rule, "unordered", true);
    NumberSet hit;
    for (const auto& pair : pairs) {
      const int x = pair[0] - '0', y = pair[1] - '0';
      hit |= t.pair_at[p][x * 10 + y];
      if (unordered) hit |= t.pair_at[p][y * 10 + x];
    }
    return read_bool(rule, "kill", false) ? ~hit : hit;
  }
  if (type == "any2" || type == "dan_count") {
    const std::string text = read_text(rule, "text");
    const std::string digits = digits_of(text);
    if (digits.empty()) return std::nullopt;
    const json& list = read_list(rule, "counts");
    if (list.empty()) return NumberSet();
    const auto counts = accepted<4>(list, "counts");
    const bool collapse = read_bool(rule, "collapse", false);
    if (type == "dan_count") {
      if (collapse) {
        BitCounter counter;
        bool seen[10] = {};
        for (char ch : digits)
          if (!seen[ch - '0']) {
            seen[ch - '0'] = true;
            counter.add(t.has_digit[ch - '0']);
          }
        return count_in(counter, counts);
      }
      const NumberSet parts[3] = {digit_union(t.digit_at[0], digits),
                                  digit_union(t.digit_at[1], digits),
                                  digit_union(t.digit_at[2], digits)};
      return count_in(parts, counts);
    }
    // Pairs occur as adjacent digits of the text as typed, in either order.
    bool occurs[100] = {};
    const std::string normal = normalize_digits(text);
    for (std::size_t i = 1; i < normal.size(); ++i) {
      const char a = normal[i - 1], b = normal[i];
      if (a < '0' || a > '9' || b < '0' || b > '9') continue;
      occurs[(a - '0') * 10 + (b - '0')] = occurs[(b - '0') * 10 + (a - '0')] = true;
    }
    if (collapse) {
      BitCounter counter;
      for (int x = 0; x < 10; ++x)
        for (int y = x; y < 10; ++y)
          if (occurs[x * 10 + y]) counter.add(t.has_pair[x * 10 + y]);
      return count_in(counter, counts);
    }
    NumberSet parts[3];
    for (int p = 0; p < 3; ++p)
      for (int xy = 0; xy < 100; ++xy)
        if (occurs[xy]) parts[p] |= t.pair_at[p][xy];
    return count_in(parts, counts);
  }
  if (type == "break") {
    const json& groups = read_list(rule, "groups");
    NumberSet parts[3];
    bool any = false;
    for (std::size_t g = 0; g < 3 && g < groups.size(); ++g) {
      const std::string digits = digits_of(value_text(groups[g]));
      any = any || !digits.empty();
      parts[g] = digit_union(t.has_digit, digits);
    }
    if (!any) return std::nullopt;
    const json& list = read_list(rule, "counts");
    if (list.empty()) return NumberSet();
    return count_in(parts, accepted<4>(list, "counts"));
  }
  if (type == "fushi" || type == "kill_fushi") {
    const std::string cols[3] = {digits_of(read_text(rule, "bai")), digits_of(read_text(rule, "shi")),
                                 digits_of(read_text(rule, "ge"))};
    if (cols[0].empty() && cols[1].empty() && cols[2].empty()) return std::nullopt;
    NumberSet parts[3];
    for (int p = 0; p < 3; ++p)
      parts[p] = cols[p].empty() ? all_set() : digit_union(t.digit_at[p], cols[p]);
    if (type == "kill_fushi") return ~(parts[0] & parts[1] & parts[2]);
    const json& list = read_list(rule, "depths");
    if (list.empty()) return NumberSet();
    return count_in(parts, accepted<4>(list, "depths"));
  }
  if (type == "split") {
    const json& list = read_list(rule, "values");
    const auto widths = accepted<10>(list, "values");
    const bool left = read_bool(rule, "left", true), right = read_bool(rule, "right", true);
    if (list.empty() || (!left && !right)) return std::nullopt;
    const bool also_zu3 = read_bool(rule, "also_zu3", false);
    NumberSet left_ok = all_set(), right_ok = all_set();
    if (left) left_ok = NumberSet();
    if (right) right_ok = NumberSet();
    for (int w = 0; w < 10; ++w) {
      if (!widths[static_cast<std::size_t>(w)]) continue;
      if (left) left_ok |= t.left_width[w];
      if (right) right_ok |= t.right_width[w];
    }
    const NumberSet tested = also_zu3 ? (t.zu6 | t.zu3) : t.zu6;
    return (all_set() & ~tested) | (tested & left_ok & right_ok);
  }
  return std::nullopt;
}

}  // namespace

bool CompiledRule::test(std::string_view num) const {
  const int index = number_index(num);
  return index >= 0 && pass.test(static_cast<std::size_t>(index));
}

std::optional<CompiledRule> compile_rule(const json& rule) {
  if (!rule.is_object()) return std::nullopt;
  const std::string type = read_text(rule, "type");
  CompiledRule out;
  if (type == "metric_kill") {
    const std::string metric = required_text(rule, type, "metric");
    const json& values = read_list(rule, "values");
    if (values.empty() || !read_bool(rule, "active", true)) return std::nullopt;
    out.pass = ~metric_matches(metric, values, false);
    out.title = read_text(rule, "title");
    if (out.title.empty()) out.title = metric;
  } else {
    if (!read_bool(rule, "active", true)) return std::nullopt;
    auto pass = compile_pass(rule, type);
    if (!pass) return std::nullopt;
    out.pass = *pass;
    out.title = read_text(rule, "title");
    if (out.title.empty()) out.title = type;
  }
  out.soft = read_bool(rule, "soft", false);
  out.id = read_text(rule, "id");
  if (out.id.empty()) out.id = out.title;
  return out;
}

NumberWords words_of(const NumberSet& set) {
  static_assert(sizeof(NumberSet) == sizeof(NumberWords));
  static_assert(std::endian::native == std::endian::little);
  NumberWords words;
  std::memcpy(words.data(), &set, sizeof words);
  return words;
}

NumberSet set_of(const NumberWords& words) {
  NumberSet set;
  std::memcpy(static_cast<void*>(&set), words.data(), sizeof words);
  return set;
}

void BitCounter::add(const NumberSet& set) {
  const NumberWords add = words_of(set);
  NumberWords overflow;
  bool grows = false;
  for (std::size_t w = 0; w < add.size(); ++w) {
    std::uint64_t carry = add[w];
    for (int k = 0; k < used_ && carry != 0; ++k) {
      std::uint64_t& plane = planes_[static_cast<std::size_t>(k)][w];
      const std::uint64_t next = plane & carry;
      plane ^= carry;
      carry = next;
    }
    overflow[w] = carry;
    grows = grows || carry != 0;
  }
  if (grows && used_ < static_cast<int>(planes_.size())) planes_[static_cast<std::size_t>(used_++)] = overflow;
}

void BitCounter::add(const BitCounter& other) {
  // Ripple-carry addition, one word column at a time.
  NumberWords overflow{};
  bool grows = false;
  const int width = std::max(used_, other.used_);
  for (int k = used_; k < width; ++k) planes_[static_cast<std::size_t>(k)] = NumberWords{};
  for (std::size_t w = 0; w < overflow.size(); ++w) {
    std::uint64_t carry = 0;
    for (int k = 0; k < width; ++k) {
      std::uint64_t& plane = planes_[static_cast<std::size_t>(k)][w];
      const std::uint64_t addend = k < other.used_ ? other.planes_[static_cast<std::size_t>(k)][w] : 0;
      const std::uint64_t sum = plane ^ addend ^ carry;
      carry = (plane & addend) | (plane & carry) | (addend & carry);
      plane = sum;
    }
    overflow[w] = carry;
    grows = grows || carry != 0;
  }
  used_ = width;
  if (grows && used_ < static_cast<int>(planes_.size())) planes_[static_cast<std::size_t>(used_++)] = overflow;
}

NumberSet BitCounter::at_least(long long value) const {
  if (value <= 0) return all_set();
  if (value >= (1LL << used_)) return NumberSet();
  // Compare each count with `value` bit by bit from the top.
  NumberWords greater{}, equal = words_of(all_set());
  for (int k = used_ - 1; k >= 0; --k) {
    const NumberWords& plane = planes_[static_cast<std::size_t>(k)];
    const bool one = (value >> k) & 1;
    for (std::size_t w = 0; w < plane.size(); ++w) {
      if (one) {
        equal[w] &= plane[w];
      } else {
        greater[w] |= equal[w] & plane[w];
        equal[w] &= ~plane[w];
      }
    }
  }
  for (std::size_t w = 0; w < greater.size(); ++w) greater[w] |= equal[w];
  return set_of(greater);
}
NumberSet BitCounter::in_band(long long low, long long high) const {
  if (low > high) return NumberSet();
  NumberSet out = at_least(low);
  if (high < std::numeric_limits<long long>::max()) out &= ~at_least(high + 1);
  return out;
}

}  // namespace engine
