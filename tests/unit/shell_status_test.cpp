// The bars' status off the drawing thread: the cached network state answers at once while the
// real question hangs, and the worker reports a change only when an answer changed (a failed
// volume query keeps the last volume).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
