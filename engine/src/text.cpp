#include "engine/text.h"

#include <algorithm>
#include <array>
#include <limits>

#include "digit_pairs.h"
#include "engine/format.h"
#include "engine/tickets.h"
#include "heading.h"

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
// At the start of every line `line(i)` tells where reading goes on: at i, or at
// the end of a line that is passed over.
template <class F, class Line>
void for_each_char(std::string_view text, F f, Line line) {
  for (std::size_t i = line(0); i < text.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(text[i]);
    if (byte - '0' < 10u) {
      f(static_cast<int>(byte - '0'));
    } else if (const int wide = wide_digit_at(text, i); wide >= 0) {
      f(wide);
      i += 2;
    } else {
      f(-1);
      // The next reading is at i + 1, or where the line hook sends it.
      if ((byte == '\n' || byte == '\r') && i + 1 < text.size()) i = line(i + 1) - 1;
    }
  }
}

template <class F>
void for_each_char(std::string_view text, F f) {
  for_each_char(text, f, [](std::size_t i) { return i; });
}

// Calls `f` with the index of every three-digit token of the text, in order,
// passing over heading lines when `skip_headings`.
template <class F>
void for_each_token(std::string_view text, bool skip_headings, F f) {
  int run = 0, value = 0;
  const auto token = [&](int digit) {
    if (digit < 0) {
      run = value = 0;
      return;
    }
    value = value * 10 + digit;
    if (++run < 3) return;
    f(value);
    run = value = 0;
  };
  // Only a line that starts like "【" can be a heading, or the header line of a ticket text.
  const auto heading_skipped = [&](std::size_t i) {
    if (!skip_headings || i >= text.size() || text[i] != '\xE3') return i;
    const std::size_t end = std::min(text.find('\n', i), std::min(text.find('\r', i), text.size()));
    const std::string_view line = text.substr(i, end - i);
    return is_heading_line(line) || line.starts_with(kTicketHeading) ? end : i;
  };
  for_each_char(text, token, heading_skipped);
}

// Calls `f(x, y)` with the pair of every piece of a fixed-position pair text: a
// run of digits and '*' that is two digits, or two digits and one '*'.
template <class F>
void for_each_pos2_pair(std::string_view text, F f) {
  int digits[2] = {};
  std::size_t length = 0, stars = 0;
  const auto piece_ends = [&] {
    if ((length == 2 && stars == 0) || (length == 3 && stars == 1)) f(digits[0], digits[1]);
    length = stars = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool ascii = is_digit(text[i]);
    const int digit = ascii ? text[i] - '0' : wide_digit_at(text, i);
    if (digit >= 0) {
      if (length - stars < 2) digits[length - stars] = digit;
      ++length;
      if (!ascii) i += 2;
    } else if (text[i] == '*') {
      ++stars;
      ++length;
    } else {
      piece_ends();
    }
  }
  piece_ends();
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when none starts there.
std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t ascii = 0;  // a run of ASCII is taken whole
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii > 0) {
      out.append(bytes.substr(0, ascii));
      bytes.remove_prefix(ascii);
      continue;
    }
    const std::size_t length = utf8_sequence_length(bytes);
    out.append(bytes.substr(0, length));
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string from_utf16(std::string_view bytes, bool big_endian) {
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char32_t>(big_endian ? first << 8 | second : second << 8 | first);
  };
  const std::size_t units = bytes.size() / 2;
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t code = unit(i);
    if (code < 0xD800 || code > 0xDFFF) {
      append_utf8(out, code);
    } else if (code <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    }
  }
  return out;
}

// Without a byte-order mark, a text is UTF-16 when one of each pair of bytes is
// mostly NUL: history lines are mostly ASCII, whose UTF-16 units have a zero byte.
std::optional<bool> utf16_without_mark(std::string_view bytes) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 8192) / 2;
  std::size_t zero_first = 0;
  std::size_t zero_second = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    zero_first += bytes[2 * i] == '\0';
    zero_second += bytes[2 * i + 1] == '\0';
  }
  if (pairs == 0) return std::nullopt;
  if (zero_second * 4 >= pairs && zero_first * 4 < zero_second) return false;
  if (zero_first * 4 >= pairs && zero_second * 4 < zero_first) return true;
  return std::nullopt;
}

// GBK, as far as a history line needs it: ASCII, the full-width forms of ASCII
// (row A3), the ideographic space and the characters of dates, lottery names and 试机号.
// Every other character becomes U+FFFD, which reads as a separator.
std::string from_gbk(std::string_view bytes) {
  struct Known {
    std::uint16_t code;
    const char* utf8;
  };
  static constexpr Known kKnown[] = {
      {0xA1A1, "\xE3\x80\x80"}, {0xB5DA, "\xE7\xAC\xAC"}, {0xC6DA, "\xE6\x9C\x9F"},
      {0xC4EA, "\xE5\xB9\xB4"}, {0xD4C2, "\xE6\x9C\x88"}, {0xC8D5, "\xE6\x97\xA5"},
      {0xC5C5, "\xE6\x8E\x92"}, {0xC1D0, "\xE5\x88\x97"}, {0xC8FD, "\xE4\xB8\x89"},
      {0xCAD4, "\xE8\xAF\x95"}, {0xBBFA, "\xE6\x9C\xBA"}, {0xBAC5, "\xE5\x8F\xB7"},
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    const auto trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    if (lead == 0x80 || lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    ++i;
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      append_utf8(out, 0xFF01 + (trail - 0xA1));  // U+FF01.. full-width ASCII
      continue;
    }
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    const auto* known = std::find_if(std::begin(kKnown), std::end(kKnown),
                                     [&](const Known& k) { return k.code == code; });
    out += known != std::end(kKnown) ? known->utf8 : "\xEF\xBF\xBD";
  }
  return out;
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

DigitSet digit_set(std::string_view text) {
  DigitSet out;
  for_each_char(text, [&](int digit) {
    if (digit >= 0) out.set(static_cast<std::size_t>(digit));
  });
  return out;
}

std::vector<std::string> tokens3(std::string_view text) {
  std::vector<std::string> out;
  for_each_token(text, true, [&](int index) { out.push_back(number_text(index)); });
  return out;
}

NumberSet parse_pool(std::string_view text, bool as_group) {
  NumberSet out;
  for_each_token(text, true, [&](int index) { out.set(static_cast<std::size_t>(index)); });
  return as_group ? with_orderings(out) : out;
}

NumberSet typed_numbers(std::string_view text) {
  NumberSet out;
  for_each_token(text, false, [&](int index) { out.set(static_cast<std::size_t>(index)); });
  return out;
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
  std::bitset<100> known;
  for_each_pos2_pair(text, [&](int x, int y) {
    const auto pair = static_cast<std::size_t>(x * 10 + y);
    if (!known.test(pair)) out.push_back({static_cast<char>('0' + x), static_cast<char>('0' + y)});
    known.set(pair);
  });
  return out;
}

std::bitset<100> pos2_pair_set(std::string_view text) {
  std::bitset<100> out;
  for_each_pos2_pair(text, [&](int x, int y) { out.set(static_cast<std::size_t>(x * 10 + y)); });
  return out;
}

std::string decode_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return valid_utf8(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return from_utf16(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return from_utf16(bytes.substr(2), true);
  return valid_utf8(bytes);
}

std::string decode_any_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFF\xFE" ||
      bytes.substr(0, 2) == "\xFE\xFF")
    return decode_text(bytes);
  if (const std::optional<bool> big_endian = utf16_without_mark(bytes))
    return from_utf16(bytes, *big_endian);
  std::string utf8 = valid_utf8(bytes);
  if (utf8.size() == bytes.size()) return utf8;
  return from_gbk(bytes);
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
  constexpr long long kLowest = std::numeric_limits<long long>::min();
  for (char ch : body) {
    if (!is_digit(ch)) return std::nullopt;
    const int digit = ch - '0';
    if (value < (kLowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kLowest) return std::nullopt;
    return -value;
  }
  return value;
}

}  // namespace engine
