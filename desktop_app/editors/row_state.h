#pragma once

#include <functional>

#include <QString>

#include <engine/numbers.h>

namespace qingshu {

class WrapBar;

/// One row of a row list, as its factory made it.
struct RowState {
  WrapBar* frame = nullptr;  ///< the row's bar; destroying it removes the row
  QString word;              ///< the word record titles start with, e.g. "断组"
  std::function<engine::json(int index)> collect;  ///< the row's record at position `index`
  std::function<void(const engine::json&)> apply;  ///< fills a fresh row from a saved record
};

/// Fills a row's bar with its widgets and returns the row.
using RowFactory = std::function<RowState(WrapBar* frame)>;

}  // namespace qingshu
