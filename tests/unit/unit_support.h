#pragma once
// Small helpers shared by the toolkit's unit tests.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace unit {

// Death tests re-run the test program for the one test, so each fatal stop is checked in a
// fresh process (no SDL started, no fonts open) and no thread of the parent is forked. The
// flag is set once the test program runs (not during static initialisation, where GoogleTest's
// own flag may not exist yet). A program run by a user-mode emulator cannot start itself
// again (the machine runs only its own programs), so a cross build's tests fork instead.
#ifndef UNIT_DEATH_TEST_STYLE
#define UNIT_DEATH_TEST_STYLE "threadsafe"
#endif
class ThreadsafeDeathTests : public ::testing::Environment {
 public:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, UNIT_DEATH_TEST_STYLE); }
};
inline ::testing::Environment* const kDeathStyle =
    ::testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);

// The prefix of a logged stop (local date and time and one space) at the start of a line.
inline const std::string kStamp = "(^|\n)[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";

// Polls cond until it holds or the time-out passes; returns its last value.
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace unit
