#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "engine/error.h"

namespace engine {

/// Runs one request so that every failure leaves as EngineError, in the words of
/// `request` ("缩水请求", …): a failure of the engine's own passes through, running
/// out of memory and any other exception are named.
template <class F>
auto guarded(std::string_view request, F f) -> decltype(f()) {
  try {
    return f();
  } catch (const EngineError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EngineError(std::string(request) + "太大，内存不足。");
  } catch (const std::exception& e) {
    throw EngineError(std::string(request) + "无法处理：" + e.what());
  }
}

}  // namespace engine
