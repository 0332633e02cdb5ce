#pragma once
// Where pocketron-shell reports what the shell's readers could not use as given: one line on
// standard error per distinct problem, so that a problem met at every redraw is told once.
#include <mutex>
#include <set>
#include <string>

#include "sysres/problems.h"

namespace shell {

class ProblemLog : public sysres::ProblemSink {
 public:
  void Report(const sysres::Problem& problem) override;

 private:
  std::mutex mu_;  // readers may report from the status workers' threads
  std::set<std::string> seen_;
};

}  // namespace shell
