// Frame pacing against a fake clock: frames held back to one per budget, the first frame
// after a pause shown at once, a slow frame not followed by a burst, and no pacing at 0; and
// key timings replayed against the paced loop: a move with keys waiting behind it is brought to
// its end unshown, so the screen ends within one move of the last key, while a lone key's move
// is shown frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "shell/pacing.h"

namespace {

using Clock = shell::FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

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

// The live loop's shape against a fake clock: keys arrive at given times; each key handled
// draws a move of `frames` frames (drawing one takes `work`) and then its final picture, every
// one through the pacer; between keys the loop shows what was left unshown once none waits.
struct KeyReplay {
  struct Shown {
    size_t key;
    int frame;  // 0..frames-1 the move, frames its final picture
    Clock::time_point at;
  };
  Clock::time_point now{};
  std::vector<Clock::time_point> arrivals;
  size_t handled = 0;
  std::vector<Shown> shown;
  bool waiting() const { return handled < arrivals.size() && arrivals[handled] <= now; }

  void Run(microseconds budget, int frames, microseconds work) {
    shell::FramePacer p(
        budget, [this] { return now; }, [this](Clock::time_point t) { now = std::max(now, t); },
        [this] { return waiting(); });
    size_t key = 0;
    int frame = 0;
    auto flip = [&] {
      if (!p.BeforeFlip()) return;
      shown.push_back({key, frame, now});
      p.AfterFlip(nullptr);
    };
    while (handled < arrivals.size()) {
      p.KeyTaken();
      if (p.Behind()) flip();
      now = std::max(now, arrivals[handled]);  // idle until the next key
      key = handled++;
      p.KeyTaken();
      for (frame = 0; frame <= frames; ++frame) {
        now += work;
        flip();
      }
    }
    p.KeyTaken();
    if (p.Behind()) flip();
  }
};

TEST(FramePacer, ReplayedTapsEndWithinOneMoveOfTheLastTap) {
  const microseconds budget(7812);
  const int frames = 32;
  const microseconds work(400);
  const microseconds move = budget * frames;
  for (const int spacingMs : {0, 20, 50, 100, 200, 300}) {
    const std::string name = std::to_string(spacingMs) + " ms apart";
    KeyReplay r;
    // 21 taps, as a D-pad is flicked.
    for (int i = 0; i < 21; ++i)
      r.arrivals.push_back(Clock::time_point{} + i * milliseconds(spacingMs));
    r.Run(budget, frames, work);
    ASSERT_FALSE(r.shown.empty()) << name;
    // The last picture is the last key's final one, shown within one move of its arrival and
    // the drawing of the frames still to be brought to their end then (a move's, or all
    // moves' when every tap comes at once).
    const KeyReplay::Shown& last = r.shown.back();
    EXPECT_EQ(last.key, 20u) << name;
    EXPECT_EQ(last.frame, frames) << name;
    const int unshownMoves = spacingMs == 0 ? 20 : 1;
    EXPECT_LE(last.at - r.arrivals.back(), move + (unshownMoves + 1) * (frames + 1) * work) << name;
    // The last key's move is shown whole, each frame a budget after the one before.
    std::vector<KeyReplay::Shown> lastMove;
    for (const KeyReplay::Shown& s : r.shown)
      if (s.key == 20) lastMove.push_back(s);
    ASSERT_EQ(lastMove.size(), static_cast<size_t>(frames + 1)) << name;
    for (size_t i = 1; i < lastMove.size(); ++i) {
      EXPECT_EQ(lastMove[i].frame, lastMove[i - 1].frame + 1) << name;
      EXPECT_EQ(lastMove[i].at - lastMove[i - 1].at, budget) << name << " frame " << i;
    }
    // Shown frames never go back to an earlier key.
    for (size_t i = 1; i < r.shown.size(); ++i)
      EXPECT_GE(r.shown[i].key, r.shown[i - 1].key) << name;
    // Taps further apart than a move are each shown whole; closer ones cut moves short.
    const bool apart = milliseconds(spacingMs) > move + frames * work;
    EXPECT_EQ(r.shown.size() == 21u * (frames + 1), apart) << name << ": " << r.shown.size();
  }
}

TEST(FramePacer, KeysWaitingDuringAMoveBringItToItsEndUnshown) {
  // One key, then a second arriving during the tenth frame of its move: the first move shows
  // its frames up to then, its remaining frames and final picture are drawn unshown, and the
  // second move is shown whole.
  KeyReplay r;
  r.arrivals = {Clock::time_point{}, Clock::time_point{} + microseconds(7812 * 9 + 100)};
  r.Run(microseconds(7812), 32, microseconds(400));
  std::vector<int> first;
  for (const KeyReplay::Shown& s : r.shown)
    if (s.key == 0) first.push_back(s.frame);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r.shown.size(), first.size() + 33);
  // The second move starts at once: no budget is waited for the frames left unshown.
  const KeyReplay::Shown& secondStart = r.shown[first.size()];
  EXPECT_EQ(secondStart.key, 1u);
  EXPECT_LT(secondStart.at - r.arrivals[1], microseconds(7812 * 1 + 32 * 400));
}

TEST(FramePacer, WithoutAKeyQueryEveryFrameIsShown) {
  FakeTime t;
  shell::FramePacer p = t.Pacer(microseconds(7812));
  for (int i = 0; i < 5; ++i) t.Frame(p, microseconds(100));
  EXPECT_EQ(t.shown.size(), 5u);
  EXPECT_FALSE(p.Behind());
}

}  // namespace
