// The main-thread runner: the body runs on a task of its own while the calling thread serves
// the jobs handed over, one at a time and in order.
#include "vexilo/mainthread/mainthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using vexilo::mainthread::MainThreadCall;
using vexilo::mainthread::MainThreadRun;

TEST(MainThread, BodyRunsBesideTheMainThreadAndJobsRunOnIt) {
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id bodyId, jobId;
  int result = 0;
  MainThreadRun([&] {
    bodyId = std::this_thread::get_id();
    MainThreadCall([&] { jobId = std::this_thread::get_id(); });
    result = 7;
  });
  EXPECT_NE(bodyId, mainId);
  EXPECT_EQ(jobId, mainId);
  EXPECT_EQ(result, 7);  // the body's own result is passed out by its caller
}

TEST(MainThread, CallReturnsOnlyWhenTheJobHasFinished) {
  MainThreadRun([] {
    for (int i = 0; i < 200; ++i) {
      int value = 0;
      MainThreadCall([&] {
        std::this_thread::yield();
        value = i + 1;
      });
      ASSERT_EQ(value, i + 1);
    }
  });
}

// Jobs of several tasks run one at a time, each task's jobs in the order it handed them over.
TEST(MainThread, JobsFromManyTasksRunOneAtATimeInOrder) {
  constexpr int kTasks = 4, kJobs = 300;
  std::vector<std::vector<int>> seen(kTasks);
  std::atomic<int> running{0};
  bool overlapped = false;
  MainThreadRun([&] {
    std::vector<std::thread> tasks;
    for (int t = 0; t < kTasks; ++t) {
      tasks.emplace_back([&, t] {
        for (int j = 0; j < kJobs; ++j) {
          MainThreadCall([&, t, j] {
            if (running.fetch_add(1) != 0) overlapped = true;
            seen[t].push_back(j);
            running.fetch_sub(1);
          });
        }
      });
    }
    for (auto& th : tasks) th.join();
  });
  EXPECT_FALSE(overlapped);
  for (int t = 0; t < kTasks; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kJobs));
    for (int j = 0; j < kJobs; ++j) ASSERT_EQ(seen[t][j], j);
  }
}

TEST(MainThread, CallOnTheMainThreadItselfRunsInPlace) {
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id inner;
  // Without a runner, and from inside a job (which runs on the main thread), there is no one
  // else to wait for: the job runs at once instead of deadlocking.
  MainThreadCall([&] { inner = std::this_thread::get_id(); });
  EXPECT_EQ(inner, mainId);
  inner = {};
  MainThreadRun([&] {
    MainThreadCall([&] { MainThreadCall([&] { inner = std::this_thread::get_id(); }); });
  });
  EXPECT_EQ(inner, mainId);
}

TEST(MainThread, RunnerCanBeStartedAgain) {
  for (int round = 0; round < 3; ++round) {
    int jobs = 0;
    MainThreadRun([&] {
      MainThreadCall([&] { ++jobs; });
      MainThreadCall([&] { ++jobs; });
    });
    EXPECT_EQ(jobs, 2) << "round " << round;
  }
}

// A task that outlives the body (an input-pause task, say) still gets its job done, on its own
// thread once the runner has stopped.
TEST(MainThread, CallAfterTheRunnerStoppedRunsInPlace) {
  std::thread late;
  std::atomic<bool> stopped{false};
  std::thread::id where;
  MainThreadRun([&] {
    late = std::thread([&] {
      while (!stopped.load()) std::this_thread::yield();
      MainThreadCall([&] { where = std::this_thread::get_id(); });
    });
  });
  stopped = true;
  std::thread::id lateId = late.get_id();
  late.join();
  EXPECT_EQ(where, lateId);
}

}  // namespace
