#include "widgets/wheel_steps.h"

namespace qingshu {

int WheelSteps::take(int delta) {
  // A turn the other way starts afresh: a half step back must not eat the next step forward.
  if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
  rest_ += delta;
  const long long units = -rest_ / 120;
  rest_ += units * 120;
  return static_cast<int>(units);
}

}  // namespace qingshu
