/*
 * Compiles JSON rule records into sets of the three-digit numbers that pass them. compile_rule
 * indexes the record's fields once, finds the rule type and runs that type's test, which combines
 * precomputed sets from Tables by union, intersection and complement. A relation rule depends on a
 * reference number, so it is kept as a RelationTest until relation_pass or accepts is given one.
 * The tables are built on first use and only read afterwards. A false result means the rule is
 * inactive or tests nothing, while a malformed field throws EngineError.
 */
#include "engine/rules.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bit_counter.h"
#include "digit_pairs.h"
#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"
#include "field_value.h"
#include "name_table.h"
#include "number_words.h"
#include "same_text.h"

namespace engine {
namespace {

// Integer metrics must stay within 0..27, the range of a digit sum up to 9 + 9 + 9. The limit
// sizes by_int and lets a set of values fit one mask word, or the 32 bits used for relation
// values.
constexpr int kMaxIntMetric = 27;

// The rule types in the order of their names.
enum class RuleType {
  metric,
  code,
  metric_kill,
  pos_keep,
  pos_kill,
  dan,
  kill,
  group_keep,
  group_kill,
  pos2,
  any2,
  dan_count,
  break_groups,
  fushi,
  kill_fushi,
  split,
  relation,
  unknown
};
// The order must match RuleType, since rule_type casts the place found here to the enum. The
// assertion below catches a missing name but not two swapped ones.
constexpr std::string_view kTypeNames[] = {
    "metric", "code",       "metric_kill", "pos_keep", "pos_kill", "dan",
    "kill",   "group_keep", "group_kill",  "pos2",     "any2",     "dan_count",
    "break",  "fushi",      "kill_fushi",  "split",    "relation"};
static_assert(std::size(kTypeNames) == static_cast<std::size_t>(RuleType::unknown));
constexpr NameSlots kTypeSlots = name_slots(kTypeNames);

RuleType rule_type(std::string_view text) {
  const int k = find_name(kTypeSlots, kTypeNames, text);
  return k < 0 ? RuleType::unknown : static_cast<RuleType>(k);
}

// The fields a rule record can hold, looked up in one pass over the record.
enum Field : std::size_t {
  kType,
  kActive,
  kSoft,
  kTitle,
  kId,
  kValues,
  kMetric,
  kPos,
  kText,
  kKill,
  kUnordered,
  kCounts,
  kCollapse,
  kGroups,
  kBai,
  kShi,
  kGe,
  kDepths,
  kLeft,
  kRight,
  kAlsoZu3,
  kRef,
  kFieldCount
};
// These follow the order of Field for the same reason, and required takes the name for its message
// from here.
constexpr std::string_view kFieldNames[] = {
    "type", "active", "soft",      "title",  "id",       "values", "metric", "pos",
    "text", "kill",   "unordered", "counts", "collapse", "groups", "bai",    "shi",
    "ge",   "depths", "left",      "right",  "also_zu3", "ref"};
static_assert(std::size(kFieldNames) == kFieldCount);
constexpr NameSlots kFieldSlots = name_slots(kFieldNames);

// The field a key names, or kFieldCount for any other key.
Field field_named(std::string_view key) {
  const int k = find_name(kFieldSlots, kFieldNames, key);
  return k < 0 ? kFieldCount : static_cast<Field>(k);
}

// Keeps pointers into the rule record instead of copies, so the record must outlive this object
// and stay unchanged. Unknown keys and null values are dropped, which makes a null field read as
// absent.
class Fields {
 public:
  // The rule must be an object, or get_ref throws. compile_rule checks this first.
  explicit Fields(const json& rule) {
    for (const auto& [key, value] : rule.get_ref<const json::object_t&>()) {
      if (const Field f = field_named(key); f != kFieldCount && !value.is_null()) {
        at_[f] = &value;
        found_ |= 1u << f;
      }
    }
  }
  /// The field's value; nullptr when absent or null.
  const json* operator[](Field f) const { return (found_ >> f & 1u) != 0 ? at_[f] : nullptr; }
  bool flag(Field f, bool fallback) const { return read_bool((*this)[f], fallback); }
  // The view may point into storage, so the caller keeps storage alive, and does not read into it
  // again, while the view is in use.
  std::string_view text(Field f, std::string& storage) const {
    return read_text((*this)[f], storage);
  }
  const json::array_t& list(Field f) const {
    return read_list((*this)[f]).get_ref<const json::array_t&>();
  }

 private:
  // Only the entries marked in found_ are set: the table is not cleared for every rule.
  std::array<const json*, kFieldCount> at_;
  // One bit for each Field, so at most 32 fields fit. An entry of at_ may be read only when its
  // bit is set, as the others are uninitialised.
  std::uint32_t found_ = 0;
};

// Value places of one metric, bit i for its i-th value. No metric has more than
// 256 values (group forms, the most, are 220).
using ValueMask = std::array<std::uint64_t, 4>;

// A text of up to seven bytes as one word, its length in the top byte; longer texts give 0.
std::uint64_t packed(std::string_view text) {
  // The length takes one of the eight bytes, which leaves seven. Empty text packs to 0 as well, so
  // a caller that must tell the two apart checks the length itself.
  if (text.size() > 7) return 0;
  // "12" becomes 0x0200000000003231: length 2 on top, '1' (0x31) in the lowest byte and '2' (0x32)
  // above it.
  std::uint64_t key = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t i = 0; i < text.size(); ++i)
    key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return key;
}

// The value places of a text metric by packed text, open addressing with twice the room
// of the most values a metric has.
class TextPlaces {
 public:
  // Keys must be distinct, because find stops at the first match. Probing ends only at a free
  // slot, so the table must not fill up; Tables adds at most 256 keys to its 512 slots.
  void add(std::uint64_t key, std::size_t at) {
    std::size_t i = slot(key);
    while (slots_[i].at >= 0) i = (i + 1) % slots_.size();
    slots_[i] = {key, static_cast<int>(at)};
  }
  /// The value place of a packed text, or -1.
  int find(std::uint64_t key) const {
    // A free slot ends the search and its at is -1, so the same return serves a hit and a miss.
    for (std::size_t i = slot(key);; i = (i + 1) % slots_.size()) {
      if (slots_[i].at < 0 || slots_[i].key == key) return slots_[i].at;
    }
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    int at = -1;
  };
  static std::size_t slot(std::uint64_t key) {
    // Shifting by 55 keeps the top 9 bits, an index of 0..511. The shift and the size of slots_
    // have to change together.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 55);
  }
  std::array<Slot, 512> slots_{};
};

// Sets over the numbers, where bit i stands for number i and leading zeros count as digits: 47 is
// 0, 4, 7. For a given metric, each number is in exactly one value set, which metric_matches
// relies on when it takes a complement.
struct Tables {
  NumberSet digit_at[3][10];
  NumberSet has_digit[10];
  // Position pairs ht, hu, tu: numbers whose two digits there are x then y (index x*10+y).
  NumberSet pair_at[3][100];
  // Numbers that hold the unordered pair {x, y} at some position pair.
  NumberSet has_pair[100];
  NumberSet of_kind[3];
  // The gaps between a number's sorted digits: middle minus lowest, and highest minus middle.
  // Numbers of Kind::bao are in none of these sets.
  NumberSet left_width[10], right_width[10];
  // Integer metrics: numbers by value. Text metrics: the packed value texts and, at the same place,
  // their numbers.
  std::array<std::array<NumberSet, kMaxIntMetric + 1>, kIntMetricCount> by_int;
  std::vector<std::vector<std::uint64_t>> text_keys;
  std::vector<TextPlaces> text_places;
  std::vector<std::vector<NumberSet>> by_text;
  // For every metric, the value places that some number takes, and how many there are.
  std::vector<ValueMask> taken;
  std::vector<int> taken_count;

  Tables() {
    const std::size_t metric_count = metric_keys().size();
    text_keys.resize(metric_count - kIntMetricCount);
    by_text.resize(metric_count - kIntMetricCount);
    // The order ht, hu, tu fixes the first index of pair_at, and pos2_pass picks its index by the
    // same order.
    constexpr int kPairPos[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int i = 0; i < kNumberCount; ++i) {
      const auto bit = static_cast<std::size_t>(i);
      const int d[3] = {i / 100, i / 10 % 10, i % 10};
      for (int p = 0; p < 3; ++p) {
        digit_at[p][d[p]].set(bit);
        has_digit[d[p]].set(bit);
        const int x = d[kPairPos[p][0]], y = d[kPairPos[p][1]];
        pair_at[p][x * 10 + y].set(bit);
        // Both orders are marked, so a lookup finds the number whichever digit comes first.
        has_pair[x * 10 + y].set(bit);
        has_pair[y * 10 + x].set(bit);
      }
      const Kind kind = kind_at(i);
      of_kind[static_cast<int>(kind)].set(bit);
      if (kind != Kind::bao) {
        const int lo = std::min({d[0], d[1], d[2]}), hi = std::max({d[0], d[1], d[2]});
        // For 385 the sum is 16, lo is 3 and hi is 8, so mid is 5. The number goes into
        // left_width[2] and right_width[3].
        const int mid = d[0] + d[1] + d[2] - lo - hi;
        left_width[mid - lo].set(bit);
        right_width[hi - mid].set(bit);
      }
      const FeatureRecord& record = feat()[bit];
      for (std::size_t k = 0; k < metric_count; ++k) {
        const MetricValue value = metric_value(record, k);
        if (k < kIntMetricCount) {
          // The value is used as an index unchecked, so it must lie in 0..kMaxIntMetric. The
          // integer metrics must also come first in the metric order, or std::get throws here.
          by_int[k][static_cast<std::size_t>(std::get<int>(value))].set(bit);
          continue;
        }
        auto& keys = text_keys[k - kIntMetricCount];
        // Value texts must fit in seven bytes, since longer ones would share key 0 and merge into
        // one value.
        const std::uint64_t key = packed(std::get<std::string>(value));
        // A value's place is the order of its first appearance. text_keys and by_text grow
        // together so that one place serves both.
        const auto at =
            static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
        if (at == keys.size()) {
          keys.push_back(key);
          by_text[k - kIntMetricCount].emplace_back();
        }
        by_text[k - kIntMetricCount][at].set(bit);
      }
    }
    taken.resize(metric_count);
    taken_count.resize(metric_count);
    for (std::size_t k = 0; k < metric_count; ++k) {
      const auto mark = [&](std::size_t at) {
        taken[k][at / 64] |= std::uint64_t{1} << (at % 64);
        ++taken_count[k];
      };
      if (k < kIntMetricCount) {
        for (std::size_t n = 0; n <= kMaxIntMetric; ++n)
          if (by_int[k][n].any()) mark(n);
      } else {
        for (std::size_t at = 0; at < text_keys[k - kIntMetricCount].size(); ++at) mark(at);
      }
    }
    for (const auto& keys : text_keys) {
      if (keys.size() > 256)
        throw std::logic_error("a text metric has more values than a value mask holds");
      TextPlaces& places = text_places.emplace_back();
      for (std::size_t at = 0; at < keys.size(); ++at) places.add(keys[at], at);
    }
  }
};

// C++ initialises a function-local static once, even when several threads make the first call
// together. Later calls return the same constant tables.
const Tables& tables() {
  static const Tables t;
  return t;
}

// The integer whose decimal text is exactly `text`, when it is a value some metric can take.
int small_decimal(std::string_view text) {
  // One or two digits and no leading zero, tested without a loop: a loop's end is mispredicted
  // where values of one and two digits mix.
  const auto digit = [&](std::size_t i) {
    // Characters below '0' wrap round to large unsigned values, so a single test against 10
    // rejects both sides of the digit range.
    return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - unsigned{'0'};
  };
  if (text.size() == 1) return digit(0) < 10 ? static_cast<int>(digit(0)) : -1;
  if (text.size() != 2) return -1;
  // A tens digit of 0 wraps in tens - 1 and fails the test below. So "07" gives -1, "27" gives 27
  // and "28" gives -1 for exceeding the limit.
  const unsigned tens = digit(0), ones = digit(1), value = tens * 10 + ones;
  return tens - 1 < 9 && ones < 10 && value <= kMaxIntMetric ? static_cast<int>(value) : -1;
}

// Calls `f` with the decimal or plain text of a value, made without the JSON printer where it can
// be.
template <class F>
void with_value_text(const json& value, F f) {
  // The view handed to f can lie in a local buffer or a temporary, so f must not keep it after
  // returning.
  if (value.is_string()) return f(std::string_view(value.get_ref<const std::string&>()));
  // The longest 64-bit decimal takes 20 characters, sign included, so to_chars has room enough.
  char buffer[24];
  std::to_chars_result end{};
  // Unsigned is tested first because is_number_integer is true for unsigned values too, and
  // reading a large one as signed would make it negative.
  if (value.is_number_unsigned())
    end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::uint64_t>());
  else if (value.is_number_integer())
    end = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::int64_t>());
  else
    return f(std::string_view(value_text(value)));
  f(std::string_view(buffer, static_cast<std::size_t>(end.ptr - buffer)));
}

// The numbers whose metric `key` (by its decimal text) is one of `values`.
// With `text_only`, an integer metric matches nothing.
NumberSet metric_matches(std::string_view key, const json::array_t& values, bool text_only) {
  const auto k = metric_index(key);
  if (!k) throw EngineError("「metric」的值“" + std::string(key) + "”不是已知的指标。");
  const Tables& t = tables();
  // The accepted values are marked first, so that each set is joined once.
  ValueMask accepted{};
  if (*k < kIntMetricCount) {
    if (text_only) return NumberSet();
    for (const json& value : values) {
      with_value_text(value, [&](std::string_view text) {
        // Values out of range or written otherwise, such as "03", are ignored instead of raising
        // an error. n is at most 27, so the first mask word is enough.
        if (const int n = small_decimal(text); n >= 0) accepted[0] |= std::uint64_t{1} << n;
      });
    }
  } else {
    const TextPlaces& places = t.text_places[*k - kIntMetricCount];
    for (const json& value : values) {
      with_value_text(value, [&](std::string_view text) {
        // Texts too long to pack are no metric's value.
        if (text.size() > 7) return;
        if (const int at = places.find(packed(text)); at >= 0)
          accepted[static_cast<std::size_t>(at) / 64] |= std::uint64_t{1} << (at % 64);
      });
    }
  }
  // Accepted values that no number takes are masked out, so accepted_count can be compared fairly
  // with taken_count.
  const ValueMask& taken = t.taken[*k];
  int accepted_count = 0;
  for (std::size_t w = 0; w < accepted.size(); ++w) {
    accepted[w] &= taken[w];
    // Without POPCNT in the baseline target a popcount is a library call: empty words skip it.
    if (accepted[w] != 0) accepted_count += std::popcount(accepted[w]);
  }
  const NumberSet* sets =
      *k < kIntMetricCount ? t.by_int[*k].data() : t.by_text[*k - kIntMetricCount].data();
  const auto join = [&](const ValueMask& places) {
    NumberSet out;
    // Each round takes the lowest set bit, and bits & (bits - 1) then clears it. Bit 3 of word 1
    // stands for place 67.
    for (std::size_t w = 0; w < places.size(); ++w)
      for (std::uint64_t bits = places[w]; bits != 0; bits &= bits - 1)
        out |= sets[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
    return out;
  };
  // Every number takes exactly one value of a metric, so the numbers of the
  // accepted values are those of none of the others: the fewer sets are joined.
  if (2 * accepted_count <= t.taken_count[*k]) return join(accepted);
  // With 20 of 28 taken values accepted, the other 8 sets are joined and the result is
  // complemented. When all are accepted, nothing is joined and every number passes.
  ValueMask others;
  for (std::size_t w = 0; w < others.size(); ++w) others[w] = taken[w] & ~accepted[w];
  return complement(join(others));
}

// Which whole numbers 0..N-1 a list accepts; every entry must be a whole number.
template <std::size_t N>
std::array<bool, N> accepted(const json::array_t& list, std::string_view key) {
  std::array<bool, N> out{};
  for (const auto& value : list) {
    const long long n = whole_value(value, key);
    // Whole numbers outside the range are ignored, so for N = 4 the list [1, 7] accepts just 1. An
    // entry that is not a whole number, null included, throws in whole_value.
    if (n >= 0 && n < static_cast<long long>(N)) out[static_cast<std::size_t>(n)] = true;
  }
  return out;
}

// A null field counts as missing here because Fields drops it, but empty text gets through and is
// judged by the caller.
const json& required(const Fields& f, Field field, std::string_view type) {
  if (f[field] == nullptr)
    throw EngineError("类型为“" + std::string(type) + "”的规则缺少「" +
                      std::string(kFieldNames[field]) + "」。");
  return *f[field];
}

DigitSet digits_in(const Fields& f, Field field) {
  std::string storage;
  return digit_set(f.text(field, storage));
}

// No digits give the empty set. A rule that should be skipped in that case has to test for it
// before calling.
NumberSet digit_union(const NumberSet (&sets)[10], const DigitSet& digits) {
  NumberSet out;
  for (std::size_t d = 0; d < 10; ++d)
    if (digits.test(d)) out |= sets[d];
  return out;
}

// The numbers whose count (the sum of three per-position sets) is accepted.
NumberSet count_in(const NumberSet (&parts)[3], const std::array<bool, 4>& counts) {
  const NumberSet& a = parts[0];
  const NumberSet& b = parts[1];
  const NumberSet& c = parts[2];
  // This is a full adder working on whole sets: ones is the low bit of each number's count and
  // twos the high bit. A number in all three parts has both bits, binary 11, which is 3.
  const NumberSet ones = a ^ b ^ c;
  const NumberSet twos = (a & b) | (a & c) | (b & c);
  NumberSet out;
  // x & ~y is written x ^ (x & y), which needs no complement (see number_words.h).
  if (counts[0]) out |= complement(ones | twos);
  if (counts[1]) out |= ones ^ (ones & twos);
  if (counts[2]) out |= twos ^ (ones & twos);
  if (counts[3]) out |= ones & twos;
  return out;
}

NumberSet count_in(const BitCounter& counter, const std::array<bool, 4>& counts) {
  NumberSet out;
  // Counts 0..3 are enough for count_pass, since a number holds at most three different digits and
  // three different digit pairs.
  for (int c = 0; c < 4; ++c)
    if (counts[static_cast<std::size_t>(c)]) out |= counter.in_band(c, c);
  return out;
}

// The tests of the rule types: each writes the numbers that pass to `pass`, or returns false
// when the record holds nothing to test.

bool metric_pass(const Fields& f, RuleType type, std::string_view type_text, NumberSet& pass) {
  std::string storage;
  const std::string_view metric = read_text(&required(f, kMetric, type_text), storage);
  const json::array_t& values = f.list(kValues);
  // An empty list is a test that no number passes, not a missing test, so the result is still
  // true. For metric_kill, compile_rule drops the rule instead.
  if (values.empty())
    pass.reset();
  else
    pass = metric_matches(metric, values, type == RuleType::code);
  return true;
}

bool pos_pass(const Fields& f, RuleType type, std::string_view type_text, NumberSet& pass) {
  const json& pos_value = required(f, kPos, type_text);
  // The position is read before the digits, so a bad one throws even when the text holds nothing
  // to test.
  const long long pos = whole_value(pos_value, "pos");
  if (pos < 0 || pos > 2)
    throw EngineError("「pos」的值“" + value_text(pos_value) + "”不是 0、1 或 2。");
  const DigitSet digits = digits_in(f, kText);
  if (digits.none()) return false;
  pass = digit_union(tables().digit_at[pos], digits);
  if (type == RuleType::pos_kill) pass = complement(pass);
  return true;
}

bool pos2_pass(const Fields& f, NumberSet& pass) {
  std::string storage;
  const std::string_view text = f.text(kText, storage);
  if (digit_set(text).none()) return false;
  pass.reset();
  const std::bitset<100> pairs = pos2_pair_set(text);
  // Text with digits but no pair is still a test, and no number passes it. Text without digits was
  // dropped above as no test at all.
  if (pairs.none()) return true;
  std::string pos_storage;
  const std::string_view code = f.text(kPos, pos_storage);
  // Any other code, and a missing one, selects the first position pair.
  const int p = code == "hu" ? 1 : code == "tu" ? 2 : 0;
  const bool unordered = f.flag(kUnordered, true);
  const Tables& t = tables();
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      if (!pairs.test(static_cast<std::size_t>(x * 10 + y))) continue;
      pass |= t.pair_at[p][x * 10 + y];
      // With the pair 3, 7 at ht, this also lets in the numbers starting with 73. Pairs are
      // unordered unless the record says otherwise.
      if (unordered) pass |= t.pair_at[p][y * 10 + x];
    }
  }
  if (f.flag(kKill, false)) pass = complement(pass);
  return true;
}

// Keeps numbers by how often they match: dan_count counts the digits of the text, any2 the pairs
// from adjacent_pairs. Without collapse each position or position pair counts by itself, and with
// collapse a repeated digit or pair counts once. For the digit 5, the number 553 counts 2 without
// collapse and 1 with it.
bool count_pass(const Fields& f, RuleType type, NumberSet& pass) {
  std::string storage;
  const std::string_view text = f.text(kText, storage);
  const DigitSet digits = digit_set(text);
  if (digits.none()) return false;
  const json::array_t& list = f.list(kCounts);
  if (list.empty()) {
    pass.reset();
    return true;
  }
  const auto counts = accepted<4>(list, "counts");
  const bool collapse = f.flag(kCollapse, false);
  const Tables& t = tables();
  if (type == RuleType::dan_count) {
    if (collapse) {
      BitCounter counter;
      for (std::size_t d = 0; d < 10; ++d)
        if (digits.test(d)) counter.add(t.has_digit[d]);
      pass = count_in(counter, counts);
      return true;
    }
    const NumberSet parts[3] = {digit_union(t.digit_at[0], digits),
                                digit_union(t.digit_at[1], digits),
                                digit_union(t.digit_at[2], digits)};
    pass = count_in(parts, counts);
    return true;
  }
  const PairSet occurs = adjacent_pairs(text);
  if (collapse) {
    BitCounter counter;
    // y starts at x because has_pair holds both orders already. Starting at 0 could add the same
    // set twice and count the pair double.
    for (int x = 0; x < 10; ++x)
      for (int y = x; y < 10; ++y)
        if (occurs[static_cast<std::size_t>(x * 10 + y)]) counter.add(t.has_pair[x * 10 + y]);
    pass = count_in(counter, counts);
    return true;
  }
  NumberSet parts[3];
  for (int p = 0; p < 3; ++p)
    for (std::size_t xy = 0; xy < 100; ++xy)
      if (occurs[xy]) parts[p] |= t.pair_at[p][xy];
  pass = count_in(parts, counts);
  return true;
}

// Each of the first three groups adds one when the number holds at least one of its digits, and
// later groups are ignored. With groups 012, 345 and 6789, the number 047 counts 3 and 011 counts
// 1. An empty group adds nothing, but the rule is dropped only when all of those read are empty.
bool break_pass(const Fields& f, NumberSet& pass) {
  const json::array_t& groups = f.list(kGroups);
  NumberSet parts[3];
  bool any = false;
  for (std::size_t g = 0; g < 3 && g < groups.size(); ++g) {
    std::string storage;
    const DigitSet digits = digit_set(read_text(&groups[g], storage));
    any = any || digits.any();
    parts[g] = digit_union(tables().has_digit, digits);
  }
  if (!any) return false;
  const json::array_t& list = f.list(kCounts);
  if (list.empty())
    pass.reset();
  else
    pass = count_in(parts, accepted<4>(list, "counts"));
  return true;
}

bool fushi_pass(const Fields& f, RuleType type, NumberSet& pass) {
  const DigitSet cols[3] = {digits_in(f, kBai), digits_in(f, kShi), digits_in(f, kGe)};
  if (cols[0].none() && cols[1].none() && cols[2].none()) return false;
  // An empty column accepts every digit and so adds one to each number's count. With 1 in bai and
  // the other columns empty, 123 counts 3 and 223 counts 2.
  NumberSet parts[3];
  for (int p = 0; p < 3; ++p)
    parts[p] = cols[p].none() ? every_number() : digit_union(tables().digit_at[p], cols[p]);
  if (type == RuleType::kill_fushi) {
    pass = complement(parts[0] & parts[1] & parts[2]);
    return true;
  }
  const json::array_t& list = f.list(kDepths);
  if (list.empty())
    pass.reset();
  else
    pass = count_in(parts, accepted<4>(list, "depths"));
  return true;
}

bool split_pass(const Fields& f, NumberSet& pass) {
  const json::array_t& list = f.list(kValues);
  const auto widths = accepted<10>(list, "values");
  const bool left = f.flag(kLeft, true), right = f.flag(kRight, true);
  if (list.empty() || (!left && !right)) return false;
  const Tables& t = tables();
  // A side that is switched off starts with every number, so the intersection at the end leaves
  // the other side to decide.
  NumberSet left_ok, right_ok;
  if (!left) left_ok = every_number();
  if (!right) right_ok = every_number();
  // A tested number with the digits 3, 5, 8 has widths 2 and 3. The list [2] therefore rejects it
  // while both sides are on and accepts it once right is off.
  for (std::size_t w = 0; w < 10; ++w) {
    if (!widths[w]) continue;
    if (left) left_ok |= t.left_width[w];
    if (right) right_ok |= t.right_width[w];
  }
  const NumberSet& zu6 = t.of_kind[static_cast<int>(Kind::zu6)];
  const NumberSet tested =
      f.flag(kAlsoZu3, false) ? (zu6 | t.of_kind[static_cast<int>(Kind::zu3)]) : zu6;
  // Numbers outside the tested kinds pass whatever their widths are.
  pass = complement(tested) | (tested & left_ok & right_ok);
  return true;
}

// A relation rule records its test; the numbers that pass wait for the reference.
bool relation_test(const Fields& f, std::string_view type_text, RelationTest& test) {
  std::string storage;
  const std::string_view ref = read_text(&required(f, kRef, type_text), storage);
  if (ref == "trial")
    test.ref = RelationRef::trial;
  else if (ref == "previous")
    test.ref = RelationRef::previous;
  else
    throw EngineError("「ref」的值“" + std::string(ref) + "”不是 trial 或 previous。");
  // This read reuses storage, so ref must not be used from here on.
  const std::string_view metric = read_text(&required(f, kMetric, type_text), storage);
  if (metric == "same")
    test.metric = RelationMetric::same;
  else if (metric == "place")
    test.metric = RelationMetric::place;
  else if (metric == "sum_diff")
    test.metric = RelationMetric::sum_diff;
  else if (metric == "span_diff")
    test.metric = RelationMetric::span_diff;
  else
    throw EngineError("「metric」的值“" + std::string(metric) + "”不是已知的关系指标。");
  // The mask is filled by OR and has to start at 0. If no entry is usable it stays 0, and
  // relation_pass then lets nothing through.
  test.values = 0;
  for (const json& value : f.list(kValues)) {
    with_value_text(value, [&](std::string_view text) {
      if (const int n = small_decimal(text); n >= 0) test.values |= std::uint32_t{1} << n;
    });
  }
  return true;
}

// pass also serves as working space, so its content means nothing after a false return.
bool compile_pass(const Fields& f, RuleType type, std::string_view type_text, NumberSet& pass) {
  const Tables& t = tables();
  switch (type) {
    case RuleType::metric:
    case RuleType::code:
      return metric_pass(f, type, type_text, pass);
    case RuleType::pos_keep:
    case RuleType::pos_kill:
      return pos_pass(f, type, type_text, pass);
    case RuleType::dan:
    case RuleType::kill: {
      const DigitSet digits = digits_in(f, kText);
      if (digits.none()) return false;
      if (type == RuleType::kill) {
        pass = complement(digit_union(t.has_digit, digits));
        return true;
      }
      // Starting from every number, each digit narrows the set, so a number must hold them all.
      // Four or more different digits leave nothing, as there are only three places. kill above
      // rejects a number for holding a single one.
      pass = every_number();
      for (std::size_t d = 0; d < 10; ++d)
        if (digits.test(d)) pass &= t.has_digit[d];
      return true;
    }
    case RuleType::group_keep:
    case RuleType::group_kill: {
      std::string storage;
      // The orderings are added before the complement, so group_kill removes each typed number in
      // all its arrangements.
      pass = with_orderings(typed_numbers(f.text(kText, storage)));
      if (pass.none()) return false;
      if (type == RuleType::group_kill) pass = complement(pass);
      return true;
    }
    case RuleType::pos2:
      return pos2_pass(f, pass);
    case RuleType::any2:
    case RuleType::dan_count:
      return count_pass(f, type, pass);
    case RuleType::break_groups:
      return break_pass(f, pass);
    case RuleType::fushi:
    case RuleType::kill_fushi:
      return fushi_pass(f, type, pass);
    case RuleType::split:
      return split_pass(f, pass);
    // compile_rule handles the first two before it gets here. An unknown type counts as nothing to
    // test, not as an error.
    case RuleType::metric_kill:
    case RuleType::relation:
    case RuleType::unknown:
      break;
  }
  return false;
}

}  // namespace

// Use out only after a true result, since a failed call may have changed part of it. One object
// can serve many rules in turn, because a successful call sets the pass set, relation, title, soft
// flag and id anew.
bool compile_rule(const json& rule, CompiledRule& out) {
  if (!rule.is_object()) return false;
  const Fields f(rule);
  std::string type_storage;
  const std::string_view type_text = f.text(kType, type_storage);
  const RuleType type = rule_type(type_text);
  std::string metric_storage;
  std::string_view default_title = type_text;
  // The metric name doubles as the default title. It is required before kActive is looked at, so a
  // record without it throws even when inactive.
  if (type == RuleType::metric_kill) {
    default_title = read_text(&required(f, kMetric, type_text), metric_storage);
    const json::array_t& values = f.list(kValues);
    if (values.empty() || !f.flag(kActive, true)) return false;
    out.pass = complement(metric_matches(default_title, values, false));
  } else if (type == RuleType::relation) {
    if (!f.flag(kActive, true)) return false;
    relation_test(f, type_text, out.relation.emplace());
    out.pass.reset();
  } else {
    if (!f.flag(kActive, true)) return false;
    if (!compile_pass(f, type, type_text, out.pass)) return false;
  }
  // Clears a test left over from an earlier relation rule when out is reused.
  if (type != RuleType::relation) out.relation.reset();
  std::string storage;
  // title may point into storage, so out.title has to be set before the id is read into the same
  // storage.
  const std::string_view title = f.text(kTitle, storage);
  out.title = title.empty() ? default_title : title;
  out.soft = f.flag(kSoft, false);
  const std::string_view id = f.text(kId, storage);
  // The id falls back to the final title, which itself may be the type or metric name, so
  // out.title must be set first.
  out.id = id.empty() ? std::string_view(out.title) : id;
  return true;
}

int relation_value(RelationMetric metric, int a, int b) {
  const int x[3] = {a / 100, a / 10 % 10, a % 10};
  const int y[3] = {b / 100, b / 10 % 10, b % 10};
  switch (metric) {
    case RelationMetric::same: {
      // Each digit of b uses up one equal digit of a, so repeats count only as often as both
      // numbers have them: 112 and 111 share 2, 112 and 133 share 1.
      int count[10] = {};
      for (int d : x) ++count[d];
      int shared = 0;
      for (int d : y)
        if (count[d] > 0) --count[d], ++shared;
      return shared;
    }
    case RelationMetric::place:
      return (x[0] == y[0]) + (x[1] == y[1]) + (x[2] == y[2]);
    case RelationMetric::sum_diff:
      return std::abs((x[0] + x[1] + x[2]) - (y[0] + y[1] + y[2]));
    case RelationMetric::span_diff:
      return std::abs((std::max({x[0], x[1], x[2]}) - std::min({x[0], x[1], x[2]})) -
                      (std::max({y[0], y[1], y[2]}) - std::min({y[0], y[1], y[2]})));
  }
  return -1;
}

// The largest value is 27, the sum difference of 999 and 000, so for the four metrics the shift
// stays inside a 32-bit mask.
bool RelationTest::accepts(int number, int reference) const {
  return (values >> relation_value(metric, number, reference) & 1u) != 0;
}

// Gives the set of numbers that accepts would let through for this reference, using the tables
// where they help. The reference is expected in 0..999, as its digits index them.
NumberSet relation_pass(const RelationTest& test, int reference) {
  const Tables& t = tables();
  NumberSet out;
  if (test.values == 0) return out;
  const int b[3] = {reference / 100, reference / 10 % 10, reference % 10};
  // The sums and spans come from the value tables: the numbers at reference ± v.
  const auto around = [&](std::size_t metric, int center) {
    // For reference 123 the sum is 6, so an accepted difference of 2 joins the numbers with sums 4
    // and 8. Results outside 0..27 are skipped, and v = 0 joins the same set twice without effect.
    for (int v = 0; v <= kMaxIntMetric; ++v) {
      if ((test.values >> v & 1u) == 0) continue;
      for (const int at : {center - v, center + v})
        if (at >= 0 && at <= kMaxIntMetric) out |= t.by_int[metric][static_cast<std::size_t>(at)];
    }
  };
  switch (test.metric) {
    case RelationMetric::sum_diff:
      around(*metric_index("sum"), b[0] + b[1] + b[2]);
      return out;
    case RelationMetric::span_diff:
      around(*metric_index("span"), std::max({b[0], b[1], b[2]}) - std::min({b[0], b[1], b[2]}));
      return out;
    case RelationMetric::place: {
      const NumberSet parts[3] = {t.digit_at[0][b[0]], t.digit_at[1][b[1]], t.digit_at[2][b[2]]};
      // At most three places can agree, so accepted values above 3 match nothing and are left out.
      std::array<bool, 4> counts{};
      for (std::size_t c = 0; c < 4; ++c) counts[c] = (test.values >> c & 1u) != 0;
      return count_in(parts, counts);
    }
    case RelationMetric::same:
      break;
  }
  // There is no table for shared digits, so each number is tested one by one.
  for (int n = 0; n < kNumberCount; ++n)
    if (test.accepts(n, reference)) out.set(static_cast<std::size_t>(n));
  return out;
}

std::optional<CompiledRule> compile_rule(const json& rule) {
  CompiledRule out;
  if (!compile_rule(rule, out)) return std::nullopt;
  return out;
}

}  // namespace engine
