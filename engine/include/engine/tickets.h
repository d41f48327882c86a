#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/backtest.h"
#include "engine/json.h"
#include "engine/numbers.h"

namespace engine {

// Tickets (投注单): a result bought as 复式 and 单式 tickets that cover it exactly,
// every number once and nothing outside it. The procedure is fixed, so the same
// result always gives the same tickets in the same order.

/// How a result is bought: 直选 buys each number, 组选 each group form.
enum class Play { direct, group };

enum class TicketKind { direct_single, direct_multi, zu3_single, zu3_multi, zu6_single, zu6_multi };

/// 直选单式, 直选复式, 组三单式, 组三复式, 组六单式 or 组六复式.
std::string_view kind_name(TicketKind kind);
/// Whether a ticket of the kind is a 复式.
bool is_multi(TicketKind kind);

/// One ticket.
struct Ticket {
  TicketKind kind = TicketKind::direct_single;
  /// The digits as characters, each list ascending: for the 直选 kinds three lists (百, 十, 个),
  /// for the 组选 kinds one; a 组三单式 lists its three digits, as "112".
  std::vector<std::string> digits;
  long long bets = 0;

  friend bool operator==(const Ticket&, const Ticket&) = default;
};

/// The tickets of a result: 直选 boxes of digit sets, or for 组选 the group forms of the result
/// as 组六复式, 组三复式, then single forms (a 豹子 is a 直选单式). 复式 come before 单式, then
/// tickets go by the first number they cover.
std::vector<Ticket> tickets(const NumberSet& numbers, Play play);
/// The numbers a ticket covers: direct numbers for the 直选 kinds, group forms for the others.
NumberSet covered(const Ticket& ticket);
/// The bets of all tickets.
long long total_bets(const std::vector<Ticket>& tickets);
/// What the tickets cost in 元: 2 元 a bet, times the multiple.
long long ticket_cost(long long bets, long long multiple);

/// A tickets request (TicketsPayload in docs/records.md) and its result.
struct TicketsResult {
  std::vector<Ticket> tickets;
  long long bets = 0;
  long long cost = 0;
};
/// Reads a TicketsPayload and makes its tickets. Throws EngineError on a bad request.
TicketsResult process_tickets(const json& payload);

json to_json(const Ticket& ticket);
json to_json(const TicketsResult& result);
/// Tickets as a record keeps them (the list of to_json(Ticket)). Throws EngineError naming
/// 「tickets」 when an entry is not a ticket.
std::vector<Ticket> tickets_from_json(const json& list);

// The texts of the ticket dialog. The window prints them as they are.

/// How the tickets are written out.
enum class TicketStyle {
  /// Every bet on a line of its own: what a base pool reads back as the same numbers.
  per_bet,
  /// As players write them: "直选复式 百位 12 十位 3 个位 456，6 注".
  written,
  /// As the sales platforms take them: "1,2|3|4,5,6", "1,2,3,4", in blocks by kind.
  platform,
};
/// The tickets in the style, one line each, every line ending in a line feed.
std::string tickets_text(const std::vector<Ticket>& tickets, TicketStyle style);

/// The first characters of the header line of a ticket text; the pool reader skips such a line.
inline constexpr std::string_view kTicketHeading = "【投注单】";
/// The header line, without a line feed: "【投注单】第 2026345 期 方案 和值 120 注 240 元".
/// An empty period or plan is left out; a multiple above 1 is shown before the cost.
std::string ticket_header(std::string_view period, std::string_view plan, long long bets,
                          long long multiple);

/// What tickets won on a draw.
struct TicketWin {
  /// In 元, the multiple included.
  long long amount = 0;
  /// Winning bets by the prize they won (the multiple not included).
  long long direct_hits = 0;
  long long zu3_hits = 0;
  long long zu6_hits = 0;
};
/// What the tickets, bought `multiple` times, won on the drawn number (a text of three digits,
/// blanks between them allowed; any other text wins nothing). A 直选 ticket wins the direct prize
/// when it covers the number, a 组三 or 组六 ticket the prize of its kind when it covers the
/// number's group form.
TicketWin ticket_win(const std::vector<Ticket>& tickets, long long multiple, std::string_view drawn,
                     const Prizes& prizes = {});
/// The same for a bet record ({"tickets", "multiple", …} of data/bets.json).
TicketWin record_win(const json& record, std::string_view drawn, const Prizes& prizes = {});

}  // namespace engine
