#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/backtest.h"
#include "engine/history.h"
#include "engine/json.h"
#include "engine/number_list.h"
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

/// The tickets of a shown result: `numbers` are direct numbers, or group forms when
/// `group_forms` (a group shrink's result). 直选 on group forms buys every ordering of them.
TicketsResult result_tickets(const NumberList& numbers, bool group_forms, Play play,
                             long long multiple);

/// A record of data/bets.json (see docs/records.md): `game` "3d" or "pl3", `made` the local
/// time as YYYY-MM-DDTHH:MM:SS.
json bet_record(std::string_view game, std::string_view period, std::string_view plan, Play play,
                long long multiple, const TicketsResult& result, std::string_view made);

// The record page (投注记录): kept records checked against the draws of their game.

/// One record as the page shows it.
struct BetRow {
  /// The record's place in the list kept.
  std::size_t index = 0;
  std::string period;
  std::string plan;
  Play play = Play::direct;
  long long multiple = 1;
  long long bets = 0;
  long long cost = 0;
  /// The number drawn in the record's period; empty while it is not drawn.
  std::string drawn;
  TicketWin win;
};

/// What the records of a span add up to. `net` is won − spent: a loss is negative.
struct BetTotals {
  long long records = 0;
  long long spent = 0;
  long long won = 0;
  long long net = 0;
  /// Per play: the records whose period was drawn, and those of them that won.
  long long direct_drawn = 0;
  long long direct_hits = 0;
  long long group_drawn = 0;
  long long group_hits = 0;
};

struct BetsReport {
  /// The records of the game in the span, the newest kept first.
  std::vector<BetRow> rows;
  BetTotals totals;
};

/// Checks the records (the list `records` of data/bets.json) of `game` against `draws` (the
/// game's draws, oldest first). `span` 0 takes every record; n takes those whose period is
/// not older than the n-th newest draw, records not drawn yet included. Throws EngineError
/// naming the entry when a record of the game is not one.
BetsReport check_bets(const json& records, std::string_view game, const std::vector<Draw>& draws,
                      long long span, const Prizes& prizes = {});

}  // namespace engine
