# Runs the engine tool as a user would: exit codes, standard input, files, errors.
# Expects -DTOOL=<qingshu-engine> -DWORK=<scratch directory>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/sets.json [[{"a":"001 002","b":"002 003","op":"a_sub_b"}]])
file(WRITE ${WORK}/base.json [[{"pools":[{"name":"甲","text":"001 002 003"},{"text":"002 003 004"}],"prize":"0 0 2"}]])
file(WRITE ${WORK}/shrink.json [[{"pages":[{"id":"sum","rules":[{"type":"metric","metric":"sum","values":["0"]}]}]}]])
file(WRITE ${WORK}/history.txt "2026107 2026-06-14 4 0 9\n666\n第2026106期 123\n期号 开奖号\n")
file(WRITE ${WORK}/history_pending.txt "2026106 123 试机号 512\n试机号 777 待开奖 2026107 2026-06-15\n")
file(WRITE ${WORK}/sports.json [[{"errorCode":"0","value":{"pages":77,"list":[{"lotteryDrawNum":"26162","lotteryDrawResult":"3 6 9","lotteryDrawTime":"2026-06-21"}]}}]])
file(WRITE ${WORK}/trial_draws.json [[{"draws":[{"period":"2026001","number":"000","date":"2026-01-01","trial":"512"},{"period":"2026002","number":"123","trial":""}]}]])
file(WRITE ${WORK}/bad_trial.json [[{"draws":[{"period":"2026001","number":"000","trial":"51"}]}]])
file(WRITE ${WORK}/backtest.json [[{"shrink":{"pages":[{"title":"和值设定","rules":[{"type":"metric","metric":"sum","values":["0"],"title":"和值"}]}]},"draws":[{"period":"2026001","number":"000"},{"period":"2026002","number":"123"}]}]])
set(trial_rule [[{"title":"关系设定","rules":[{"type":"relation","ref":"trial","metric":"same","values":["3"],"title":"试机号同号"}]}]])
file(WRITE ${WORK}/relation.json "{\"reference\":{\"trial\":\"123\",\"previous\":\"\"},\"pages\":[${trial_rule}]}")
file(WRITE ${WORK}/relation_missing.json "{\"pages\":[${trial_rule}]}")
file(WRITE ${WORK}/relation_backtest.json "{\"shrink\":{\"pages\":[${trial_rule}]},\"draws\":[{\"period\":\"2026001\",\"number\":\"000\",\"trial\":\"000\"},{\"period\":\"2026002\",\"number\":\"123\"},{\"period\":\"2026003\",\"number\":\"456\",\"trial\":\"789\"}]}")
file(WRITE ${WORK}/stats.json [[{"draws":[{"period":"2026001","number":"000"},{"period":"2026002","number":"123"}],"last":1}]])
file(WRITE ${WORK}/stats_negative.json [[{"draws":[],"last":-2}]])
file(WRITE ${WORK}/stats_fraction.json [[{"draws":[],"last":0.5}]])
file(WRITE ${WORK}/bad_draws.json [[{"shrink":{},"draws":[{"number":"12"}]}]])
file(WRITE ${WORK}/invalid.json [[{"a": "001",]])
file(WRITE ${WORK}/bad_request.json [[{"per_line":"x"}]])
file(WRITE ${WORK}/not_object.json [=[[1, 2]]=])
string(REPEAT "[" 100000 deep)
file(WRITE ${WORK}/deep.json "${deep}")
file(WRITE ${WORK}/empty.json "")

set(failures 0)

# run_tool(<name> <rc> <stdout regex> <stderr regex> [INPUT <file>] [TIMEOUT <s>] ARGS <args...>)
function(run_tool name rc out_regex err_regex)
  cmake_parse_arguments(RUN "" "INPUT;TIMEOUT" "ARGS" ${ARGN})
  set(input_option)
  if(RUN_INPUT)
    set(input_option INPUT_FILE ${RUN_INPUT})
  endif()
  if(NOT RUN_TIMEOUT)
    set(RUN_TIMEOUT 60)
  endif()
  execute_process(COMMAND ${TOOL} ${RUN_ARGS} ${input_option}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE got TIMEOUT ${RUN_TIMEOUT})
  set(problems)
  if(NOT got STREQUAL "${rc}")
    list(APPEND problems "exit ${got}, expected ${rc}")
  endif()
  if(NOT out MATCHES "${out_regex}")
    list(APPEND problems "stdout does not match ${out_regex}")
  endif()
  if(NOT err MATCHES "${err_regex}")
    list(APPEND problems "stderr does not match ${err_regex}")
  endif()
  if(problems)
    message(SEND_ERROR "${name}: ${problems}\n--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
endfunction()

set(ok_line "^self_check ok direct 1000 groups 220\n$")
run_tool("no arguments" 0 "${ok_line}" "^$")
run_tool("self-check" 0 "${ok_line}" "^$" ARGS self-check)
run_tool("help" 0 "^用法：qingshu-engine" "^$" ARGS --help)

run_tool("sets from a file" 0
  "^{\"count\":1,\"text\":\"001\",\"numbers\":\\[\"001\"\\],\"mode\":\"direct\"}\n$" "^$"
  ARGS sets ${WORK}/sets.json)
run_tool("sets from standard input" 0 "^{\"count\":1,\"text\":\"001\"" "^$"
  INPUT ${WORK}/sets.json ARGS sets)
run_tool("sets from -" 0 "^{\"count\":1,\"text\":\"001\"" "^$"
  INPUT ${WORK}/sets.json ARGS sets -)
run_tool("base" 0
  "^{\"count\":2,\"direct_count\":2,\"text\":\"002 003\",\"numbers\":\\[\"002\",\"003\"\\],\"verify\":{\"number\":\"002\",\"kept\":true},\"groups\":{\"all\":\\[\"002\",\"003\"\\]}}\n$"
  "^$" ARGS base ${WORK}/base.json)
run_tool("evaluate" 0 "^{\"count\":1,\"direct_count\":1,\"text\":\"000\"" "^$"
  ARGS evaluate ${WORK}/shrink.json)
run_tool("backtest" 0
  "^{\"draws\":2,\"skipped\":0,\"kept\":1,\"kept_run\":0,\"max_kept_run\":1,\"miss_run\":1,\"max_miss_run\":1,\"rules\":\\[{\"title\":\"和值\",\"soft\":false,\"passed\":1,\"miss_run\":1,\"max_miss_run\":1,\"run\":0,\"max_run\":1,\"last_miss\":\"2026002\"}\\],\"results\":\\[{\"period\":\"2026001\",\"number\":\"000\",\"kept\":true,\"failed\":\\[\\]},{\"period\":\"2026002\",\"number\":\"123\",\"kept\":false,\"failed\":\\[\"和值\"\\]}\\]}\n$"
  "^$" ARGS backtest ${WORK}/backtest.json)
run_tool("evaluate against a reference" 0 "^{\"count\":6,\"direct_count\":6,\"text\":\"123 132 213 231 312 321\"" "^$"
  ARGS evaluate ${WORK}/relation.json)
run_tool("evaluate without the reference" 1 "^$" "「关系设定」的「试机号同号」要用本期试机号，现在没有。"
  ARGS evaluate ${WORK}/relation_missing.json)
run_tool("backtest against each draw's reference" 0
  "^{\"draws\":2,\"skipped\":1,\"kept\":1,\"kept_run\":0,\"max_kept_run\":1,\"miss_run\":1,\"max_miss_run\":1,\"rules\":\\[{\"title\":\"试机号同号\",\"soft\":false,\"passed\":1,\"miss_run\":1,\"max_miss_run\":1,\"run\":0,\"max_run\":1,\"last_miss\":\"2026003\"}\\],\"results\":\\[{\"period\":\"2026001\",\"number\":\"000\",\"kept\":true,\"failed\":\\[\\]},{\"period\":\"2026003\",\"number\":\"456\",\"kept\":false,\"failed\":\\[\"试机号同号\"\\]}\\]}\n$"
  "^$" ARGS backtest ${WORK}/relation_backtest.json)
run_tool("backtest from standard input" 0 "^{\"draws\":2," "^$" INPUT ${WORK}/backtest.json ARGS backtest -)
run_tool("backtest with a bad draw" 1 "^$" "draws.*12" ARGS backtest ${WORK}/bad_draws.json)
run_tool("stats" 0
  "^{\"draws\":1,\"blocks\":\\[{\"id\":\"dan_bai\",\"title\":\"百位\",\"items\":\\[{\"value\":\"0\",\"label\":\"0\",\"numbers\":100,\"count\":0,\"current\":1,\"max_miss\":1,\"average_miss\":1.0,\"ratio\":1.0,\"run\":0,\"max_run\":0,\"heat\":\"温\"},{\"value\":\"1\",\"label\":\"1\",\"numbers\":100,\"count\":1,.*\"id\":\"trend\".*}\\]}\n$"
  "^$" ARGS stats ${WORK}/stats.json)
run_tool("stats from standard input" 0 "^{\"draws\":1," "^$" INPUT ${WORK}/stats.json ARGS stats -)
run_tool("stats with a bad draw" 1 "^$" "draws.*12" ARGS stats ${WORK}/bad_draws.json)
run_tool("stats of invalid JSON" 1 "^$" "JSON" ARGS stats ${WORK}/invalid.json)
run_tool("stats with a negative last" 1 "^$" "「last」要填 0 或更大的整数" ARGS stats ${WORK}/stats_negative.json)
run_tool("stats with a fractional last" 1 "^$" "「last」.*不是整数" ARGS stats ${WORK}/stats_fraction.json)
run_tool("schema" 0 "^{\"pages\":\\[{\"id\":\"common\",\"title\":\"常规条件\",\"blocks\":\\[{\"id\":\"dan_bai\",.*\"kind\":\"kill_fushi\"}\\]},{\"id\":\"relation\",\"title\":\"关系设定\",\"blocks\":\\[{\"id\":\"trial_same\",.*\"id\":\"prev_span_diff\",.*\\]}\\]}\\]}\n$"
  "^$" ARGS schema)

run_tool("invalid JSON" 1 "^$" "JSON" ARGS sets ${WORK}/invalid.json)
run_tool("empty input" 1 "^$" "JSON" INPUT ${WORK}/empty.json ARGS base)
run_tool("deep nesting" 1 "^$" "嵌套" ARGS evaluate ${WORK}/deep.json)
run_tool("failing request" 1 "^$" "per_line.*x" ARGS base ${WORK}/bad_request.json)
run_tool("request not an object" 1 "^$" "对象" ARGS sets ${WORK}/not_object.json)
run_tool("missing file" 1 "^$" "^无法打开文件：.*missing.json（没有这个文件）\n$" ARGS base ${WORK}/missing.json)
run_tool("a folder" 1 "^$" "^.*tool_test 是文件夹，不是文件。\n$" ARGS history ${WORK})
# A pipe is refused before it is opened: opening one without a writer waits for ever.
find_program(MKFIFO mkfifo)
if(MKFIFO)
  execute_process(COMMAND ${MKFIFO} ${WORK}/pipe)
  run_tool("a pipe" 1 "^$" "^.*pipe 不是普通文件。\n$" TIMEOUT 10 ARGS history ${WORK}/pipe)
endif()
# Root reads every file, so the refusal is only seen as another user.
file(WRITE ${WORK}/locked.txt "2026001 123\n")
file(CHMOD ${WORK}/locked.txt PERMISSIONS OWNER_WRITE)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0" AND NOT WIN32)
  run_tool("unreadable file" 1 "^$" "^无法打开文件：.*locked.txt（没有读取权限）\n$"
    ARGS history ${WORK}/locked.txt)
endif()

run_tool("unknown command" 2 "^$" "^用法：" ARGS shrink)
run_tool("too many arguments" 2 "^$" "^用法：" ARGS sets a.json b.json)
run_tool("self-check takes no file" 2 "^$" "^用法：" ARGS self-check x.json)
run_tool("history, newest first" 0
  "^{\"draws\":\\[{\"period\":\"2026106\",\"number\":\"123\",\"date\":\"\",\"trial\":\"\"},{\"period\":\"\",\"number\":\"666\",\"date\":\"\",\"trial\":\"\"},{\"period\":\"2026107\",\"number\":\"409\",\"date\":\"2026-06-14\",\"trial\":\"\"}\\],\"pending\":null,\"skipped\":1}\n$"
  "^$" ARGS history ${WORK}/history.txt)
run_tool("history with a 试机号 and a pending draw" 0
  "^{\"draws\":\\[{\"period\":\"2026106\",\"number\":\"123\",\"date\":\"\",\"trial\":\"512\"}\\],\"pending\":{\"period\":\"2026107\",\"date\":\"2026-06-15\",\"trial\":\"777\"},\"skipped\":0}\n$"
  "^$" ARGS history ${WORK}/history_pending.txt)
run_tool("history of a sports-lottery answer" 0
  "^{\"draws\":\\[{\"period\":\"2026162\",\"number\":\"369\",\"date\":\"2026-06-21\",\"trial\":\"\"}\\],\"pending\":null,\"skipped\":0}\n$"
  "^$" ARGS history ${WORK}/sports.json)
run_tool("stats takes date and trial" 0 "^{\"draws\":2," "^$" ARGS stats ${WORK}/trial_draws.json)
run_tool("stats of the relation blocks" 0
  "{\"id\":\"trial_same\",\"title\":\"试机号同号\",\"draws\":1,\"items\":\\[{\"value\":\"0\",\"label\":\"0\",\"numbers\":null,\"count\":1,.*\"heat\":\"\"}.*{\"id\":\"prev_same\",\"title\":\"上期同号\",\"draws\":1,"
  "^$" ARGS stats ${WORK}/trial_draws.json)
run_tool("a trial that is not three digits" 1 "^$" "试机号“51”不是三位数字" ARGS stats ${WORK}/bad_trial.json)
run_tool("history from standard input" 0 "\"skipped\":1}\n$" "^$" INPUT ${WORK}/history.txt ARGS history -)
run_tool("history of a missing file" 1 "^$" "无法打开文件：.*（没有这个文件）" ARGS history ${WORK}/none.txt)
run_tool("backtest takes one file" 2 "^$" "^用法：" ARGS backtest a.json b.json)

# Plan results merged, and a result turned into tickets.
file(WRITE ${WORK}/merge.json [=[{"results":[["001","002","003"],["002","003","004"],["003","005","003"]],"min":2}]=])
file(WRITE ${WORK}/merge_bad.json [=[{"results":[["001"],["002","12"]]}]=])
file(WRITE ${WORK}/tickets.json [=[{"numbers":["134","135","136","234","235","236"],"multiple":2}]=])
file(WRITE ${WORK}/tickets_group.json [=[{"numbers":["123","124","134","234","112"],"play":"group"}]=])
file(WRITE ${WORK}/tickets_bad.json [=[{"numbers":["123","1234"]}]=])
file(WRITE ${WORK}/tickets_multiple.json [=[{"numbers":["123"],"multiple":100}]=])
run_tool("merge" 0 "^{\"numbers\":\\[\"002\",\"003\"\\],\"counts\":{\"0\":995,\"1\":3,\"2\":1,\"3\":1}}\n$" "^$"
  ARGS merge ${WORK}/merge.json)
run_tool("merge from standard input" 0 "^{\"numbers\":\\[\"002\"" "^$" INPUT ${WORK}/merge.json ARGS merge -)
run_tool("merge with an entry that is no number" 1 "^$"
  "^「results」的第 2 项的第 2 项“12”不是三位数字。\n$" ARGS merge ${WORK}/merge_bad.json)
run_tool("merge of no object" 1 "^$" "对象" ARGS merge ${WORK}/not_object.json)
run_tool("tickets" 0
  "^{\"tickets\":\\[{\"kind\":\"直选复式\",\"digits\":\\[\\[\"1\",\"2\"\\],\\[\"3\"\\],\\[\"4\",\"5\",\"6\"\\]\\],\"bets\":6}\\],\"bets\":6,\"cost\":24}\n$"
  "^$" ARGS tickets ${WORK}/tickets.json)
run_tool("group tickets" 0
  "^{\"tickets\":\\[{\"kind\":\"组六复式\",\"digits\":\\[\"1\",\"2\",\"3\",\"4\"\\],\"bets\":4},{\"kind\":\"组三单式\",\"digits\":\\[\"1\",\"1\",\"2\"\\],\"bets\":1}\\],\"bets\":5,\"cost\":10}\n$"
  "^$" ARGS tickets ${WORK}/tickets_group.json)
run_tool("tickets with an entry that is no number" 1 "^$"
  "^「numbers」的第 2 项“1234”不是三位数字。\n$" ARGS tickets ${WORK}/tickets_bad.json)
run_tool("tickets with a multiple out of range" 1 "^$" "^「multiple」的值“100”" ARGS tickets ${WORK}/tickets_multiple.json)
run_tool("tickets of invalid JSON" 1 "^$" "JSON" ARGS tickets ${WORK}/invalid.json)
run_tool("tickets takes one file" 2 "^$" "^用法：" ARGS tickets a.json b.json)
