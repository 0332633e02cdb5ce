/*
 * Decides before each flip whether the frame is shown, delayed or skipped. BeforeFlip measures
 * from the time AfterFlip stored, so AfterFlip must follow each flip that is made.
 */
#include "shell/pacing.h"

#include <thread>

namespace shell {

FramePacer::FramePacer(std::chrono::microseconds budget, Now now, SleepUntil sleepUntil,
                       KeysWaiting keysWaiting)
    : budget_(budget),
      now_(std::move(now)),
      sleepUntil_(std::move(sleepUntil)),
      keysWaiting_(std::move(keysWaiting)) {
  if (!now_) now_ = [] { return Clock::now(); };
  if (!sleepUntil_) sleepUntil_ = [](Clock::time_point t) { std::this_thread::sleep_until(t); };
}

bool FramePacer::BeforeFlip() {
  lastWait_ = std::chrono::microseconds{0};
  if (seenWaiting_ || (keysWaiting_ && keysWaiting_())) {
    seenWaiting_ = true;
    behind_ = true;
    return false;
  }
  // The first frame has no earlier one to be timed from.
  if (!shownAny_ || budget_.count() <= 0) return true;
  const Clock::time_point due = lastShown_ + budget_;
  const Clock::time_point now = now_();
  // A frame that took longer than the budget to draw is shown at once: no catching up.
  if (now >= due) return true;
  // With a budget of 7812 and 5000 microseconds gone since the last frame, the wait is 2812.
  lastWait_ = std::chrono::duration_cast<std::chrono::microseconds>(due - now);
  sleepUntil_(due);
  return true;
}

void FramePacer::AfterFlip(SDL_Surface* /*shown*/) {
  shownAny_ = true;
  behind_ = false;
  lastShown_ = now_();
}

}  // namespace shell
