/*
 * Turns a set of three-digit numbers into betting tickets, reads stored tickets back, prints them,
 * and checks them against draws. Digit sets travel as bit masks while tickets are being built and
 * as ascending digit strings once they sit in a Ticket; sorting, covering and printing rely on
 * that ascending order. Direct play merges numbers into boxes of 百, 十 and 个 digits, while group
 * play takes large digit sets greedily and writes the rest as singles. Payout goes the other way:
 * covered() expands a ticket into its numbers and ticket_win() looks the drawn number up there.
 * bet_record() writes the record that check_bets() later reads, so the keys and kind names of both
 * sides must stay the same.
 */
#include "engine/tickets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/error.h"
#include "engine/record.h"
#include "engine/text.h"
#include "field_value.h"
#include "guarded.h"
#include "number_entries.h"
#include "number_words.h"

namespace engine {
namespace {

// A set of digits as bits: bit d stands for the digit d.
using Digits = unsigned;
constexpr Digits kAllDigits = (1u << 10) - 1;

// For an empty set this gives the bit width of Digits, not a digit, so callers test for zero
// first.
int lowest(Digits digits) { return std::countr_zero(digits); }
int size_of(Digits digits) { return std::popcount(digits); }

// The loop runs from 0 to 9, so the text comes out ascending without repeats: bits 1 and 4 give
// "14".
std::string digit_chars(Digits digits) {
  std::string out;
  for (int d = 0; d < 10; ++d)
    if (digits >> d & 1u) out += static_cast<char>('0' + d);
  return out;
}

// The first number a ticket covers: the order of tickets after 复式 before 单式.
int first_number(const Ticket& ticket) {
  // Three strings mean a direct ticket, and the first character of each is its lowest digit. A
  // group ticket has a single string, so the two shapes are told apart by count alone.
  const auto& digits = ticket.digits;
  if (digits.size() == 3)
    return (digits[0][0] - '0') * 100 + (digits[1][0] - '0') * 10 + (digits[2][0] - '0');
  const std::string& set = digits.front();
  // A 组三复式 covers its lowest digit twice with the next one first.
  if (ticket.kind == TicketKind::zu3_multi) return (set[0] - '0') * 110 + (set[1] - '0');
  return (set[0] - '0') * 100 + (set[1] - '0') * 10 + (set[2] - '0');
}

// Sorts 复式 ahead of 单式, then by first number. Tickets built here never share a number, so no two
// in the same half tie and the unstable std::sort still gives one fixed order.
void put_in_order(std::vector<Ticket>& tickets) {
  std::sort(tickets.begin(), tickets.end(), [](const Ticket& a, const Ticket& b) {
    if (is_multi(a.kind) != is_multi(b.kind)) return is_multi(a.kind);
    return first_number(a) < first_number(b);
  });
}

Ticket direct_ticket(Digits hundreds, Digits tens, Digits units) {
  Ticket ticket;
  // The bets are the product of the three set sizes, so {1,2}, {2,3}, {0,1} make 2 * 2 * 2 = 8. An
  // empty set would make a ticket of 0 bets marked as 复式; direct_tickets() passes non-empty sets.
  ticket.bets = static_cast<long long>(size_of(hundreds)) * size_of(tens) * size_of(units);
  ticket.kind = ticket.bets == 1 ? TicketKind::direct_single : TicketKind::direct_multi;
  ticket.digits = {digit_chars(hundreds), digit_chars(tens), digit_chars(units)};
  return ticket;
}

// Groups in two passes. For 120, 121, 130, 131, 220, 221, 230 and 231, 十 digits 2 and 3 both have
// 个 digits {0,1}, so rows 1 and 2 each hold one pair ({2,3}, {0,1}). The rows are equal, so 百
// digits 1 and 2 join, and one ticket of 8 bets covers all eight numbers.
std::vector<Ticket> direct_tickets(const NumberSet& numbers) {
  // The 个 digits of each 百 and 十 digit.
  std::array<std::array<Digits, 10>, 10> units{};
  for_each_member(numbers, [&](int i) { units[i / 100][i / 10 % 10] |= 1u << (i % 10); });

  // For each 百 digit, the 十 digits with equal sets of 个 digits form one (B, C), in the order
  // of their lowest 十 digit.
  using Row = std::vector<std::pair<Digits, Digits>>;
  // Rows stay in this array until the tickets are made, because the second pass keeps pointers
  // into it.
  std::array<Row, 10> rows;
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      const Digits c = units[a][b];
      // A 十 digit without any 个 digits must be left out, or it would become a pair that covers
      // nothing.
      if (c == 0) continue;
      const auto same = std::find_if(rows[a].begin(), rows[a].end(),
                                     [&](const auto& bc) { return bc.second == c; });
      if (same != rows[a].end())
        same->first |= 1u << b;
      else
        rows[a].emplace_back(1u << b, c);
    }
  }
  // Then the 百 digits whose rows are equal share their boxes.
  std::vector<std::pair<Digits, const Row*>> shared;
  for (int a = 0; a < 10; ++a) {
    if (rows[a].empty()) continue;
    // Comparing rows as vectors is enough: both were filled by ascending 十 digit, so equal content
    // also has equal order.
    const auto same = std::find_if(shared.begin(), shared.end(),
                                   [&](const auto& entry) { return *entry.second == rows[a]; });
    if (same != shared.end())
      same->first |= 1u << a;
    else
      shared.emplace_back(1u << a, &rows[a]);
  }

  std::vector<Ticket> out;
  for (const auto& [hundreds, row] : shared)
    for (const auto& [tens, units_digits] : *row)
      out.push_back(direct_ticket(hundreds, tens, units_digits));
  // The grouping yields tickets by lowest 百 digit with 复式 and 单式 mixed, so they still need
  // sorting.
  put_in_order(out);
  return out;
}

// The group forms of two shapes are numbered: the 120 组六 forms by their three digits, the 90
// 组三 forms by their doubled and their single digit.
using FormBits = std::bitset<128>;

int zu6_id(int x, int y, int z) {
  // x < y < z: the forms before it in lexicographic order.
  static const auto ids = [] {
    std::array<int, 1000> table{};
    int next = 0;
    for (int i = 0; i < 10; ++i)
      for (int j = i + 1; j < 10; ++j)
        for (int k = j + 1; k < 10; ++k)
          table[static_cast<std::size_t>(i * 100 + j * 10 + k)] = next++;
    return table;
  }();
  return ids[static_cast<std::size_t>(x * 100 + y * 10 + z)];
}

int zu3_id(int doubled, int single) {
  // Each doubled digit owns nine ids, one for each other digit, and singles above the doubled
  // digit move down one to close the gap. Doubled 3 with single 5 gives 27 + 4 = 31, and the
  // largest id is 89. Equal arguments have no id of their own.
  return doubled * 9 + (single < doubled ? single : single - 1);
}

struct SubsetForms {
  std::array<FormBits, 1 << 10> zu6;
  std::array<FormBits, 1 << 10> zu3;
};

// For every set of digits, the 组六 and 组三 forms it makes.
const SubsetForms& subset_forms() {
  // Built on first use and then shared. The tables are indexed directly by digit mask, which is
  // why they have 1 << 10 entries.
  static const auto forms = [] {
    auto out = std::make_unique<SubsetForms>();
    for (Digits set = 0; set <= kAllDigits; ++set) {
      for (int x = 0; x < 10; ++x) {
        if (!(set >> x & 1u)) continue;
        for (int y = 0; y < 10; ++y) {
          if (y == x || !(set >> y & 1u)) continue;
          // Runs for both orders of a pair, since two digits make two 组三 forms: 1 and 2 give 112
          // and 122. A set of n digits therefore has n * (n - 1) of them.
          out->zu3[set].set(static_cast<std::size_t>(zu3_id(x, y)));
          // The test for x < y lets each 组六 triple through once, in the ascending order zu6_id()
          // needs.
          for (int z = y + 1; z < 10; ++z)
            if (x < y && (set >> z & 1u))
              out->zu6[set].set(static_cast<std::size_t>(zu6_id(x, y, z)));
        }
      }
    }
    return out;
  }();
  return *forms;
}

// Whether the digits of `a` come before those of `b`, both listed ascending.
bool lower_digits(Digits a, Digits b) {
  while (a != 0 && b != 0) {
    if (lowest(a) != lowest(b)) return lowest(a) < lowest(b);
    // Clears the lowest set bit, moving on to the next digit of the list.
    a &= a - 1;
    b &= b - 1;
  }
  // One list has run out. A list that is the beginning of the other comes first, and equal lists
  // give false.
  return b != 0;
}

// Takes from `left` the largest digit sets of at least `smallest` digits whose forms are all
// left, one at a time; on a tie, the set with the lowest digits first.
std::vector<Digits> take_multi(FormBits& left, const std::array<FormBits, 1 << 10>& forms,
                               int smallest) {
  std::vector<Digits> taken;
  for (;;) {
    // Zero doubles as "nothing found": the empty set is smaller than `smallest`, so it can never
    // be a real candidate.
    Digits best = 0;
    for (Digits set = 0; set <= kAllDigits; ++set) {
      const int size = size_of(set);
      if (size < smallest || size < size_of(best)) continue;
      // A set qualifies when none of its forms is missing from `left`. One form that was not asked
      // for, or is already on an earlier ticket, rules it out, so nothing is bought twice.
      if ((forms[set] & ~left).any()) continue;
      // Mask order is not digit order: {1,2} is mask 6 and is met before {0,9}, mask 513, yet
      // {0,9} lists first. The tie therefore needs lower_digits() rather than the first set found.
      if (best == 0 || size > size_of(best) || lower_digits(set, best)) best = set;
    }
    if (best == 0) return taken;
    // Removing the forms shrinks `left` each round, which is what ends the loop. What remains
    // afterwards is left to the caller for 单式 tickets.
    left &= ~forms[best];
    taken.push_back(best);
  }
}

// The division is exact, as three consecutive numbers always multiply to a multiple of 6: five
// digits give 60 / 6 = 10.
long long choose3(long long n) { return n * (n - 1) * (n - 2) / 6; }

std::vector<Ticket> group_tickets(const NumberSet& numbers) {
  std::vector<Ticket> out;
  FormBits zu6_left, zu3_left;
  for_each_member(group_forms(numbers), [&](int form) {
    const int x = form / 100, y = form / 10 % 10, z = form % 10;
    // With the digits of a form in ascending order, equal outer digits mean all three are equal.
    // Such a number is neither 组三 nor 组六, so it goes out as a direct ticket of one bet even in
    // group play.
    if (x == z) {
      out.push_back(direct_ticket(1u << x, 1u << y, 1u << z));
    } else if (x == y) {
      zu3_left.set(static_cast<std::size_t>(zu3_id(x, z)));
    } else if (y == z) {
      // Here the pair is the higher digit, so it is passed first: 122 is doubled 2 with single 1.
      zu3_left.set(static_cast<std::size_t>(zu3_id(z, x)));
    } else {
      zu6_left.set(static_cast<std::size_t>(zu6_id(x, y, z)));
    }
  });

  const SubsetForms& forms = subset_forms();
  // Starts at four digits because three digits make a single 组六 form, which is a 单式 ticket.
  for (const Digits set : take_multi(zu6_left, forms.zu6, 4))
    out.push_back({TicketKind::zu6_multi, {digit_chars(set)}, choose3(size_of(set))});
  // Two digits are already worth a 复式 here, as they make two forms and so 2 * 1 = 2 bets.
  for (const Digits set : take_multi(zu3_left, forms.zu3, 2)) {
    const long long n = size_of(set);
    out.push_back({TicketKind::zu3_multi, {digit_chars(set)}, n * (n - 1)});
  }
  // take_multi() has cleared the forms it used from both sets, so these loops write just the ones
  // no 复式 could take.
  for (int x = 0; x < 10; ++x)
    for (int y = x + 1; y < 10; ++y)
      for (int z = y + 1; z < 10; ++z)
        if (zu6_left.test(static_cast<std::size_t>(zu6_id(x, y, z))))
          out.push_back({TicketKind::zu6_single, {digit_chars(1u << x | 1u << y | 1u << z)}, 1});
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      if (x == y || !zu3_left.test(static_cast<std::size_t>(zu3_id(x, y)))) continue;
      std::string digits = {static_cast<char>('0' + x), static_cast<char>('0' + x),
                            static_cast<char>('0' + y)};
      // Doubled 2 with single 1 starts as "221" and must become "122", since covered() uses the
      // text as the form's number and first_number() sorts by it.
      std::sort(digits.begin(), digits.end());
      out.push_back({TicketKind::zu3_single, {std::move(digits)}, 1});
    }
  }
  put_in_order(out);
  return out;
}

// Expects characters from 0 to 9; repeated digits fall together into one bit.
Digits digits_of_text(const std::string& text) {
  Digits out = 0;
  for (const char ch : text) out |= 1u << (ch - '0');
  return out;
}

long long read_multiple(const json& record) {
  const json* value = field(record, "multiple");
  // Requests and kept records may leave the multiple out, which counts as 1.
  if (value == nullptr) return 1;
  const long long multiple = whole_value(*value, "multiple");
  if (multiple < 1 || multiple > 99)
    throw EngineError("「multiple」的值“" + value_text(*value) + "”不在 1 到 99 之间。");
  return multiple;
}

TicketsResult run_tickets(const json& payload) {
  if (!payload.is_object()) throw EngineError("投注单请求不是一个 JSON 对象。");
  const NumberSet numbers = number_entries(field(payload, "numbers"), "「numbers」");
  Play play = Play::direct;
  // A missing or blank play means direct; another unknown text is refused rather than guessed.
  if (const json* value = field(payload, "play"); value != nullptr && !is_blank(*value)) {
    const std::string text = value_text(*value);
    if (text == "group")
      play = Play::group;
    else if (text != "direct")
      throw EngineError("「play」的值“" + text + "”不是 direct 或 group。");
  }
  const long long multiple = read_multiple(payload);

  TicketsResult result;
  result.tickets = tickets(numbers, play);
  // Bets are counted before the multiple is applied, which affects the cost alone.
  result.bets = total_bets(result.tickets);
  result.cost = ticket_cost(result.bets, multiple);
  return result;
}

// clang-format off
constexpr std::pair<TicketKind, std::string_view> kKindNames[] = {
    {TicketKind::direct_single, "直选单式"}, {TicketKind::direct_multi, "直选复式"},
    {TicketKind::zu3_single, "组三单式"},    {TicketKind::zu3_multi, "组三复式"},
    {TicketKind::zu6_single, "组六单式"},    {TicketKind::zu6_multi, "组六复式"},
};
// clang-format on

bool is_direct(TicketKind kind) {
  return kind == TicketKind::direct_single || kind == TicketKind::direct_multi;
}

// A stored ticket read back; nothing when it is not one that tickets() could make.
std::optional<Ticket> read_ticket(const json& value) {
  // The bets are worked out again from the digits below, and a stored "bets" value is not looked
  // at.
  if (!value.is_object()) return std::nullopt;
  const json* kind_value = field(value, "kind");
  const json* digits_value = field(value, "digits");
  if (kind_value == nullptr || !kind_value->is_string() || digits_value == nullptr ||
      !digits_value->is_array())
    return std::nullopt;
  Ticket ticket;
  // The stored kind is the Chinese name that to_json() wrote, so changing a text in kKindNames
  // makes older stored tickets unreadable.
  const auto named = std::find_if(
      std::begin(kKindNames), std::end(kKindNames),
      [&](const auto& entry) { return entry.second == kind_value->get_ref<const std::string&>(); });
  if (named == std::end(kKindNames)) return std::nullopt;
  ticket.kind = named->first;
  // Takes a non-empty list of one-character digit texts and leaves them sorted. Repeats stay in,
  // because the callers differ in how they treat them.
  const auto read_list_of_digits = [](const json& list, std::string& out) {
    if (!list.is_array() || list.empty()) return false;
    for (const json& entry : list) {
      if (!entry.is_string() || entry.get_ref<const std::string&>().size() != 1) return false;
      const char ch = entry.get_ref<const std::string&>()[0];
      if (ch < '0' || ch > '9') return false;
      out += ch;
    }
    std::sort(out.begin(), out.end());
    return true;
  };
  // Direct digits are three lists, one per place. Repeats within a place are dropped before
  // counting, so they cannot raise the bets.
  if (is_direct(ticket.kind)) {
    if (digits_value->size() != 3) return std::nullopt;
    ticket.bets = 1;
    for (const json& place : *digits_value) {
      std::string digits;
      if (!read_list_of_digits(place, digits)) return std::nullopt;
      digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
      ticket.bets *= static_cast<long long>(digits.size());
      ticket.digits.push_back(std::move(digits));
    }
    return ticket;
  }
  // A 组选 ticket's digits are one list.
  std::string digits;
  if (!read_list_of_digits(*digits_value, digits)) return std::nullopt;
  // A 组三单式 such as "112" needs its repeated digit; for the other group kinds a repeat would
  // inflate n and with it the bets.
  if (ticket.kind != TicketKind::zu3_single)
    digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
  const long long n = static_cast<long long>(digits.size());
  switch (ticket.kind) {
    case TicketKind::zu3_single:
      // Three digits with exactly two distinct ones: "112" passes, while "111" and "123" do not.
      if (n != 3 || size_of(digits_of_text(digits)) != 2) return std::nullopt;
      ticket.bets = 1;
      break;
    case TicketKind::zu6_single:
      if (n != 3) return std::nullopt;
      ticket.bets = 1;
      break;
    case TicketKind::zu3_multi:
      if (n < 2) return std::nullopt;
      ticket.bets = n * (n - 1);
      break;
    default:
      if (n < 3) return std::nullopt;
      ticket.bets = choose3(n);
      break;
  }
  ticket.digits.push_back(std::move(digits));
  return ticket;
}

// "012" with a comma becomes "0,1,2"; the separator goes before every digit but the first.
std::string joined(const std::string& digits, std::string_view separator) {
  std::string out;
  for (const char ch : digits) {
    if (!out.empty()) out += separator;
    out += ch;
  }
  return out;
}

std::string written_line(const Ticket& ticket) {
  std::string line(kind_name(ticket.kind));
  // 直选复式 has to name its places, since each may hold several digits. The other kinds run their
  // digits together, as in "直选单式 123，1 注".
  if (ticket.kind == TicketKind::direct_multi) {
    line += " 百位 " + ticket.digits[0] + " 十位 " + ticket.digits[1] + " 个位 " + ticket.digits[2];
  } else {
    line += ' ';
    for (const std::string& digits : ticket.digits) line += digits;
  }
  return line + "，" + std::to_string(ticket.bets) + " 注\n";
}

// Places are split by a bar and digits by commas: a direct box gives "1,2|2,3|0,1", and a group
// ticket, having one list, gives "0,1,2,3" without a bar.
std::string platform_line(const Ticket& ticket) {
  std::string line;
  for (const std::string& digits : ticket.digits) {
    if (!line.empty()) line += '|';
    line += joined(digits, ",");
  }
  return line + '\n';
}

}  // namespace

std::string_view kind_name(TicketKind kind) {
  for (const auto& [each, name] : kKindNames)
    if (each == kind) return name;
  // A kind missing from the table gives an empty name, so a new kind needs an entry there.
  return {};
}

bool is_multi(TicketKind kind) {
  return kind == TicketKind::direct_multi || kind == TicketKind::zu3_multi ||
         kind == TicketKind::zu6_multi;
}

std::vector<Ticket> tickets(const NumberSet& numbers, Play play) {
  return play == Play::direct ? direct_tickets(numbers) : group_tickets(numbers);
}

// Direct tickets give every number they win on, group tickets only the ascending form of each. A
// drawn number must therefore be reduced to its form before it is looked up in a group ticket.
NumberSet covered(const Ticket& ticket) {
  NumberSet out;
  if (is_direct(ticket.kind)) {
    for (const char a : ticket.digits[0])
      for (const char b : ticket.digits[1])
        for (const char c : ticket.digits[2])
          out.set(static_cast<std::size_t>((a - '0') * 100 + (b - '0') * 10 + (c - '0')));
    return out;
  }
  const std::string& digits = ticket.digits.front();
  if (ticket.kind == TicketKind::zu3_single || ticket.kind == TicketKind::zu6_single) {
    out.set(static_cast<std::size_t>(number_index(digits)));
    return out;
  }
  const Digits set = digits_of_text(digits);
  for (int x = 0; x < 10; ++x)
    for (int y = x; y < 10; ++y)
      for (int z = y; z < 10; ++z) {
        if (!(set >> x & 1u) || !(set >> y & 1u) || !(set >> z & 1u)) continue;
        const bool zu6 = x != y && y != z;
        // True when exactly one neighbouring pair is equal, so 112 and 122 count, while 111, where
        // both are equal, does not.
        const bool zu3 = (x == y) != (y == z);
        if (ticket.kind == TicketKind::zu6_multi ? zu6 : zu3)
          out.set(static_cast<std::size_t>(x * 100 + y * 10 + z));
      }
  return out;
}

long long total_bets(const std::vector<Ticket>& tickets) {
  long long bets = 0;
  for (const Ticket& ticket : tickets) bets += ticket.bets;
  return bets;
}

// Each bet costs 2 元, times the multiple: 8 bets at 3 times cost 48.
long long ticket_cost(long long bets, long long multiple) { return 2 * bets * multiple; }

TicketsResult process_tickets(const json& payload) {
  return guarded("投注单请求", [&] { return run_tickets(payload); });
}

json to_json(const Ticket& ticket) {
  json digits = json::array();
  for (const std::string& place : ticket.digits) {
    json list = json::array();
    for (const char ch : place) list.push_back(std::string(1, ch));
    digits.push_back(std::move(list));
  }
  json out = json::object();
  out["kind"] = std::string(kind_name(ticket.kind));
  // Direct tickets keep the list of three lists, and group tickets store their one list flat.
  // read_ticket() expects exactly these two shapes.
  out["digits"] = is_direct(ticket.kind) ? std::move(digits) : std::move(digits[0]);
  out["bets"] = ticket.bets;
  return out;
}

json to_json(const TicketsResult& result) {
  json list = json::array();
  for (const Ticket& ticket : result.tickets) list.push_back(to_json(ticket));
  json out = json::object();
  out["tickets"] = std::move(list);
  out["bets"] = result.bets;
  out["cost"] = result.cost;
  return out;
}

// One unreadable ticket refuses the whole list, and the error counts its position from 1.
std::vector<Ticket> tickets_from_json(const json& list) {
  std::vector<Ticket> out;
  if (!list.is_array()) throw EngineError("「tickets」必须是投注单列表。");
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::optional<Ticket> ticket = read_ticket(list[i]);
    if (!ticket)
      throw EngineError("「tickets」的第 " + std::to_string(i + 1) + " 项不是一张投注单。");
    out.push_back(std::move(*ticket));
  }
  return out;
}

std::string tickets_text(const std::vector<Ticket>& tickets, TicketStyle style) {
  std::string text;
  switch (style) {
    case TicketStyle::per_bet:
      // Group tickets print their ascending forms here, and a number covered by two tickets is
      // printed twice.
      for (const Ticket& ticket : tickets)
        for_each_member(covered(ticket), [&](int i) { (text += number_text(i)) += '\n'; });
      break;
    case TicketStyle::written:
      for (const Ticket& ticket : tickets) text += written_line(ticket);
      break;
    case TicketStyle::platform:
      // A platform takes one play at a time: the tickets go in blocks, one kind each.
      for (const TicketKind kind :
           {TicketKind::direct_multi, TicketKind::direct_single, TicketKind::zu6_multi,
            TicketKind::zu3_multi, TicketKind::zu6_single, TicketKind::zu3_single}) {
        std::string block;
        for (const Ticket& ticket : tickets)
          if (ticket.kind == kind) block += platform_line(ticket);
        if (block.empty()) continue;
        // Each block already ends in a line break, so this one adds an empty line between blocks.
        if (!text.empty()) text += '\n';
        text += std::string(kind_name(kind)) + "：\n" + block;
      }
      break;
  }
  return text;
}

std::string ticket_header(std::string_view period, std::string_view plan, long long bets,
                          long long multiple) {
  // Empty parts and a multiple of 1 are left out. With 8 bets at 2 times, the heading is followed
  // by "8 注 2 倍 32 元".
  std::string line(kTicketHeading);
  if (!period.empty()) line += "第 " + std::string(period) + " 期 ";
  if (!plan.empty()) line += "方案 " + std::string(plan) + " ";
  line += std::to_string(bets) + " 注 ";
  if (multiple > 1) line += std::to_string(multiple) + " 倍 ";
  return line + std::to_string(ticket_cost(bets, multiple)) + " 元";
}

TicketWin ticket_win(const std::vector<Ticket>& tickets, long long multiple, std::string_view drawn,
                     const Prizes& prizes) {
  TicketWin win;
  const std::string digits = digits_of(drawn);
  // A drawn text that does not hold three digits counts as not drawn and returns before any ticket
  // is checked.
  const int number = digits.size() == 3 ? number_index(digits) : -1;
  if (number < 0) return win;
  const Kind kind = kind_at(number);
  const int form = group_index(number);
  for (const Ticket& ticket : tickets) {
    // Direct tickets need the exact drawn order, group tickets the form. The kind is tested per
    // ticket because a group list can hold direct tickets for numbers of three equal digits.
    if (is_direct(ticket.kind)) {
      if (covered(ticket).test(static_cast<std::size_t>(number))) ++win.direct_hits;
    } else if (covered(ticket).test(static_cast<std::size_t>(form))) {
      // A group ticket covers forms of its own shape only.
      ++(kind == Kind::zu3 ? win.zu3_hits : win.zu6_hits);
    }
  }
  // Hits are counted per ticket, so two tickets covering the drawn number are both paid.
  win.amount =
      (win.direct_hits * prizes.direct + win.zu3_hits * prizes.zu3 + win.zu6_hits * prizes.zu6) *
      multiple;
  return win;
}

TicketWin record_win(const json& record, std::string_view drawn, const Prizes& prizes) {
  if (!record.is_object()) throw EngineError("投注记录不是一个 JSON 对象。");
  const json* list = field(record, "tickets");
  // A record without tickets is read as an empty list and wins nothing.
  return ticket_win(tickets_from_json(list == nullptr ? json::array() : *list),
                    read_multiple(record), drawn, prizes);
}

TicketsResult result_tickets(const NumberList& numbers, bool group_forms, Play play,
                             long long multiple) {
  NumberSet set = numbers.to_set();
  // Direct tickets cover exact orders, so a set of group forms has to be expanded first. Group
  // play needs no such step, as group_tickets() reduces the numbers to forms itself.
  if (group_forms && play == Play::direct) set = with_orderings(set);
  TicketsResult result;
  result.tickets = tickets(set, play);
  result.bets = total_bets(result.tickets);
  result.cost = ticket_cost(result.bets, multiple);
  return result;
}

json bet_record(std::string_view game, std::string_view period, std::string_view plan, Play play,
                long long multiple, const TicketsResult& result, std::string_view made) {
  json list = json::array();
  for (const Ticket& ticket : result.tickets) list.push_back(to_json(ticket));
  json out = json::object();
  out["game"] = std::string(game);
  out["period"] = std::string(period);
  out["plan"] = std::string(plan);
  // check_bets() compares with "group" and takes other texts as direct, so these two words must
  // match it.
  out["play"] = play == Play::direct ? "direct" : "group";
  out["multiple"] = multiple;
  out["tickets"] = std::move(list);
  out["bets"] = result.bets;
  out["cost"] = result.cost;
  out["made"] = std::string(made);
  return out;
}

namespace {

// A text field of a kept record; anything but a text is a broken record.
std::string record_text(const json& record, const char* key, std::size_t entry) {
  const json* value = field(record, key);
  // A missing field reads as empty text, so in check_bets() a record without a game matches only
  // an empty game.
  if (value == nullptr) return {};
  if (!value->is_string()) {
    throw EngineError("「records」的第 " + std::to_string(entry + 1) + " 项的「" + key +
                      "」不是文字。");
  }
  return value->get<std::string>();
}

long long record_whole(const json& record, const char* key, std::size_t entry) {
  const json* value = field(record, key);
  if (value == nullptr) return 0;
  // Negative values are refused along with values that are not whole; a missing field counts as 0.
  if (!value->is_number_integer() || value->get<long long>() < 0) {
    throw EngineError("「records」的第 " + std::to_string(entry + 1) + " 项的「" + key +
                      "」不是整数。");
  }
  return value->get<long long>();
}

}  // namespace

BetsReport check_bets(const json& records, std::string_view game, const std::vector<Draw>& draws,
                      long long span, const Prizes& prizes) {
  if (!records.is_array()) throw EngineError("「records」必须是投注记录列表。");
  std::map<std::string, int, std::less<>> drawn;
  // If a period occurs twice in the draws, the later entry wins.
  for (const Draw& draw : draws) drawn[draw.period] = draw.number;
  // Periods are seven digits, so their texts sort as their values.
  std::string oldest;
  // Relies on the draws running from oldest to newest. With 10 draws and a span of 3, `oldest` is
  // the period of draws[7]; a span beyond the history goes back to draws[0]. A span of 0 or less,
  // or no draws, leaves `oldest` empty and nothing is filtered.
  if (span > 0 && !draws.empty()) {
    const std::size_t taken = std::min(draws.size(), static_cast<std::size_t>(span));
    oldest = draws[draws.size() - taken].period;
  }

  BetsReport report;
  // Walks from the last record to the first, so the rows come out in reverse order while row.index
  // keeps the place in `records`. Testing before the decrement lets the unsigned index stop
  // cleanly at 0.
  for (std::size_t i = records.size(); i-- > 0;) {
    const json& record = records[i];
    if (!record.is_object()) {
      throw EngineError("「records」的第 " + std::to_string(i + 1) + " 项不是一条投注记录。");
    }
    // Records of another game are passed over before their other fields are read, so faults in
    // those fields do not stop the check.
    if (record_text(record, "game", i) != game) continue;
    BetRow row;
    row.index = i;
    row.period = record_text(record, "period", i);
    // This compares texts, so a record without a period also falls before `oldest` and is skipped
    // whenever a span applies.
    if (!oldest.empty() && row.period < oldest) continue;
    row.plan = record_text(record, "plan", i);
    row.play = record_text(record, "play", i) == "group" ? Play::group : Play::direct;
    row.multiple = read_multiple(record);
    row.bets = record_whole(record, "bets", i);
    row.cost = record_whole(record, "cost", i);
    try {
      if (const auto it = drawn.find(row.period); it != drawn.end()) {
        row.drawn = number_text(it->second);
        row.win = record_win(record, row.drawn, prizes);
      } else {
        // Without a draw there is nothing to win, but the tickets are still read so that a broken
        // record is refused now, not when its draw arrives. row.drawn stays empty, which marks the
        // record as waiting.
        tickets_from_json(read_list(field(record, "tickets")));
      }
    } catch (const EngineError& failure) {
      throw EngineError("「records」的第 " + std::to_string(i + 1) + " 项：" + failure.what());
    }

    BetTotals& totals = report.totals;
    ++totals.records;
    // Spending includes records still waiting for their draw, so the net result counts them as a
    // loss until then.
    totals.spent += row.cost;
    totals.won += row.win.amount;
    if (!row.drawn.empty()) {
      // A record counts as one hit however many of its tickets won, and waiting records stay out
      // of the hit counts.
      const bool hit = row.win.amount > 0;
      if (row.play == Play::direct) {
        ++totals.direct_drawn;
        totals.direct_hits += hit ? 1 : 0;
      } else {
        ++totals.group_drawn;
        totals.group_hits += hit ? 1 : 0;
      }
    }
    // The row is moved away here, so the totals have to be taken from it beforehand.
    report.rows.push_back(std::move(row));
  }
  report.totals.net = report.totals.won - report.totals.spent;
  return report;
}

}  // namespace engine
