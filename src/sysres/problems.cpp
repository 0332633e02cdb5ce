#include "sysres/problems.h"

#include <atomic>

namespace sysres {

namespace {
// Set before any reader runs; atomic so that readers on helper threads see it.
std::atomic<ProblemSink*> installed{nullptr};
}  // namespace

void SetProblemSink(ProblemSink* sink) {
  installed.store(sink);
}

ProblemSink* CurrentProblemSink() {
  return installed.load();
}

bool ReportProblem(const Problem& problem) {
  ProblemSink* sink = installed.load();
  if (sink == nullptr) return false;
  sink->Report(problem);
  return true;
}

}  // namespace sysres
