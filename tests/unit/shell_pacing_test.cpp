// Frame pacing against a fake clock: frames held back to one per budget, the first frame
// after a pause shown at once, a slow frame not followed by a burst, and no pacing at 0.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "shell/pacing.h"

namespace {

using Clock = shell::FramePacer::Clock;
using std::chrono::microseconds;

struct FakeTime {
  Clock::time_point now{};
  std::vector<Clock::time_point> shown;
  shell::FramePacer Pacer(microseconds budget) {
    return shell::FramePacer(
        budget, [this] { return now; }, [this](Clock::time_point t) { now = std::max(now, t); });
  }
  // One frame: drawing takes `work`, then the frame is shown.
  void Frame(shell::FramePacer& p, microseconds work) {
    now += work;
    p.BeforeFlip();
    shown.push_back(now);
    p.AfterFlip(nullptr);
  }
};

TEST(FramePacer, HoldsFramesToOnePerBudget) {
  struct Case {
    const char* name;
    microseconds budget, work;
    std::vector<long> gaps;  // microseconds between consecutive frames shown
  };
  const std::vector<Case> cases{
      {"fast frames wait", microseconds(7812), microseconds(500), {7812, 7812, 7812}},
      {"slow frames are not held", microseconds(7812), microseconds(9000), {9000, 9000, 9000}},
      {"no budget", microseconds(0), microseconds(500), {500, 500, 500}},
  };
  for (const Case& c : cases) {
    FakeTime t;
    shell::FramePacer p = t.Pacer(c.budget);
    for (int i = 0; i < 4; ++i) t.Frame(p, c.work);
    for (size_t i = 1; i < t.shown.size(); ++i) {
      EXPECT_EQ((t.shown[i] - t.shown[i - 1]).count() / 1000, c.gaps[i - 1]) << c.name << " " << i;
    }
  }
}

TEST(FramePacer, FirstFrameAfterAPauseIsShownAtOnce) {
  FakeTime t;
  shell::FramePacer p = t.Pacer(microseconds(7812));
  t.Frame(p, microseconds(100));
  t.now += microseconds(500000);  // idle
  const Clock::time_point pressed = t.now;
  t.Frame(p, microseconds(300));
  EXPECT_EQ(t.shown.back() - pressed, microseconds(300));
  EXPECT_EQ(p.LastWait(), microseconds(0));
}

TEST(FramePacer, ASlowFrameDoesNotLetTheNextOnesCatchUp) {
  FakeTime t;
  shell::FramePacer p = t.Pacer(microseconds(8000));
  t.Frame(p, microseconds(1000));
  t.Frame(p, microseconds(20000));  // one frame far over its budget
  t.Frame(p, microseconds(1000));   // the next still waits a whole budget after it
  EXPECT_EQ(t.shown[2] - t.shown[1], microseconds(8000));
}

}  // namespace
