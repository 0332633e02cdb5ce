#pragma once
#include <functional>

namespace vexilo::mainthread {

// Runs body on a thread of its own while the calling (main) thread executes the jobs handed
// over with MainThreadCall, one at a time, in order. Returns once body has returned and every
// job handed over has run.
void MainThreadRun(const std::function<void()>& body);

// Runs job on the main thread and returns when it has finished. Only for threads other than
// the main thread; while no runner is active the job simply runs on the caller's thread.
void MainThreadCall(const std::function<void()>& job);

}  // namespace vexilo::mainthread
