// The one-shot helper job: its answer goes to the next waiter only, a second start waits for
// the first to be taken, and the owner's end joins a job still running.
#include "vexilo/worker/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using vexilo::worker::Worker;

// A job held until the test opens its gate, then answering value.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
};
bool startHeld(Worker<int>& worker, Gate& gate, int value) {
  return worker.Start([opened = gate.opened, value] {
    return [opened, value] {
      opened.wait();
      return value;
    };
  });
}

TEST(Worker, TheNextWaiterTakesTheAnswerOnceAndTheWorkerCanStartAgain) {
  Worker<std::string> worker;
  int taken = 0;
  EXPECT_FALSE(worker.Await([&](std::string) { ++taken; }));  // nothing started

  const std::thread::id starter = std::this_thread::get_id();
  std::thread::id ranOn;
  ASSERT_TRUE(worker.Start([&] {
    return [&] {
      ranOn = std::this_thread::get_id();
      return std::string("first");
    };
  }));
  std::string got;
  EXPECT_TRUE(worker.Await([&](std::string answer) { got = std::move(answer), ++taken; }));
  EXPECT_EQ(got, "first");
  EXPECT_NE(ranOn, starter);
  EXPECT_FALSE(worker.Await([&](std::string) { ++taken; }));  // taken already
  EXPECT_EQ(taken, 1);

  // A move-only answer, and a second round on the same worker.
  Worker<std::unique_ptr<int>> owned;
  ASSERT_TRUE(owned.Start([] { return [] { return std::make_unique<int>(7); }; }));
  std::unique_ptr<int> value;
  EXPECT_TRUE(owned.Await([&](std::unique_ptr<int> v) { value = std::move(v); }));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 7);
  ASSERT_TRUE(owned.Start([] { return [] { return std::make_unique<int>(8); }; }));
  EXPECT_TRUE(owned.Await([&](std::unique_ptr<int> v) { value = std::move(v); }));
  EXPECT_EQ(*value, 8);
}

TEST(Worker, AStartWhileAJobWaitsToBeTakenPreparesNothing) {
  Worker<int> worker;
  Gate gate;
  ASSERT_TRUE(startHeld(worker, gate, 1));
  bool prepared = false;
  EXPECT_FALSE(worker.Start([&] {
    prepared = true;
    return [] { return 2; };
  }));
  gate.open.set_value();
  // Still refused once the job has ended: its answer has not been taken.
  EXPECT_FALSE(worker.Start([&] {
    prepared = true;
    return [] { return 3; };
  }));
  EXPECT_FALSE(prepared);
  int got = 0;
  EXPECT_TRUE(worker.Await([&](int v) { got = v; }));
  EXPECT_EQ(got, 1);
}

TEST(Worker, ManyWaitersAtOnceOneTakesTheAnswerTheOthersFindItDealtWith) {
  Worker<int> worker;
  Gate gate;
  ASSERT_TRUE(startHeld(worker, gate, 5));
  std::atomic<int> takers{0}, dealtWith{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      worker.Await([&](int v) {
        EXPECT_EQ(v, 5);
        ++takers;
        ++dealtWith;
      });
      // Whoever returns, returns after the answer was dealt with.
      EXPECT_EQ(dealtWith.load(), 1);
    });
  }
  gate.open.set_value();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(takers.load(), 1);
}

TEST(Worker, ItsEndJoinsAJobStillRunning) {
  std::atomic<bool> finished{false};
  Gate gate;
  std::thread opener;
  {
    Worker<int> worker;
    ASSERT_TRUE(worker.Start([&finished, opened = gate.opened] {
      return [&finished, opened] {
        opened.wait();
        finished = true;
        return 0;
      };
    }));
    opener = std::thread([&gate] { gate.open.set_value(); });
  }  // never waited for: the destructor joins
  EXPECT_TRUE(finished.load());
  opener.join();
}

}  // namespace
