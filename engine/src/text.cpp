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

// The digit of a full-width digit starting at byte `i`, or -1. U+FF10..U+FF19
// are EF BC 90..99 in UTF-8.
int wide_digit_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(i) != 0xEF || i + 2 >= text.size() || byte(i + 1) != 0xBC) return -1;
  const unsigned last = byte(i + 2) - 0x90u;
  return last < 10u ? static_cast<int>(last) : -1;
}

// Calls `f` with every character of the text: the digit 0..9, or -1 for any
// other byte. A full-width digit is one character, as normalize_digits makes it.
template <class F>
void for_each_char(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned ascii = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
    if (ascii < 10u) {
      f(static_cast<int>(ascii));
    } else if (const int wide = wide_digit_at(text, i); wide >= 0) {
      f(wide);
      i += 2;
    } else {
      f(-1);
    }
  }
}

// Calls `f` with the index of every three-digit token of the text, in order.
template <class F>
void for_each_token(std::string_view text, F f) {
  int run = 0, value = 0;
  for_each_char(text, [&](int digit) {
    if (digit < 0) {
      run = value = 0;
      return;
    }
    value = value * 10 + digit;
    if (++run < 3) return;
    f(value);
    run = value = 0;
  });
}

}  // namespace

std::string normalize_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const int wide = wide_digit_at(text, i); wide >= 0) {
      out += static_cast<char>('0' + wide);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string digits_of(std::string_view text) {
  std::string out;
  for_each_char(text, [&](int digit) {
    if (digit >= 0) out += static_cast<char>('0' + digit);
  });
  return out;
}

std::vector<std::string> tokens3(std::string_view text) {
  std::vector<std::string> out;
  for_each_token(text, [&](int index) { out.push_back(number_text(index)); });
  return out;
}

NumberSet parse_pool(std::string_view text, bool as_group) {
  NumberSet out;
  for_each_token(text, [&](int index) { out.set(static_cast<std::size_t>(index)); });
  return as_group ? with_orderings(out) : out;
}

PairSet adjacent_pairs(std::string_view text) {
  PairSet out;
  int previous = -1;
  for_each_char(text, [&](int digit) {
    if (previous >= 0 && digit >= 0) {
      out.set(static_cast<std::size_t>(previous * 10 + digit));
      out.set(static_cast<std::size_t>(digit * 10 + previous));
    }
    previous = digit;
  });
  return out;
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
