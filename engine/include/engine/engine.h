#pragma once

/// Everything the desktop program and the tool use of the engine.
#include "engine/backtest.h"
#include "engine/base_sets.h"
#include "engine/error.h"
#include "engine/evaluate.h"
#include "engine/format.h"
#include "engine/history.h"
#include "engine/json.h"
#include "engine/json_io.h"
#include "engine/number_list.h"
#include "engine/numbers.h"
#include "engine/record.h"
#include "engine/rules.h"
#include "engine/schema.h"
#include "engine/self_check.h"
#include "engine/stats.h"
#include "engine/text.h"
