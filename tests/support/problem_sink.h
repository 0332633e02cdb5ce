#pragma once
// Problem sinks for tests, given to the readers as a program gives its own: one that keeps every
// problem reported, so a test can check what a reader said instead of stopping, and the
// launcher's, whose stops a death test sees.
#include <mutex>
#include <string>
#include <vector>

#include "programs/startup.h"
#include "sysres/problems.h"

namespace pocketron::test {

class CollectedProblems : public sysres::ProblemSink {
 public:
  CollectedProblems() = default;
  CollectedProblems(const CollectedProblems&) = delete;
  CollectedProblems& operator=(const CollectedProblems&) = delete;

  using sysres::ProblemSink::Report;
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

// The launcher's sink, for the tests of what the launcher does; lives to the end of the test
// program, like the objects given it.
inline programs::StopAtProblems& LauncherProblems() {
  static programs::StopAtProblems problems;
  return problems;
}

// The object (a main screen, a skin manager, an icon pool) given the launcher's sink.
template <typename Made>
Made WithLauncherProblems(Made made) {
  made->Problems = &LauncherProblems();
  return made;
}

}  // namespace pocketron::test
