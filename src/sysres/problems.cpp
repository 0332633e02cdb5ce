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

void Report(const std::string& path, Severity level, const std::string& message) {
  ReportProblem(Problem{path, level, message});
}

bool Checking() {
  ProblemSink* sink = installed.load();
  return sink != nullptr && sink->Checking();
}

}  // namespace sysres
