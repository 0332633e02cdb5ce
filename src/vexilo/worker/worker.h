#pragma once
// A job that runs once on a helper thread while its starter goes on, and whose answer the next
// waiter takes: the start-up's font opening and volume query run this way while SDL starts.
// Its owner holds the Worker; the Worker joins a job still running when it is destroyed, so no
// job outlives it. (The programs end with std::_Exit, which destroys nothing: a Worker of static
// storage there lasts as long as the process.)
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vexilo::worker {

template <typename Answer>
class Worker {
 public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    if (thread_.joinable()) thread_.join();
  }

  // Unless a job is started and not yet waited for, calls prepare() under the worker's lock
  // (so two starters never both prepare) and runs the job it returns on a helper thread.
  // False, calling nothing, when a job is already there.
  template <typename Prepare>
  bool Start(Prepare prepare) {
    std::lock_guard<std::mutex> hold(lock_);
    if (thread_.joinable()) return false;
    thread_ = std::thread([this, job = prepare()]() mutable { answer_.emplace(job()); });
    return true;
  }

  // Waits for the job started since the last wait and hands its answer to take, still under the
  // lock, so that a second waiter returns only after the first has dealt with it. False, calling
  // nothing, when no job was started.
  template <typename Take>
  bool Await(Take take) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!thread_.joinable()) return false;
    thread_.join();
    Answer answer = std::move(*answer_);
    answer_.reset();
    take(std::move(answer));
    return true;
  }

 private:
  std::mutex lock_;
  std::thread thread_;
  // Written by the helper thread before it ends, read only after joining it: needs no lock.
  std::optional<Answer> answer_;
};

}  // namespace vexilo::worker
