#include "files/conditions_file.h"

#include <array>
#include <string_view>

#include <QStringDecoder>

#include <engine/error.h>
#include <engine/json_io.h>
#include <engine/record.h>

#include "base/data_paths.h"

namespace qingshu {
namespace {

using engine::json;

// The keys of a shrink request; a record with none of them is some other file.
constexpr std::array<std::string_view, 9> kRequestKeys = {"mode",       "per_line",   "classify",
                                                          "show_notes", "global_min", "global_max",
                                                          "prize",      "mask",       "pages"};

std::string scalar_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_one_line(const json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += scalar_text(json(key));
      out += ": ";
      append_one_line(member, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ", ";
      first = false;
      append_one_line(element, out);
    }
    out += ']';
  } else {
    out += scalar_text(value);
  }
}

[[noreturn]] void fail(const QString& reason) { throw engine::EngineError(reason.toStdString()); }

/// How many rule records the pages of a request hold.
std::size_t rule_count(const json& payload) {
  std::size_t count = 0;
  const auto pages = payload.find("pages");
  if (pages == payload.end() || !pages->is_array()) return 0;
  for (const json& page : *pages) {
    if (!page.is_object()) continue;
    const auto rules = page.find("rules");
    if (rules != page.end() && rules->is_array()) count += rules->size();
  }
  return count;
}

// Values that stand for "nothing saved".
bool is_empty_value(const json& value) {
  if (value.is_null()) return true;
  if (value.is_object() || value.is_array()) return value.empty();
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_boolean()) return !value.get<bool>();
  if (value.is_number()) return value == 0;
  return false;
}

bool has_request_key(const json& record) {
  for (const std::string_view key : kRequestKeys) {
    if (record.contains(key)) return true;
  }
  return false;
}

// A session file holds its request under "shrink"; a record with "pages" is a request itself.
bool is_wrapped(const json& record) {
  return record.is_object() && record.contains("shrink") && !record.contains("pages");
}

}  // namespace

std::string conditions_file_text(const json& payload, bool crlf) {
  const std::string text = payload.dump(2, ' ', false, json::error_handler_t::replace);
  // The dump writes a CR inside a string as \r, so every line end it makes is a bare LF.
  return crlf ? crlf_line_ends(text) : text;
}

std::string session_file_text(const json& payload) {
  json wrapper = json::object();
  wrapper["shrink"] = payload;
  std::string out;
  append_one_line(wrapper, out);
  return out;
}

namespace {

QByteArray read_json_bytes(const QString& path) {
  const FileBytes file = read_file_bytes(path, kMaxJsonFileBytes);
  if (!file.ok()) {
    fail(
        read_problem_text(file, path, kMaxJsonFileBytes, QStringLiteral("，不是本软件的条件文件")));
  }
  return file.bytes;
}

}  // namespace

namespace {

// Refuses bytes that are no UTF-8 JSON text before the parser sees them.
void check_text(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    fail(QStringLiteral("文件以字节顺序标记（BOM）开头，不是本软件的条件文件格式。"));
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) fail(QStringLiteral("文件不是有效的 UTF-8 文本。"));
  if (decoded.trimmed().isEmpty()) fail(QStringLiteral("文件是空的，不是有效的 JSON。"));
}

}  // namespace

json json_from_bytes(const QByteArray& bytes) {
  check_text(bytes);
  return engine::parse_json(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

json read_json_file(const QString& path) { return json_from_bytes(read_json_bytes(path)); }

namespace {

// Keeps a request's mask ("mask" at the top, or under "shrink") to the numbers it can hold
// while the JSON is read: each entry is dropped as it is read, and only the first entry of
// each of the 1000 numbers is put back when the list ends. A file with millions of entries
// so costs neither memory nor, later, time; entries that are no number count for nothing in
// a shrink and are left out too.
class MaskBound {
 public:
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    using Event = json::parse_event_t;
    switch (event) {
      case Event::key:
        if (!levels_.empty()) levels_.back().key = parsed.get<std::string>();
        return true;
      case Event::object_start:
      case Event::array_start:
        levels_.push_back({event == Event::object_start, starts_mask(event), std::string()});
        return true;
      case Event::object_end:
      case Event::array_end: {
        const bool mask = levels_.back().mask;
        levels_.pop_back();
        if (mask) {
          parsed = std::move(kept_);
          kept_ = json::array();
          return true;
        }
        return keep(parsed);
      }
      case Event::value:
        return keep(parsed);
    }
    return true;
  }

 private:
  struct Level {
    bool object = false;
    bool mask = false;
    // The key of the member being read, in an object.
    std::string key;
  };

  bool in_mask() const { return !levels_.empty() && levels_.back().mask; }

  // An array starting now is a request's mask.
  bool starts_mask(json::parse_event_t event) const {
    if (event != json::parse_event_t::array_start || levels_.empty()) return false;
    if (!levels_.back().object || levels_.back().key != "mask") return false;
    return levels_.size() == 1 ||
           (levels_.size() == 2 && levels_[0].object && levels_[0].key == "shrink");
  }

  // Whether a value just read stays where it is: a mask's entry is taken out.
  bool keep(const json& value) {
    if (!in_mask()) return true;
    take(value);
    return false;
  }

  void take(const json& entry) {
    if (taken_ == engine::kNumberCount) return;
    std::string text = engine::value_text(entry);
    const int index = engine::number_index(text);
    if (index < 0 || seen_[static_cast<std::size_t>(index)]) return;
    seen_[static_cast<std::size_t>(index)] = true;
    ++taken_;
    kept_.push_back(std::move(text));
  }

  std::vector<Level> levels_;
  json kept_ = json::array();
  engine::NumberSet seen_;
  std::size_t taken_ = 0;
};

// Scans a request's text for its masks. Outside them only the structure is followed
// (strings, nesting and the keys that lead to a mask); the JSON reader checks the rest.
class MaskCutter {
 public:
  explicit MaskCutter(std::string_view text) : text_(text) {}

  std::optional<std::string> run() {
    if (!value(0, Role::other)) return std::nullopt;
    if (!cut_any_) return std::nullopt;
    out_.append(text_.substr(copied_));
    return std::move(out_);
  }

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skip_blanks() {
    while (at_ < text_.size() && blank(text_[at_])) ++at_;
  }
  bool peek(char c) {
    skip_blanks();
    return at_ < text_.size() && text_[at_] == c;
  }

  // A string at `at_`; its raw contents go to `contents`, and `plain` says whether it
  // holds no escape.
  bool string(std::string_view* contents, bool* plain) {
    if (!peek('"')) return false;
    const std::size_t start = ++at_;
    *plain = true;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') {
        *plain = false;
        ++at_;
      }
      ++at_;
    }
    if (at_ >= text_.size()) return false;
    *contents = text_.substr(start, at_ - start);
    ++at_;
    return true;
  }

  // A number or true, false or null: its text.
  bool bare(std::string_view* token) {
    skip_blanks();
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' ||
            c == 'E')) {
        break;
      }
      ++at_;
    }
    *token = text_.substr(start, at_ - start);
    return at_ > start;
  }

  bool take(char c) {
    if (!peek(c)) return false;
    ++at_;
    return true;
  }

  // What a value is to a request.
  enum class Role { other, mask, shrink };

  bool value(int depth, Role role) {
    if (depth > 512) return false;
    skip_blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '[' && role == Role::mask) return mask();
    if (c == '{') return object(depth, role == Role::shrink);
    if (take('[')) {
      if (take(']')) return true;
      do {
        if (!value(depth + 1, Role::other)) return false;
      } while (take(','));
      return take(']');
    }
    std::string_view contents;
    bool plain = true;
    if (c == '"') return string(&contents, &plain);
    return bare(&contents);
  }

  // An object; `shrink` when it is the value of "shrink" at the top.
  bool object(int depth, bool shrink) {
    ++at_;
    if (take('}')) return true;
    do {
      std::string_view key;
      bool plain = true;
      if (!string(&key, &plain) || !take(':')) return false;
      Role role = Role::other;
      if (plain && key == "mask" && (depth == 0 || shrink)) role = Role::mask;
      if (plain && key == "shrink" && depth == 0) role = Role::shrink;
      if (!value(depth + 1, role)) return false;
    } while (take(','));
    return take('}');
  }

  // A mask's array: copied up to its start, then only the first entry of each number.
  bool mask() {
    out_.append(text_.substr(copied_, at_ - copied_));
    ++at_;
    engine::NumberSet seen;
    std::string kept;
    const auto keep = [&](std::string_view entry, std::string_view digits) {
      const int index = engine::number_index(digits);
      if (index < 0 || seen[static_cast<std::size_t>(index)]) return;
      seen[static_cast<std::size_t>(index)] = true;
      if (!kept.empty()) kept += ',';
      kept.append(entry);
    };
    if (!take(']')) {
      do {
        skip_blanks();
        const std::size_t start = at_;
        std::string_view contents;
        bool plain = true;
        if (at_ < text_.size() && text_[at_] == '"') {
          if (!string(&contents, &plain) || !plain) return false;
          keep(text_.substr(start, at_ - start), contents);
        } else {
          if (!bare(&contents)) return false;
          // A number of three digits reads as its digits; JSON allows no leading zero.
          if (contents.front() >= '1' && contents.front() <= '9') keep(contents, contents);
        }
      } while (take(','));
      if (!take(']')) return false;
    }
    out_ += '[';
    out_ += kept;
    out_ += ']';
    copied_ = at_;
    cut_any_ = true;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t copied_ = 0;
  std::string out_;
  bool cut_any_ = false;
};

// The JSON of a request file's bytes, its mask kept to the numbers it can hold. The bytes
// are checked as json_from_bytes checks them when `explained`; otherwise only a byte-order
// mark, which the parser would pass over, is refused first: text that is not UTF-8, or
// empty, fails in the parser all the same, and decoding a large file only to word a reason
// nobody reads would cost the start as much again.
json request_from_bytes(const QByteArray& bytes, bool explained) {
  if (explained) {
    check_text(bytes);
  } else if (bytes.startsWith("\xEF\xBB\xBF")) {
    fail(QStringLiteral("文件以字节顺序标记（BOM）开头。"));
  }
  return engine::parse_json(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), MaskBound());
}

}  // namespace

std::optional<std::string> cut_masks(std::string_view text) { return MaskCutter(text).run(); }

json conditions_from_bytes(const QByteArray& bytes) {
  json payload = request_from_bytes(bytes, true);
  const bool wrapped = is_wrapped(payload);
  if (wrapped) payload = json(payload["shrink"]);
  if (!payload.is_object() && !is_empty_value(payload)) {
    fail(wrapped ? QStringLiteral("“shrink”下面不是条件记录。")
                 : QStringLiteral("文件的最上层不是条件记录。"));
  }
  // A record with none of the request's keys, or an empty value, would load nothing
  // and only reset the option bar.
  if (!payload.is_object() || !has_request_key(payload)) {
    fail(QStringLiteral("不是青枢号匣的条件文件。"));
  }
  const std::size_t rules = rule_count(payload);
  if (rules > kMaxLoadedRules) {
    fail(
        QStringLiteral("文件里有 %1 条规则，一次最多载入 %2 条。").arg(rules).arg(kMaxLoadedRules));
  }
  return payload;
}

json read_conditions_file(const QString& path) {
  return conditions_from_bytes(read_json_bytes(path));
}

std::optional<json> read_session_file(const QString& path) {
  json session;
  try {
    // A damaged session only costs the restore, silently: no reason is needed.
    QByteArray bytes = read_json_bytes(path);
    // A mask of millions of entries is cut before the reader sees it.
    if (std::optional<std::string> cut = cut_masks(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
      bytes = QByteArray::fromStdString(*cut);
    }
    session = request_from_bytes(bytes, false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!session.is_object()) return std::nullopt;
  const auto shrink = session.find("shrink");
  if (shrink == session.end() || !shrink->is_object() || shrink->empty()) return std::nullopt;
  if (rule_count(*shrink) > kMaxLoadedRules) return std::nullopt;
  return *shrink;
}

void write_session(const json& payload) {
  // A missing or read-only data folder must not spoil a shrink that succeeded.
  write_file_atomic(session_path(), session_file_text(payload), nullptr);
}

}  // namespace qingshu
