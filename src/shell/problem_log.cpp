/*
 * Turns a problem into one escaped line and prints it unless an equal line was printed before.
 */
#include "shell/problem_log.h"

#include <cstdio>

#include "vexilo/log/log.h"

namespace shell {

void ProblemLog::Report(const sysres::Problem& problem) {
  const char* level = problem.Level == sysres::Severity::Error     ? "error"
                      : problem.Level == sysres::Severity::Warning ? "warning"
                                                                   : "note";
  const std::string line = vexilo::log::EscapeControls(std::string(level) + ": " + problem.Path +
                                                       ": " + problem.Message);
  // Held through the printing too, so that the set and the output stay in step when several
  // threads report.
  std::lock_guard lock(mu_);
  if (!seen_.insert(line).second) return;
  std::fprintf(stderr, "pocketron-shell: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace shell
