#pragma once
// A problem sink for tests: installed for its own lifetime, it keeps every problem reported,
// so a test can check what a reader said instead of stopping.
#include <mutex>
#include <string>
#include <vector>

#include "sysres/problems.h"

namespace pocketron::test {

class CollectedProblems : public sysres::ProblemSink {
 public:
  CollectedProblems() { sysres::SetProblemSink(this); }
  ~CollectedProblems() override { sysres::SetProblemSink(nullptr); }
  CollectedProblems(const CollectedProblems&) = delete;
  CollectedProblems& operator=(const CollectedProblems&) = delete;

  void Report(const sysres::Problem& problem) override {
    std::lock_guard lock(mutex_);
    problems_.push_back(problem);
  }
  std::vector<sysres::Problem> All() const {
    std::lock_guard lock(mutex_);
    return problems_;
  }
  // Every reported problem as "path: message", one a line.
  std::string Text() const {
    std::string text;
    for (const sysres::Problem& p : All()) text += p.Path + ": " + p.Message + "\n";
    return text;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<sysres::Problem> problems_;
};

}  // namespace pocketron::test
