#include "engine/text.h"

#include <array>
#include <limits>

namespace engine {
namespace {

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool is_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// U+3000 (ideographic space) is what Chinese input methods type between entries.
constexpr std::string_view kWideSpace = "\xE3\x80\x80";

std::string_view trim(std::string_view text) {
  for (;;) {
    if (!text.empty() && is_space(text.front())) {
      text.remove_prefix(1);
    } else if (text.substr(0, kWideSpace.size()) == kWideSpace) {
      text.remove_prefix(kWideSpace.size());
    } else if (!text.empty() && is_space(text.back())) {
      text.remove_suffix(1);
    } else if (text.size() >= kWideSpace.size() &&
               text.substr(text.size() - kWideSpace.size()) == kWideSpace) {
      text.remove_suffix(kWideSpace.size());
    } else {
      return text;
    }
  }
}

// Which unordered digit pairs stand next to each other somewhere in the text.
std::array<bool, 100> adjacent_pairs(std::string_view text) {
  std::array<bool, 100> seen{};
  const std::string normal = normalize_digits(text);
  for (std::size_t i = 1; i < normal.size(); ++i) {
    if (!is_digit(normal[i - 1]) || !is_digit(normal[i])) continue;
    const int x = normal[i - 1] - '0', y = normal[i] - '0';
    seen[static_cast<std::size_t>(x * 10 + y)] = seen[static_cast<std::size_t>(y * 10 + x)] = true;
  }
  return seen;
}

int collapse_count(std::string_view num, int count) {
  if (num.size() != 3) return count;
  const bool all_same = num[0] == num[1] && num[1] == num[2];
  const bool two_same = !all_same && (num[0] == num[1] || num[0] == num[2] || num[1] == num[2]);
  if (all_same) return count == 3 ? 1 : count;
  if (two_same) return count == 2 ? 1 : count == 3 ? 2 : count;
  return count;
}

}  // namespace

std::string normalize_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // U+FF10..U+FF19 are EF BC 90..99 in UTF-8.
    if (static_cast<unsigned char>(text[i]) == 0xEF && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0xBC &&
        static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
        static_cast<unsigned char>(text[i + 2]) <= 0x99) {
      out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string digits_of(std::string_view text) {
  std::string out;
  for (char ch : normalize_digits(text))
    if (is_digit(ch)) out += ch;
  return out;
}

std::vector<std::string> tokens3(std::string_view text) {
  std::vector<std::string> out;
  std::string buffer;
  for (char ch : normalize_digits(text)) {
    if (!is_digit(ch)) {
      buffer.clear();
      continue;
    }
    buffer += ch;
    if (buffer.size() == 3) {
      out.push_back(buffer);
      buffer.clear();
    }
  }
  return out;
}

NumberSet parse_pool(std::string_view text, bool as_group) {
  NumberSet out;
  const std::string normal = normalize_digits(text);
  int run = 0, value = 0;
  for (char ch : normal) {
    if (!is_digit(ch)) {
      run = value = 0;
      continue;
    }
    value = value * 10 + (ch - '0');
    if (++run < 3) continue;
    if (as_group) {
      int d[3] = {value / 100, value / 10 % 10, value % 10};
      const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
      for (const auto& o : order)
        out.set(static_cast<std::size_t>(d[o[0]] * 100 + d[o[1]] * 10 + d[o[2]]));
    } else {
      out.set(static_cast<std::size_t>(value));
    }
    run = value = 0;
  }
  return out;
}

int pair_count(std::string_view num, std::string_view text, bool collapse) {
  if (number_index(num) < 0) return 0;
  const auto seen = adjacent_pairs(text);
  const int a = num[0] - '0', b = num[1] - '0', c = num[2] - '0';
  const int count = seen[static_cast<std::size_t>(a * 10 + b)] +
                    seen[static_cast<std::size_t>(a * 10 + c)] +
                    seen[static_cast<std::size_t>(b * 10 + c)];
  return collapse ? collapse_count(num, count) : count;
}

int dan_count(std::string_view num, std::string_view digits, bool collapse) {
  const std::string bankers = digits_of(digits);
  int count = 0;
  for (char ch : num)
    if (bankers.find(ch) != std::string::npos) ++count;
  return collapse ? collapse_count(num, count) : count;
}

std::vector<std::string> pos2_pairs(std::string_view text) {
  std::vector<std::string> out;
  const std::string normal = normalize_digits(text);
  std::size_t i = 0;
  while (i < normal.size()) {
    if (!is_digit(normal[i]) && normal[i] != '*') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < normal.size() && (is_digit(normal[i]) || normal[i] == '*')) ++i;
    const std::string_view piece(normal.data() + start, i - start);
    std::string pair;
    int stars = 0;
    for (char ch : piece) {
      if (ch == '*')
        ++stars;
      else
        pair += ch;
    }
    const bool valid = (piece.size() == 2 && stars == 0) || (piece.size() == 3 && stars == 1);
    if (!valid) continue;
    bool known = false;
    for (const auto& p : out) known = known || p == pair;
    if (!known) out.push_back(pair);
  }
  return out;
}

bool pos2_hit(std::string_view num, const std::vector<std::string>& pairs, std::string_view pos,
              bool unordered) {
  if (num.size() != 3) return false;
  const char second = pos == "tu" ? num[1] : num[0];
  const char third = pos == "hu" || pos == "tu" ? num[2] : num[1];
  for (const auto& pair : pairs) {
    if (pair.size() != 2) continue;
    if (pair[0] == second && pair[1] == third) return true;
    if (unordered && pair[1] == second && pair[0] == third) return true;
  }
  return false;
}

std::optional<long long> parse_whole(std::string_view text) {
  const std::string normal = normalize_digits(text);
  std::string_view body = trim(normal);
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  // Accumulate as a negative value so that the most negative 64-bit value fits.
  long long value = 0;
  constexpr long long lowest = std::numeric_limits<long long>::min();
  for (char ch : body) {
    if (!is_digit(ch)) return std::nullopt;
    const int digit = ch - '0';
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == lowest) return std::nullopt;
    return -value;
  }
  return value;
}

}  // namespace engine
