// The bars' status off the drawing thread: the cached network state answers at once while the
// real question hangs, and the worker reports a change only when an answer changed (a failed
// volume query keeps the last volume).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/status.h"
#include "unit/unit_support.h"

namespace {

using std::chrono::milliseconds;

// A network client whose answers the test sets, and which can be made to hang.
class FakeWifi : public sysres::DBUS::DBusInterface {
 public:
  bool IsWifiConnectedNow() override {
    std::unique_lock lock(mu);
    ++asked;
    cv.wait(lock, [this] { return !hang; });
    return strength != 0;
  }
  int64_t WifiStrength() override {
    std::lock_guard lock(mu);
    return strength;
  }
  void Set(int64_t s, bool h) {
    {
      std::lock_guard lock(mu);
      strength = s;
      hang = h;
    }
    cv.notify_all();
  }
  int Asked() {
    std::lock_guard lock(mu);
    return asked;
  }
  std::mutex mu;
  std::condition_variable cv;
  int64_t strength = 0;
  bool hang = false;
  int asked = 0;
};

TEST(CachedWifi, AnswersAtOnceWhileTheQuestionHangs) {
  FakeWifi source;
  shell::CachedWifi cache(&source);
  source.Set(70, false);
  EXPECT_TRUE(cache.Refresh());
  EXPECT_FALSE(cache.Refresh()) << "the same answer is no change";
  source.Set(20, true);
  std::thread asker([&] { EXPECT_TRUE(cache.Refresh()); });
  ASSERT_TRUE(unit::WaitFor([&] { return source.Asked() == 3; }));
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(cache.IsWifiConnectedNow());
  EXPECT_EQ(cache.WifiStrength(), 70) << "the last answer, while the new one is awaited";
  EXPECT_LT(unit::MsSince(t0), 1000);
  source.Set(20, false);
  asker.join();
  EXPECT_EQ(cache.WifiStrength(), 20);
  source.Set(0, false);
  EXPECT_TRUE(cache.Refresh());
  EXPECT_FALSE(cache.IsWifiConnectedNow());
  EXPECT_EQ(cache.WifiStrength(), 0);
}

TEST(StatusWatch, ReportsOnlyAnswersThatChanged) {
  FakeWifi source;
  shell::CachedWifi cache(&source);
  std::mutex mu;
  sysres::UI::VolumeReply volume{42};
  sysres::UI::BatteryReading battery{sysres::UI::BatteryState::Discharging, 55, {}};
  std::atomic<int> wakes{0};
  shell::StatusWatch::Sources sources;
  sources.wifi = &cache;
  sources.volume = [&] {
    std::lock_guard lock(mu);
    return volume;
  };
  sources.battery = [&] {
    std::lock_guard lock(mu);
    return battery;
  };
  shell::StatusWatch watch(sources, {milliseconds(5), milliseconds(5), milliseconds(5)},
                           [&] { ++wakes; });
  source.Set(60, false);
  watch.Start();
  bool changed = false;
  ASSERT_TRUE(unit::WaitFor(
      [&] { return watch.Take(changed).batteryKnown && cache.WifiStrength() == 60; }));
  EXPECT_EQ(watch.Take(changed).volume, 42);
  // Many more rounds with the same answers: no further change.
  const int settled = wakes.load();
  const int askedBefore = source.Asked();
  ASSERT_TRUE(unit::WaitFor([&] { return source.Asked() >= askedBefore + 5; }));
  EXPECT_LE(wakes.load(), settled + 1);  // a round that was under way when counted
  watch.Take(changed);
  {
    std::lock_guard lock(mu);
    volume = sysres::UI::VolumeReply::Failure("timed out after 2 s");
  }
  // A failed query shows the lowest frame (volume 0) until a query answers again.
  shell::StatusWatch::Latest latest;
  ASSERT_TRUE(unit::WaitFor([&] {
    latest = watch.Take(changed);
    return changed && latest.volume == 0;
  }));
  {
    std::lock_guard lock(mu);
    volume = 90;
    battery.State = sysres::UI::BatteryState::Charging;
  }
  ASSERT_TRUE(unit::WaitFor([&] {
    latest = watch.Take(changed);
    return latest.volume == 90 && latest.battery.State == sysres::UI::BatteryState::Charging;
  }));
  watch.Stop();
}

TEST(StatusWatch, StopDoesNotWaitForAHangingQuestion) {
  FakeWifi source;
  source.Set(50, true);
  shell::CachedWifi cache(&source);
  shell::StatusWatch::Sources sources;
  sources.wifi = &cache;
  auto watch = std::make_unique<shell::StatusWatch>(
      sources, shell::StatusIntervals{milliseconds(5), milliseconds(5), milliseconds(5)}, [] {});
  watch->Start();
  ASSERT_TRUE(unit::WaitFor([&] { return source.Asked() == 1; }));
  const auto t0 = std::chrono::steady_clock::now();
  watch->Stop();
  EXPECT_LT(unit::MsSince(t0), 1000);
  source.Set(50, false);
  watch.reset();  // the destructor waits for the question
  EXPECT_EQ(source.Asked(), 1);
}

}  // namespace

namespace {

// A volume key's step goes to the worker at once (not at the next 5 s round), its answer is
// reported as a change with a wake-up, and steps asked while one is under way are made as one.
TEST(StatusWatch, VolumeStepsAnswerAtOnceAndAddUp) {
  std::mutex mu;
  std::condition_variable cv;
  bool hold = false;           // the step in progress waits while set
  std::vector<int64_t> steps;  // the deltas the worker was asked to make
  int64_t level = 42;
  std::atomic<int> wakes{0};
  shell::StatusWatch::Sources sources;
  sources.volume = [&] {
    std::lock_guard lock(mu);
    return sysres::UI::VolumeReply{level};
  };
  sources.stepVolume = [&](int64_t delta) {
    std::unique_lock lock(mu);
    steps.push_back(delta);
    cv.wait(lock, [&] { return !hold; });
    level += delta;
    return sysres::UI::VolumeReply{level};
  };
  // Rounds far apart: only a step can answer within the test.
  shell::StatusIntervals slow{std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)};
  shell::StatusWatch watch(sources, slow, [&] { ++wakes; });
  watch.Start();
  bool changed = false;
  watch.Take(changed);

  watch.StepVolume(5);
  shell::StatusWatch::Latest latest;
  ASSERT_TRUE(unit::WaitFor([&] {
    latest = watch.Take(changed);
    return changed;
  }));
  EXPECT_TRUE(latest.volumeKnown);
  EXPECT_EQ(latest.volume, 47);
  EXPECT_GE(wakes.load(), 1);

  // The next step hangs in the mixer; three presses meanwhile become one step of their sum.
  {
    std::lock_guard lock(mu);
    hold = true;
  }
  watch.StepVolume(-5);
  ASSERT_TRUE(unit::WaitFor([&] {
    std::lock_guard lock(mu);
    return steps.size() == 2;
  }));
  watch.StepVolume(5);
  watch.StepVolume(5);
  watch.StepVolume(5);
  {
    std::lock_guard lock(mu);
    hold = false;
  }
  cv.notify_all();
  ASSERT_TRUE(unit::WaitFor([&] { return watch.Take(changed).volume == 57; }));
  {
    std::lock_guard lock(mu);
    EXPECT_EQ(steps, (std::vector<int64_t>{5, -5, 15}));
  }
  watch.Stop();
}

}  // namespace
