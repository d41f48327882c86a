/*
 * Turns sets of three-digit numbers into betting tickets and checks those tickets through the rest
 * of their life: as text, as JSON, as a priced request, and as stored records measured against
 * draws. Fixed cases pin the exact grouping and wording, while a seeded random test proves that
 * tickets cover the wanted numbers once each and survive both round trips. The later tests build
 * on that: prizes are worked out from tickets, and period totals from records that hold them. The
 * tests share small helpers that parse a pool and render tickets compactly, but no mutable state.
 */
#include "engine/tickets.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/text.h"
#include "expect_throw_msg.h"

namespace {

using engine::json;
using engine::NumberSet;
using engine::Play;

// Reads the numbers as written, with the 组选 option off, so "321" stays 321 and is not widened to
// its other orderings. Reducing to group forms is then left to the code under test.
NumberSet set_of(const std::string& text) { return engine::parse_pool(text, false); }

// The tickets as the tool prints them, compact: kind, digits and bets of each.
std::string shown(const std::vector<engine::Ticket>& tickets) {
  // A 直选 ticket carries one digit string per position and so prints as "12 3 456"; a group ticket
  // carries a single string and prints as "1234". The separator goes in before every ticket but
  // the first, so no tickets gives an empty string.
  std::string out;
  for (const auto& ticket : tickets) {
    if (!out.empty()) out += "; ";
    out += std::string(engine::kind_name(ticket.kind));
    for (const auto& digits : ticket.digits) out += " " + digits;
    out += " ×" + std::to_string(ticket.bets);
  }
  return out;
}

// One pool, the play it is bought under, and the expected tickets in the notation of shown(). The
// order of tickets in that text is part of the expectation.
struct TicketCase {
  const char* name;
  Play play;
  const char* numbers;
  const char* tickets;
};

// Some of the cases turn on what must not be merged or on who wins a tie. In 123 124 223 224 225,
// 百 1 has 个 digits 3 and 4 while 百 2 has 3, 4 and 5, so two boxes result although 12 × 2 × 34
// would fit. In the tie case, 0123 and 0124 each hold four of the forms; 0123 wins and takes 012
// with it, which leaves 014, 024 and 124 as single tickets.
TEST(tickets_test, tickets_worked_by_hand) {
  // clang-format off
  const TicketCase cases[] = {
      {"nothing", Play::direct, "", ""},
      {"one number", Play::direct, "123", "直选单式 1 2 3 ×1"},
      {"one box", Play::direct, "134 135 136 234 235 236", "直选复式 12 3 456 ×6"},
      {"every number is one box", Play::direct, "", "直选复式 0123456789 0123456789 0123456789 ×1000"},
      {"十 digits with equal 个 sets share a box", Play::direct, "123 124 133 134", "直选复式 1 23 34 ×4"},
      {"two boxes under one 百 digit", Play::direct, "123 124 135", "直选复式 1 2 34 ×2; 直选单式 1 3 5 ×1"},
      {"百 digits merge only with equal rows", Play::direct, "123 124 223 224 225",
       "直选复式 1 2 34 ×2; 直选复式 2 2 345 ×3"},
      {"复式 before 单式, then by first number", Play::direct, "001 500 501 777 123",
       "直选复式 5 0 01 ×2; 直选单式 0 0 1 ×1; 直选单式 1 2 3 ×1; 直选单式 7 7 7 ×1"},
      {"组六 set of exactly C(5,3)", Play::group, "123 124 125 134 135 145 234 235 245 345",
       "组六复式 12345 ×10"},
      {"any ordering names its form", Play::group, "321 213 132 231 412", "组六单式 123 ×1; 组六单式 124 ×1"},
      {"组三 set of exactly 4·3", Play::group, "112 113 114 122 133 144 223 224 233 244 334 344",
       "组三复式 1234 ×12"},
      {"mixed leftovers", Play::group, "123 124 134 234 125 112 122 334 555",
       "组三复式 12 ×2; 组六复式 1234 ×4; 组六单式 125 ×1; 组三单式 334 ×1; 直选单式 5 5 5 ×1"},
      {"a tie goes to the lowest digits", Play::group, "012 013 023 123 014 024 124",
       "组六复式 0123 ×4; 组六单式 014 ×1; 组六单式 024 ×1; 组六单式 124 ×1"},
      {"the largest set first", Play::group, "012 013 023 123 014 024 124 034 134 234 567 568 578 678",
       "组六复式 01234 ×10; 组六复式 5678 ×4"},
      {"three digits are no 组六复式", Play::group, "123", "组六单式 123 ×1"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // An empty text already stands for the empty set in the first case, so the full set is
    // recognised by the case's name and built directly. Renaming that case means changing this
    // string too, or it would run with no numbers.
    const NumberSet numbers =
        std::string(c.name) == "every number is one box" ? NumberSet().set() : set_of(c.numbers);
    EXPECT_EQ(shown(engine::tickets(numbers, c.play)), c.tickets) << c.name;
  }
}

// Scans upwards, so the result is the smallest number in the set; an empty set gives -1, which
// sorts below any real number.
int first_of(const NumberSet& set) {
  for (int i = 0; i < engine::kNumberCount; ++i)
    if (set.test(static_cast<std::size_t>(i))) return i;
  return -1;
}

// The target of a play: the numbers for 直选, their group forms for 组选.
NumberSet target(const NumberSet& numbers, Play play) {
  // A group ticket is compared by forms, that is, by numbers with their digits sorted: 321 and 213
  // both count as 123. Comparing against the raw numbers would fail as soon as a pool held an
  // unsorted one.
  return play == Play::direct ? numbers : engine::group_forms(numbers);
}

// Checks properties instead of fixed output: tickets don't overlap, together give exactly the
// target, and come in the promised order. It says nothing about how few tickets are used; the
// worked cases cover the grouping itself.
TEST(tickets_test, random_results_are_covered_exactly_in_order) {
  // The fixed seed makes a failing round repeatable with the same standard library. The density
  // and the picks come from this one generator, so an extra draw anywhere changes all later
  // rounds.
  std::mt19937 random(20260345);
  for (int round = 0; round < 120; ++round) {
    // Densities from a few numbers to nearly all, so that boxes and 复式 of every size occur.
    std::bernoulli_distribution keep(std::uniform_real_distribution<double>(0.005, 0.99)(random));
    NumberSet numbers;
    for (int i = 0; i < engine::kNumberCount; ++i)
      if (keep(random)) numbers.set(static_cast<std::size_t>(i));
    for (const Play play : {Play::direct, Play::group}) {
      const auto tickets = engine::tickets(numbers, play);
      const NumberSet want = target(numbers, play);
      NumberSet seen;
      long long bets = 0;
      for (std::size_t i = 0; i < tickets.size(); ++i) {
        const NumberSet covered = engine::covered(tickets[i]);
        // Must run before the union below, since afterwards the ticket would overlap with itself.
        // Together with the later comparison of seen and want, it shows that no number is bought
        // twice and none is missing or extra.
        ASSERT_TRUE((covered & seen).none()) << "round " << round << ": overlap at " << i;
        // One bet per covered number; for group play that is one per form, so a 组六复式 of four
        // digits counts 4 bets, not the 24 orderings it can win on.
        ASSERT_EQ(static_cast<long long>(covered.count()), tickets[i].bets) << shown({tickets[i]});
        seen |= covered;
        bets += tickets[i].bets;
        if (i > 0) {
          const auto& before = tickets[i - 1];
          // Once a 单式 has appeared, no 复式 may follow it.
          ASSERT_FALSE(!engine::is_multi(before.kind) && engine::is_multi(tickets[i].kind));
          // First numbers are compared within the 复式 or within the 单式. Across the boundary they
          // may fall, as in 直选复式 5 0 01 followed by 直选单式 0 0 1.
          if (engine::is_multi(before.kind) == engine::is_multi(tickets[i].kind)) {
            ASSERT_LT(first_of(engine::covered(before)), first_of(covered));
          }
        }
      }
      ASSERT_EQ(seen, want) << "round " << round;
      ASSERT_EQ(bets, static_cast<long long>(want.count()));
      ASSERT_EQ(engine::total_bets(tickets), bets);

      // What a record keeps reads back as the same tickets.
      json stored = json::array();
      for (const auto& ticket : tickets) stored.push_back(engine::to_json(ticket));
      ASSERT_EQ(engine::tickets_from_json(stored), tickets);

      // The one-bet-a-line text, under its header, reads back through a base pool as the
      // numbers bought (组选: with the pool's 组选 ticked).
      const std::string text = engine::ticket_header("2026345", "和值 120", bets, 1) + "\n" +
                               engine::tickets_text(tickets, engine::TicketStyle::per_bet);
      const bool as_group = play == Play::group;
      // The plan name in the header contains 120 on purpose: if the header line were read as
      // numbers, 120 would slip into the pool. For group play the text lists one sorted form per
      // bet, and reading it with 组选 ticked widens each form to its orderings, hence
      // with_orderings(want) and not the original numbers.
      ASSERT_EQ(engine::parse_pool(text, as_group),
                as_group ? engine::with_orderings(want) : numbers);
    }
  }
}

TEST(tickets_test, texts) {
  const auto direct = engine::tickets(set_of("134 135 136 234 235 236 777"), Play::direct);
  // Splits into 12 as 组三复式 (112, 122) and 1234 as 组六复式 (123, 124, 134, 234), with 125, 334 and 555
  // left over, so that five different kinds meet in one list.
  const auto group = engine::tickets(set_of("123 124 134 234 125 112 122 334 555"), Play::group);
  using engine::TicketStyle;
  EXPECT_EQ(engine::tickets_text(direct, TicketStyle::per_bet),
            "134\n135\n136\n234\n235\n236\n777\n");
  // Lines follow ticket order, not numeric order: 125 comes after 234 because its 单式 comes after
  // the 复式 that holds 234.
  EXPECT_EQ(engine::tickets_text(group, TicketStyle::per_bet),
            "112\n122\n123\n124\n134\n234\n125\n334\n555\n");
  EXPECT_EQ(engine::tickets_text(direct, TicketStyle::written),
            "直选复式 百位 12 十位 3 个位 456，6 注\n直选单式 777，1 注\n");
  EXPECT_EQ(engine::tickets_text(group, TicketStyle::written),
            "组三复式 12，2 注\n组六复式 1234，4 注\n组六单式 125，1 注\n组三单式 334，1 注\n"
            "直选单式 555，1 注\n");
  EXPECT_EQ(engine::tickets_text(direct, TicketStyle::platform),
            "直选复式：\n1,2|3|4,5,6\n\n直选单式：\n7|7|7\n");
  // The platform style gathers tickets under one heading per kind, with a blank line between
  // kinds, and uses its own order: 直选单式 555 comes first here although it is the last ticket in the
  // list. Positions are split by "|" and digits by commas.
  EXPECT_EQ(engine::tickets_text(group, TicketStyle::platform),
            "直选单式：\n5|5|5\n\n组六复式：\n1,2,3,4\n\n组三复式：\n1,2\n\n组六单式：\n1,2,5\n\n"
            "组三单式：\n3,3,4\n");
  EXPECT_EQ(engine::tickets_text({}, TicketStyle::platform), "");
}

TEST(tickets_test, header) {
  // The amount is bets × 2 元 × multiple: 120 × 2 = 240 here, and 120 × 2 × 3 = 720 below. A
  // multiple of 1 is left out of the text, as are an empty period and an empty plan.
  EXPECT_EQ(engine::ticket_header("2026345", "和值", 120, 1),
            "【投注单】第 2026345 期 方案 和值 120 注 240 元");
  EXPECT_EQ(engine::ticket_header("2026345", "", 120, 3),
            "【投注单】第 2026345 期 120 注 3 倍 720 元");
  EXPECT_EQ(engine::ticket_header("", "胆码", 1, 1), "【投注单】方案 胆码 1 注 2 元");
  // The pool reader passes over the header, and over nothing else that merely mentions tickets.
  EXPECT_EQ(engine::parse_pool("【投注单】第 2026345 期 方案 和值 120 注 240 元\n123", false),
            set_of("123"));
  // Both lines keep their numbers: neither the bare word nor a marker placed after a leading space
  // makes the reader drop the line.
  EXPECT_EQ(engine::parse_pool("投注单 456\n 【投注单】 789", false), set_of("456 789"));
}

TEST(tickets_test, tickets_request) {
  // Full-width digits and a multiple given as a string are accepted, and a missing play means 直选.
  // The cost is 7 bets × 2 元 × 2 = 28.
  const auto result = engine::process_tickets(
      json::parse(R"({"numbers":["134","135","136","234","235","236","７７７"],"multiple":"2"})"));
  EXPECT_EQ(
      engine::to_json(result),
      json::parse(
          R"({"tickets":[{"kind":"直选复式","digits":[["1","2"],["3"],["4","5","6"]],"bets":6},
                                       {"kind":"直选单式","digits":[["7"],["7"],["7"]],"bets":1}],
                            "bets":7,"cost":28})"));
  // 123 and 213 are the same form and are paid once, so seven numbers make 6 bets and cost 12 at
  // the default multiple of 1. In the JSON, group digits are a flat list, whereas 直选 has one list
  // per position.
  const auto group = engine::process_tickets(
      json::parse(R"({"numbers":["123","213","124","134","234","112","334"],"play":"group"})"));
  EXPECT_EQ(engine::to_json(group),
            json::parse(R"({"tickets":[{"kind":"组六复式","digits":["1","2","3","4"],"bets":4},
                                       {"kind":"组三单式","digits":["1","1","2"],"bets":1},
                                       {"kind":"组三单式","digits":["3","3","4"],"bets":1}],
                            "bets":6,"cost":12})"));
  // An empty request is valid and yields zero bets; a missing number list is not an error, unlike
  // one of the wrong type.
  EXPECT_EQ(engine::to_json(engine::process_tickets(json::object())),
            json::parse(R"({"tickets":[],"bets":0,"cost":0})"));

  // clang-format off
  const std::pair<const char*, const char*> bad[] = {
      {R"({"numbers":["123","12"]})", "「numbers」的第 2 项“12”不是三位数字。"},
      {R"({"numbers":["123",null]})", "「numbers」的第 2 项“null”不是三位数字。"},
      {R"({"numbers":["1234"]})", "「numbers」的第 1 项“1234”不是三位数字。"},
      {R"({"numbers":"123 456"})", "「numbers」必须是号码列表。"},
      {R"({"numbers":[],"play":"both"})", "「play」的值“both”不是 direct 或 group。"},
      {R"({"multiple":0})", "「multiple」的值“0”不在 1 到 99 之间。"},
      {R"({"multiple":100})", "「multiple」的值“100”不在 1 到 99 之间。"},
      {R"({"multiple":1.5})", "「multiple」的值“1.5”不是整数。"},
      {R"({"multiple":"两"})", "「multiple」的值“两”不是整数。"},
      {R"([])", "投注单请求不是一个 JSON 对象。"},
  };
  // clang-format on
  for (const auto& [payload, message] : bad)
    EXPECT_THROW_MSG(engine::process_tickets(json::parse(payload)), engine::EngineError, message);
}

// Each list holds a single entry, so the message names item 1 throughout. Reading must fail as a
// whole instead of dropping the entry, as a dropped ticket would quietly change what a record is
// worth.
TEST(tickets_test, stored_tickets_that_are_not_tickets_fail) {
  // clang-format off
  const char* bad[] = {
      R"([{"kind":"直选复式","digits":[["1"],["2"]]}])",
      R"([{"kind":"直选复式","digits":[["1"],[],["3"]]}])",
      R"([{"kind":"组六复式","digits":["1","2"]}])",
      R"([{"kind":"组三单式","digits":["1","2","3"]}])",
      R"([{"kind":"组三复式","digits":["12"]}])",
      R"([{"kind":"任选","digits":["1","2","3"]}])",
      R"(["123"])",
  };
  // clang-format on
  for (const char* list : bad) {
    // The expected message is the same for all of the lists, so the trace is what tells which one
    // failed.
    SCOPED_TRACE(list);
    EXPECT_THROW_MSG(engine::tickets_from_json(json::parse(list)), engine::EngineError,
                     "「tickets」的第 1 项不是一张投注单。");
  }
}

// The amount includes the multiple but the hit counts do not: 235 at multiple 3 pays 3 × 1040 =
// 3120 with direct_hits still 1.
struct WinCase {
  const char* numbers;
  Play play;
  long long multiple;
  const char* drawn;
  long long amount;
  long long direct_hits, zu3_hits, zu6_hits;
};

// 直选 needs the drawn order, so 532 misses a box holding 235, while group play sorts the draw
// first: 431 hits 134 and 343 hits 334. A triple such as 555 has one ordering and pays the 直选
// prize even in group play. An empty draw wins nothing and does not throw.
TEST(tickets_test, prize_check) {
  const engine::Prizes prizes;  // 1040, 346, 173
  // clang-format off
  const WinCase cases[] = {
      {"134 135 136 234 235 236", Play::direct, 1, "235", 1040, 1, 0, 0},
      {"134 135 136 234 235 236", Play::direct, 3, "2 3 5", 3120, 1, 0, 0},
      {"134 135 136 234 235 236", Play::direct, 1, "532", 0, 0, 0, 0},
      {"123 124 134 234 112 334 555", Play::group, 2, "431", 346, 0, 0, 1},
      {"123 124 134 234 112 334 555", Play::group, 1, "121", 346, 0, 1, 0},
      {"123 124 134 234 112 334 555", Play::group, 1, "343", 346, 0, 1, 0},
      {"123 124 134 234 112 334 555", Play::group, 1, "555", 1040, 1, 0, 0},
      {"123 124 134 234 112 334 555", Play::group, 1, "122", 0, 0, 0, 0},
      {"123 124 134 234 112 334 555", Play::group, 1, "125", 0, 0, 0, 0},
      {"123 124 134 234 112 334 555", Play::group, 1, "", 0, 0, 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto tickets = engine::tickets(set_of(c.numbers), c.play);
    const auto win = engine::ticket_win(tickets, c.multiple, c.drawn, prizes);
    // The amount alone can't tell the forms apart, because 346 is both one 组三 prize and two 组六
    // prizes at multiple 2; the hit counts below settle which it was.
    EXPECT_EQ(win.amount, c.amount) << c.numbers << " / " << c.drawn;
    EXPECT_EQ(win.direct_hits, c.direct_hits) << c.drawn;
    EXPECT_EQ(win.zu3_hits, c.zu3_hits) << c.drawn;
    EXPECT_EQ(win.zu6_hits, c.zu6_hits) << c.drawn;
  }
  // Prizes passed in are the ones paid; a record brings its own tickets and multiple.
  const json record = json::parse(R"({"game":"3d","period":"2026345","play":"group","multiple":2,
      "tickets":[{"kind":"组六复式","digits":["1","2","3","4"],"bets":4},
                 {"kind":"组三复式","digits":["5","6"],"bets":2}],"bets":6,"cost":24})");
  // 656 sorts to 566, which 组三复式 56 covers, so it pays 300 × 2 = 600. 241 sorts to 124 and pays
  // 150 × 2 = 300, or 173 × 2 = 346 with the default prizes.
  EXPECT_EQ(engine::record_win(record, "656", {1000, 300, 150}).amount, 600);
  EXPECT_EQ(engine::record_win(record, "241", {1000, 300, 150}).amount, 300);
  EXPECT_EQ(engine::record_win(record, "241").amount, 346);
  // The multiple is checked even when there are no tickets for it to apply to.
  EXPECT_THROW_MSG(engine::record_win(json::parse(R"({"tickets":[],"multiple":0})"), "123"),
                   engine::EngineError, "「multiple」的值“0”不在 1 到 99 之间。");
}

}  // namespace

namespace {

// The span counts drawn periods back from the latest, and 0 means no limit. Records still waiting
// for their draw are listed on top of it, which is why span 2 gives three rows and span 1 gives
// two.
struct TotalsCase {
  long long span;
  const char* rows;  // the periods listed, newest kept first
  long long spent, won, net;
  long long direct_drawn, direct_hits, group_drawn, group_hits;
};

}  // namespace

// Four 福彩3D records and one of 排列3 against three draws, worked by hand:
// 2026001 直选 123/133/223/233 ×1 costs 8 and wins 1040 on 123; 2026002 组六 4567 ×2 costs
// 16 and wins 2 × 173 on 456; 2026003 直选 123 costs 2 and loses on 789; 2026004 组三 12
// costs 4 and is not drawn yet.
TEST(tickets_test, bet_totals_worked_by_hand) {
  // The records are stored oldest first while the report lists the newest first, so the expected
  // rows run in the opposite direction. The 排列3 record shares period 2026003 with a 福彩3D one,
  // which shows that records are picked by game as well as by period.
  const json records = json::parse(R"([
      {"game":"3d","period":"2026001","play":"direct","multiple":1,"bets":4,"cost":8,
       "tickets":[{"kind":"直选复式","digits":[["1","2"],["2","3"],["3"]],"bets":4}]},
      {"game":"3d","period":"2026002","plan":"和值","play":"group","multiple":2,"bets":4,"cost":16,
       "tickets":[{"kind":"组六复式","digits":["4","5","6","7"],"bets":4}]},
      {"game":"3d","period":"2026003","play":"direct","multiple":1,"bets":1,"cost":2,
       "tickets":[{"kind":"直选单式","digits":[["1"],["2"],["3"]],"bets":1}]},
      {"game":"pl3","period":"2026003","play":"direct","multiple":1,"bets":1,"cost":2,
       "tickets":[{"kind":"直选单式","digits":[["7"],["8"],["9"]],"bets":1}]},
      {"game":"3d","period":"2026004","play":"group","multiple":1,"bets":2,"cost":4,
       "tickets":[{"kind":"组三复式","digits":["1","2"],"bets":2}]}])");
  const std::vector<engine::Draw> draws = {{"2026001", 123}, {"2026002", 456}, {"2026003", 789}};
  // clang-format off
  const TotalsCase cases[] = {
      {0, "2026004 2026003 2026002 2026001", 30, 1386, 1356, 2, 1, 1, 1},
      {2, "2026004 2026003 2026002",         22,  346,  324, 1, 0, 1, 1},
      {1, "2026004 2026003",                  6,    0,   -6, 1, 0, 0, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    // An undrawn record already counts as spent but not as drawn: with span 1 the cost is 2 + 4 =
    // 6 and the net is -6, while group_drawn stays 0 because the 组三 record has no result yet.
    const engine::BetsReport report = engine::check_bets(records, "3d", draws, c.span);
    std::string rows;
    for (const auto& row : report.rows) rows += (rows.empty() ? "" : " ") + row.period;
    EXPECT_EQ(rows, c.rows) << c.span;
    const engine::BetTotals& t = report.totals;
    EXPECT_EQ(t.records, static_cast<long long>(report.rows.size()));
    EXPECT_EQ(t.spent, c.spent) << c.span;
    EXPECT_EQ(t.won, c.won) << c.span;
    EXPECT_EQ(t.net, c.net) << c.span;
    EXPECT_EQ(t.direct_drawn, c.direct_drawn) << c.span;
    EXPECT_EQ(t.direct_hits, c.direct_hits) << c.span;
    EXPECT_EQ(t.group_drawn, c.group_drawn) << c.span;
    EXPECT_EQ(t.group_hits, c.group_hits) << c.span;
  }
  const engine::BetsReport all = engine::check_bets(records, "3d", draws, 0);
  // Row 0 is the newest period, 2026004, and its empty drawn text marks it as still open.
  EXPECT_EQ(all.rows[0].drawn, "");
  EXPECT_EQ(all.rows[2].drawn, "456");
  EXPECT_EQ(all.rows[2].win.zu6_hits, 1);
  EXPECT_EQ(all.rows[2].plan, "和值");
  // The index is the record's place in the list passed in, not in the report: the oldest record
  // comes last in the rows but was first in the input. A caller can use it to find the stored
  // record again.
  EXPECT_EQ(all.rows[3].index, 0u);
  // 排列3 has draws of its own: its record of 789 loses on 123 there.
  const auto pl3 = engine::check_bets(records, "pl3", {{"2026003", 123}}, 0);
  EXPECT_EQ(pl3.totals.net, -2);
  EXPECT_EQ(pl3.rows.size(), 1u);

  // A broken record fails the whole check and is named by its position counted from 1. For a fault
  // inside a ticket, the record's position is put in front of the ticket's own message.
  EXPECT_THROW_MSG(engine::check_bets(json::parse(R"([{"game":"3d"}, 5])"), "3d", draws, 0),
                   engine::EngineError, "「records」的第 2 项不是一条投注记录。");
  EXPECT_THROW_MSG(engine::check_bets(json::parse(R"([{"game":"3d","period":"2026001",
                       "tickets":[{"kind":"直选复式"}]}])"),
                                      "3d", draws, 0),
                   engine::EngineError,
                   "「records」的第 1 项：「tickets」的第 1 项不是一张投注单。");
}

// A shown group result bought 直选 is every ordering of its forms; a record keeps it whole.
TEST(tickets_test, result_tickets_and_record) {
  const engine::NumberList forms(set_of("123 112"));
  // The flag says that the set holds group forms. 123 has 6 orderings and 112 has 3, which makes 9
  // bets, and 9 × 2 元 × 2 = 36. Group play below buys the two forms as they are.
  const auto direct = engine::result_tickets(forms, true, Play::direct, 2);
  EXPECT_EQ(direct.bets, 9);
  EXPECT_EQ(direct.cost, 36);
  const auto group = engine::result_tickets(forms, true, Play::group, 1);
  EXPECT_EQ(shown(group.tickets), "组三单式 112 ×1; 组六单式 123 ×1");
  const json record =
      engine::bet_record("pl3", "2026100", "", Play::group, 1, group, "2026-12-16T20:15:00");
  // Comparing the dumped text pins the order of the keys and keeps the empty plan in the record,
  // so reordering the fields of a record fails here.
  EXPECT_EQ(record.dump(), R"({"game":"pl3","period":"2026100","plan":"","play":"group",)"
                           R"("multiple":1,"tickets":[{"kind":"组三单式","digits":["1","1","2"],)"
                           R"("bets":1},{"kind":"组六单式","digits":["1","2","3"],"bets":1}],)"
                           R"("bets":2,"cost":4,"made":"2026-12-16T20:15:00"})");
  EXPECT_EQ(engine::record_win(record, "211").amount, 346);
}
