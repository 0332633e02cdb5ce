#pragma once
// Running a system command and reading what it prints: no shell, a deadline and a bound on
// its output, and the command ended with everything it started when it passes either.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "vexilo/result/result.h"

namespace sysres::platform {

// What a command that ran to its end with status 0 printed on its standard output, or why it
// failed: "exec \"pactl\": No such file or directory", "exit status 1", "signal: Killed",
// "timed out after 2 s", "output too large (more than 1 MiB)".
using CommandOutput = vexilo::Result<std::string>;

// A command that has been started, or failed to start: what FinishCommand waits for.
struct StartedCommand {
  pid_t Pid = 0;
  int Out = -1;  // our end of the command's standard output
  std::chrono::steady_clock::time_point Deadline;
  std::chrono::seconds Span{0};
  size_t OutputLimit = 0;
  CommandOutput Output;  // a failure when it did not start
};

// Starts argv[0], found on the search path, with the arguments; standard input and error on
// /dev/null, in a process group of its own. Its environment is the process's, with each
// "NAME=value" of overrides replacing any entry of that name. Everything that reads the
// environment happens here, so that only FinishCommand may run on another thread.
StartedCommand StartCommand(const std::vector<std::string>& argv,
                            const std::vector<std::string>& overrides,
                            std::chrono::seconds deadline, size_t outputLimit);
// Reads the started command's output to its end, and reaps it. A command still running at
// the deadline, or printing more than the limit, is killed with its whole group and fails.
CommandOutput FinishCommand(StartedCommand started);

// An executable regular file of that name lies in a folder of the search path ($PATH) now; an
// empty entry of the search path stands for the working directory. No PATH finds nothing.
bool OnSearchPath(const std::string& program);

}  // namespace sysres::platform
