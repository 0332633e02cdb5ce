#pragma once
// Frame pacing: frames follow each other no faster than one per budget, so that a move's 32
// frames take visible time on a fast machine. The frames themselves are untouched, and the
// first frame after a pause is shown at once.
//
// Catching up: while a key waits to be handled, frames are left unshown and not waited for, so
// the move in progress reaches its end at once and the waiting keys are applied in order; the
// screen is never more than about one move behind the keys. The last key's move, with nothing
// waiting behind it, plays whole, frame for frame.
#include <chrono>
#include <functional>

#include "vexilo/display/display.h"

namespace shell {

class FramePacer : public vexilo::display::FlipHook {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using SleepUntil = std::function<void(Clock::time_point)>;
  // True when a key is waiting to be handled.
  using KeysWaiting = std::function<bool()>;

  // The real clock and sleep unless others are given (the tests give a fake pair); without
  // keysWaiting every frame is shown.
  explicit FramePacer(std::chrono::microseconds budget, Now now = {}, SleepUntil sleepUntil = {},
                      KeysWaiting keysWaiting = {});

  // Waits until a budget has passed since the previous frame was shown; false, at once, when a
  // key waits (the frame is not shown).
  bool BeforeFlip() override;
  void AfterFlip(SDL_Surface* shown) override;

  // A frame was left unshown and none has been shown since: the screen is behind the back
  // buffer, and the caller flips once no key waits.
  bool Behind() const { return behind_; }
  // A key has been taken from the queue: the next frame asks again whether one waits. Until
  // then a key seen waiting is still waiting (only the caller takes keys), and the frames of
  // the move in progress are left unshown without asking.
  void KeyTaken() { seenWaiting_ = false; }
  // The wait of the last BeforeFlip (zero when the frame was not held back).
  std::chrono::microseconds LastWait() const { return lastWait_; }

 private:
  std::chrono::microseconds budget_;
  Now now_;
  SleepUntil sleepUntil_;
  KeysWaiting keysWaiting_;
  bool shownAny_ = false;
  bool behind_ = false;
  bool seenWaiting_ = false;
  Clock::time_point lastShown_{};
  std::chrono::microseconds lastWait_{0};
};

}  // namespace shell
