// qingshu-engine: the engine's command-line tool. One JSON request in, one
// JSON result out; failures go to standard error in the engine's own words.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "engine/engine.h"
#include "engine/json_io.h"

namespace {

// Process exit codes. kUsageError is returned only before a command runs; once one has started,
// the outcome is kOk or kFailed.
enum Exit { kOk = 0, kFailed = 1, kUsageError = 2 };

// Reads the stream to its end in 64 KiB chunks. The size is checked after each chunk, so a stream
// that never ends is still refused soon after it passes the limit; a text of exactly limit bytes
// is accepted. The shown string names the source in error messages.
std::string read_all(std::istream& in, std::size_t limit, const std::string& shown) {
  std::string text;
  char buffer[1 << 16];
  // The last, short read sets the fail state but still delivers bytes, so gcount() must be tested
  // too or the tail would be lost. For 70000 bytes, the first read gives 65536 and the second
  // fails with 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit)
      throw engine::EngineError(shown + " 超过 " + std::to_string(limit / (1024 * 1024)) + " MB。");
  }
  // End of input also stops the loop, but only bad() means a real read error.
  if (in.bad()) throw engine::EngineError("无法读取" + shown + "。");
  return text;
}

std::string read_request(const std::string& file, std::size_t limit) {
  if (file == "-") return read_all(std::cin, limit, "标准输入");
  // Only a regular file is opened, as in the window: a pipe without a writer would hold the
  // open for ever, and a device may never end.
  std::error_code status_error;
  // The error_code overload reports trouble through its argument instead of throwing.
  const auto type = std::filesystem::status(file, status_error).type();
  if (type == std::filesystem::file_type::not_found)
    throw engine::EngineError("无法打开文件：" + file + "（没有这个文件）");
  if (type == std::filesystem::file_type::directory)
    throw engine::EngineError(file + " 是文件夹，不是文件。");
  // When the status could not be determined, the check is skipped and the open below gets to
  // report the reason.
  if (!status_error && type != std::filesystem::file_type::regular)
    throw engine::EngineError(file + " 不是普通文件。");
  // Cleared so that a value left by an earlier call is not taken for the reason the open failed.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // Saved at once, because later library calls may change errno.
    const int why = errno;
    const char* reason = why == EACCES || why == EPERM ? "（没有读取权限）"
                         : why == ENOENT               ? "（没有这个文件）"
                                                       : "";
    throw engine::EngineError("无法打开文件：" + file + reason);
  }
  return read_all(in, limit, "文件 " + file);
}

engine::json history_json(const engine::DrawAnswer& answer) {
  engine::json draws = engine::json::array();
  for (const engine::Draw& draw : answer.history.draws)
    draws.push_back(engine::json{{"period", draw.period},
                                 {"number", engine::number_text(draw.number)},
                                 {"date", draw.date},
                                 {"trial", draw.trial}});
  engine::json out = engine::json::object();
  out["draws"] = std::move(draws);
  if (const auto& pending = answer.history.pending) {
    out["pending"] = engine::json{
        {"period", pending->period}, {"date", pending->date}, {"trial", pending->trial}};
  } else {
    // The key is written even when nothing is pending, so readers find null rather than a missing
    // field.
    out["pending"] = nullptr;
  }
  out["skipped"] = answer.skipped;
  return out;
}

void print(const engine::json& value) {
  // Indent -1 keeps the result on one line. The replace handler substitutes invalid UTF-8, where
  // the default handler would throw.
  std::cout << value.dump(-1, ' ', false, engine::json::error_handler_t::replace) << '\n';
}

// With the largest size_t as limit, the size check in read_all can never fire, so these requests
// have no cap here.
engine::json read_json_request(const std::string& file) {
  return engine::parse_json(read_request(file, std::numeric_limits<std::size_t>::max()));
}

/// One command of the tool: its name, whether it reads a request (from a file or standard
/// input), the line of the usage text that says what it does, and what it prints.
struct Command {
  std::string_view name;
  // Also sets how many arguments main accepts for the command.
  bool takes_file;
  std::string_view does;
  // A plain function pointer: the lambdas in the table capture nothing, so they convert to it and
  // the table can be constexpr.
  void (*run)(const std::string& file);
};

// clang-format off
constexpr Command kCommands[] = {
    {"self-check", false, "运行自检（不带命令时也运行自检）",
     [](const std::string&) { std::cout << engine::self_check() << '\n'; }},
    {"evaluate", true, "缩水：读入一个请求，输出结果",
     [](const std::string& file) { print(engine::to_json(engine::evaluate(read_json_request(file)))); }},
    {"base", true, "大底处理：读入一个请求，输出结果",
     [](const std::string& file) { print(engine::to_json(engine::process_base(read_json_request(file)))); }},
    {"sets", true, "集合运算：读入一个请求，输出结果",
     [](const std::string& file) { print(engine::to_json(engine::process_sets(read_json_request(file)))); }},
    {"backtest", true, "回测：读入缩水条件和历次开奖号，输出每期的检查结果",
     [](const std::string& file) { print(engine::to_json(engine::backtest(read_json_request(file)))); }},
    {"stats", true, "遗漏统计：读入历次开奖号，输出每个条件选项的出现次数和遗漏",
     [](const std::string& file) { print(engine::to_json(engine::history_stats(read_json_request(file)))); }},
    {"history", true, "读入开奖历史（文字、网页或开奖网站的 JSON 回应），按期号顺序输出读到的开奖号",
     [](const std::string& file) {
       // The raw text goes straight to the history parser, not through parse_json, since it need
       // not be JSON. This is the one command with a size limit.
       print(history_json(engine::parse_draw_answer(read_request(file, engine::kMaxHistoryBytes))));
     }},
    {"schema", false, "输出条件目录",
     [](const std::string&) { print(engine::to_json(engine::schema())); }},
    {"merge", true, "方案合并：读入几个方案的结果，输出出现次数在范围内的号码和各次数的个数",
     [](const std::string& file) { print(engine::to_json(engine::process_merge(read_json_request(file)))); }},
    {"tickets", true, "投注单：读入结果号码、玩法和倍数，输出投注单、注数和金额",
     [](const std::string& file) { print(engine::to_json(engine::process_tickets(read_json_request(file)))); }},
};
// clang-format on

const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

/// A line of the usage text's command list, the descriptions lined up in one column.
std::string usage_line(std::string_view name, bool takes_file, std::string_view does) {
  constexpr std::size_t kColumn = 17;
  std::string head(name);
  std::size_t width = head.size();
  // Width is counted apart from head.size() because each Chinese character takes three bytes but
  // two columns. For evaluate, 8 + 7 = 15 leaves 2 spaces; for self-check, 10 leaves 7.
  if (takes_file) {
    head += " [文件]";
    width += 7;  // " [文件]" takes seven columns on a terminal
  }
  return "  " + head + std::string(std::max<std::size_t>(kColumn - width, 2), ' ') +
         std::string(does) + "\n";
}

std::string usage() {
  std::string text = "用法：qingshu-engine [命令] [文件]\n\n命令：\n";
  for (const Command& command : kCommands)
    text += usage_line(command.name, command.takes_file, command.does);
  text += usage_line("--help", false, "显示本说明");
  text +=
      "\n"
      "请求是一个 JSON 对象（history 读入的是开奖历史），从文件读入；没有文件或文件为 - "
      "时从标准输入读入。\n"
      "结果是一行 JSON，写到标准输出。出错时说明写到标准错误，退出码为 1；用法不对时退出码为 2。\n";
  return text;
}

// The same text as --help, but on standard error and with a failing code, so a caller reading
// standard output never takes it for a result.
int usage_error() {
  std::cerr << usage();
  return kUsageError;
}

int run(const Command& command, const std::string& file) {
  command.run(file);
  // Output is buffered, so a failed write, such as to a full disk, may show only after the flush;
  // testing the stream earlier could report success for a lost result.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "无法写出结果。\n";
    return kFailed;
  }
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Results are UTF-8 bytes with bare line feeds, whatever the console.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  // Must come before the first input or output on the standard streams.
  std::ios::sync_with_stdio(false);

  const std::string name = argc > 1 ? argv[1] : "self-check";
  if (name == "--help" || name == "-h") {
    if (argc > 2) return usage_error();
    std::cout << usage();
    return kOk;
  }
  const Command* command = find_command(name);
  // argc counts the program name, so a command with a file allows 3 and one without allows 2:
  // "schema x" has 3 and gets the usage text.
  if (command == nullptr || argc > (command->takes_file ? 3 : 2)) return usage_error();
  const std::string file = argc > 2 ? argv[2] : "-";

  // Handlers are tried in order, so bad_alloc must stand before std::exception, its base class.
  // Each prints its message and falls through to the kFailed return.
  try {
    return run(*command, file);
  } catch (const engine::EngineError& e) {
    std::cerr << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "内存不足，无法完成请求。\n";
  } catch (const std::exception& e) {
    std::cerr << "请求无法处理：" << e.what() << '\n';
  }
  return kFailed;
}
