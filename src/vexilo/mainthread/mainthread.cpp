#include "vexilo/mainthread/mainthread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vexilo::mainthread {

namespace {

struct Job {
  const std::function<void()>* fn;
  bool done = false;
};

// A hand-over queue of capacity 0: a sender waits until the main thread has taken its job.
std::mutex mu;
std::condition_variable cv;
Job* slot = nullptr;
bool running = false;
bool closed = false;
std::thread::id runnerThread;

}  // namespace

void MainThreadRun(const std::function<void()>& body) {
  {
    std::lock_guard lock(mu);
    running = true;
    closed = false;
    runnerThread = std::this_thread::get_id();
  }
  std::thread task([&body] {
    body();
    std::lock_guard lock(mu);
    closed = true;
    cv.notify_all();
  });
  std::unique_lock lock(mu);
  for (;;) {
    cv.wait(lock, [] { return slot != nullptr || closed; });
    if (slot == nullptr) break;
    Job* job = slot;
    slot = nullptr;
    cv.notify_all();
    lock.unlock();
    (*job->fn)();
    lock.lock();
    job->done = true;
    cv.notify_all();
  }
  running = false;
  lock.unlock();
  task.join();
}

void MainThreadCall(const std::function<void()>& job) {
  std::unique_lock lock(mu);
  // Outside a runner, or on the main thread itself, there is nobody else to hand the job to.
  if (!running || closed || std::this_thread::get_id() == runnerThread) {
    lock.unlock();
    job();
    return;
  }
  Job j{&job};
  cv.wait(lock, [] { return slot == nullptr; });
  slot = &j;
  cv.notify_all();
  cv.wait(lock, [&j] { return j.done; });
}

}  // namespace vexilo::mainthread
