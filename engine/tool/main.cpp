// qingshu-engine: the engine's command-line tool. One JSON request in, one
// JSON result out; failures go to standard error in the engine's own words.

#include <cstdio>
#include <exception>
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

constexpr std::string_view kUsage =
    "用法：qingshu-engine [命令] [文件]\n"
    "\n"
    "命令：\n"
    "  self-check      运行自检（不带命令时也运行自检）\n"
    "  evaluate [文件]  缩水：读入一个请求，输出结果\n"
    "  base [文件]      大底处理：读入一个请求，输出结果\n"
    "  sets [文件]      集合运算：读入一个请求，输出结果\n"
    "  backtest [文件]  回测：读入缩水条件和历次开奖号，输出每期的检查结果\n"
    "  stats [文件]     遗漏统计：读入历次开奖号，输出每个条件选项的出现次数和遗漏\n"
    "  history [文件]   读入一段开奖历史文字（不是 JSON），按期号顺序输出读到的开奖号\n"
    "  schema          输出条件目录\n"
    "  --help          显示本说明\n"
    "\n"
    "请求是一个 JSON 对象（history 读入的是文字），从文件读入；没有文件或文件为 - "
    "时从标准输入读入。\n"
    "结果是一行 JSON，写到标准输出。出错时说明写到标准错误，退出码为 1；用法不对时退出码为 2。\n";

enum Exit { kOk = 0, kFailed = 1, kUsageError = 2 };

int usage_error() {
  std::cerr << kUsage;
  return kUsageError;
}

std::string read_all(std::istream& in, std::size_t limit, const std::string& shown) {
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit)
      throw engine::EngineError(shown + " 超过 " + std::to_string(limit / (1024 * 1024)) + " MB。");
  }
  if (in.bad()) throw engine::EngineError("无法读取" + shown + "。");
  return text;
}

std::string read_request(const std::string& file, std::size_t limit) {
  if (file == "-") return read_all(std::cin, limit, "标准输入");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::EngineError("无法打开文件：" + file);
  return read_all(in, limit, "文件 " + file);
}

engine::json history_json(const engine::HistoryText& history) {
  engine::json draws = engine::json::array();
  for (const engine::Draw& draw : history.draws)
    draws.push_back(
        engine::json{{"period", draw.period}, {"number", engine::number_text(draw.number)}});
  engine::json out = engine::json::object();
  out["draws"] = std::move(draws);
  out["skipped"] = history.skipped;
  return out;
}

void print(const engine::json& value) {
  std::cout << value.dump(-1, ' ', false, engine::json::error_handler_t::replace) << '\n';
}

int run(const std::string& command, const std::string& file) {
  if (command == "self-check") {
    std::cout << engine::self_check() << '\n';
  } else if (command == "schema") {
    print(engine::to_json(engine::schema()));
  } else if (command == "history") {
    print(history_json(engine::parse_history(read_request(file, engine::kMaxHistoryBytes))));
  } else {
    const engine::json request =
        engine::parse_json(read_request(file, std::numeric_limits<std::size_t>::max()));
    if (command == "evaluate") {
      print(engine::to_json(engine::evaluate(request)));
    } else if (command == "backtest") {
      print(engine::to_json(engine::backtest(request)));
    } else if (command == "stats") {
      print(engine::to_json(engine::history_stats(request)));
    } else if (command == "base") {
      print(engine::to_json(engine::process_base(request)));
    } else {
      print(engine::to_json(engine::process_sets(request)));
    }
  }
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
  std::ios::sync_with_stdio(false);

  const std::string command = argc > 1 ? argv[1] : "self-check";
  if (command == "--help" || command == "-h") {
    if (argc > 2) return usage_error();
    std::cout << kUsage;
    return kOk;
  }
  const bool takes_file = command == "evaluate" || command == "base" || command == "sets" ||
                          command == "backtest" || command == "history" || command == "stats";
  const bool bare = command == "self-check" || command == "schema";
  if (!(takes_file || bare)) return usage_error();
  if (bare && argc > 2) return usage_error();
  if (takes_file && argc > 3) return usage_error();
  const std::string file = argc > 2 ? argv[2] : "-";

  try {
    return run(command, file);
  } catch (const engine::EngineError& e) {
    std::cerr << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "内存不足，无法完成请求。\n";
  } catch (const std::exception& e) {
    std::cerr << "请求无法处理：" << e.what() << '\n';
  }
  return kFailed;
}
