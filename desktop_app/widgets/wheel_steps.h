#pragma once

namespace qingshu {

/// Adds wheel rotations up from one event to the next, so the small steps of touchpads
/// and smooth-scrolling wheels scroll as far as whole notches do: 120 make one unit.
class WheelSteps {
 public:
  /// The whole units that `delta` completes (positive is down); the rest is kept for later.
  int take(int delta);

 private:
  long long rest_ = 0;
};

}  // namespace qingshu
