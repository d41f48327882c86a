/*
 * Gathers what is known of one number: its fixed features from the feature table, and how often
 * and how recently it and its group came up in the given draws. One pass over the draws, oldest
 * first, keeps overwriting the "last" fields, so the latest hit is what remains.
 */
#include "engine/number_facts.h"

#include "engine/error.h"
#include "engine/numbers.h"
#include "engine/schema.h"
#include "engine/text.h"

namespace engine {
namespace {

// The label comes from the options of the schema's "shape6" block; a shape with no option there is
// returned as its key.
std::string shape_label(const std::string& shape) {
  for (const SchemaPage& page : schema().pages)
    for (const SchemaBlock& block : page.blocks)
      if (block.id == "shape6" && block.options)
        for (const SchemaOption& option : *block.options)
          if (option.value == shape) return option.label;
  return shape;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

NumberFacts number_facts(std::string_view number, const std::vector<Draw>& draws) {
  const std::string digits = normalize_digits(trimmed(number));
  const int index = number_index(digits);
  if (index < 0) throw EngineError("“" + std::string(number) + "”不是三位数字的号码。");
  const FeatureRecord& record = feat()[static_cast<std::size_t>(index)];

  NumberFacts out;
  out.number = number_text(index);
  out.draws = static_cast<long long>(draws.size());
  out.group = record.group;
  out.sum = record.sum;
  out.span = record.span;
  out.kind = std::string(kind_name(kind_at(index)));
  out.shape = shape_label(record.shape);
  // 6 for three different digits, 3 with one pair, 1 for a triple.
  out.orderings = static_cast<int>(expand_group(out.group).size());

  const int group = group_index(index);
  // With no hit both gaps stay at the full count of draws.
  out.since = out.draws;
  out.group_since = out.draws;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const int drawn = draws[i].number;
    // Checked before group_index, which uses the value to index a table.
    if (drawn < 0 || drawn >= kNumberCount)
      throw EngineError("开奖号的序号 " + std::to_string(drawn) + " 不在 0–999 之间。");
    // Draws that came after this one: of 5 draws, the last (i = 4) gives 0 and i = 1 gives 3.
    const long long since = out.draws - 1 - static_cast<long long>(i);
    if (drawn == index) {
      ++out.drawn;
      out.ever_drawn = true;
      out.last_period = draws[i].period;
      out.since = since;
    }
    // An exact hit is also a group hit, so group_drawn is at least drawn.
    if (group_index(drawn) == group) {
      ++out.group_drawn;
      out.group_ever_drawn = true;
      out.group_last_period = draws[i].period;
      out.group_last_number = number_text(drawn);
      out.group_since = since;
    }
  }
  return out;
}

}  // namespace engine
