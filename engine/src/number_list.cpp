/*
 * Converts a list of number indices to and from sets, texts and JSON.
 */
#include "engine/number_list.h"

#include <algorithm>

#include "number_words.h"

namespace engine {

NumberList::NumberList(const NumberSet& set) {
  indices_.reserve(static_cast<std::size_t>(count_of(set)));
  // Members come in ascending order, so a list made from a set is sorted.
  for_each_member(set, [&](int i) { push_back(i); });
}

NumberSet NumberList::to_set() const {
  NumberSet out;
  // Repeats in the list fall together in the set, and its order is lost.
  for (std::uint16_t i : indices_) out.set(i);
  return out;
}

NumberList::operator std::vector<std::string>() const { return {begin(), end()}; }

bool operator==(const NumberList& a, const std::vector<std::string>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

json to_json(const NumberList& list) {
  json out = json::array();
  // Reserves through the underlying array, as the json type has no reserve of its own.
  out.get_ref<json::array_t&>().reserve(list.size());
  for (const std::string& number : list) out.push_back(number);
  return out;
}

}  // namespace engine
