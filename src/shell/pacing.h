#pragma once
// Frame pacing: frames follow each other no faster than one per budget, so that a move's 32
// frames take visible time on a fast machine. The frames themselves are untouched, and the
// first frame after a pause is shown at once.
#include <chrono>
#include <functional>

#include "vexilo/display/display.h"

namespace shell {

class FramePacer : public vexilo::display::FlipHook {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using SleepUntil = std::function<void(Clock::time_point)>;

  // The real clock and sleep unless others are given (the tests give a fake pair).
  explicit FramePacer(std::chrono::microseconds budget, Now now = {}, SleepUntil sleepUntil = {});

  // Waits until a budget has passed since the previous frame was shown.
  void BeforeFlip() override;
  void AfterFlip(SDL_Surface* shown) override;

  // The wait of the last BeforeFlip (zero when the frame was not held back).
  std::chrono::microseconds LastWait() const { return lastWait_; }

 private:
  std::chrono::microseconds budget_;
  Now now_;
  SleepUntil sleepUntil_;
  bool shownAny_ = false;
  Clock::time_point lastShown_{};
  std::chrono::microseconds lastWait_{0};
};

}  // namespace shell
