#pragma once
// Runs one chosen program at a time: /bin/sh -c <text> in a folder of the menu's, under a keeper
// (keeper.h: this program again, which reaps and at the end stops everything the run starts),
// keeper and sh in a process group of their own, the output into a log file kept to its last
// part, standard input from /dev/null. Waits for the keeper beside a descriptor that asks to
// stop, and stops the run: SIGTERM to the group, the keeper ending what is left (setsid ones
// too), and SIGKILL to the group if the keeper has not ended a second after the grace period.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace shell {

// How a run ended.
struct RunEnd {
  bool started = false;
  std::string error;  // why it could not start
  bool exited = false;
  int status = 0;  // exit status when exited
  int signal = 0;  // the signal that ended it otherwise
  double seconds = 0;
  // Non-zero status, a signal, or no start at all.
  bool Bad() const { return !started || !exited || status != 0; }
};

// "SIGTERM"; "SIG" and the number for a signal without a name.
std::string SignalName(int sig);
// The standard-output line about the end: "exit: <text> status 1 in 0.013 s",
// "exit: <text> signal SIGKILL in 2.004 s", "exit: <text> not started: <error>". text is
// already written as it is shown.
std::string EndLine(const std::string& text, const RunEnd& end);
// What the message box says about a bad end: "Snake ended with status 1".
std::string EndMessage(const std::string& name, const RunEnd& end);

class RunSupervisor {
 public:
  struct Job {
    std::string text;  // the command line for sh
    std::string dir;   // where it runs
    std::string log;   // its standard output and error, truncated first; "" for /dev/null
    // When not empty: the program and its arguments, executed directly instead (text is then
    // only what the lines show).
    std::vector<std::string> argv = {};
    // Added to the run's environment (NAME=VALUE; nothing when empty): what an earlier shell's
    // run left is found by it (EndMarked).
    std::string mark;
    // How long the run's processes have to end after SIGTERM before SIGKILL.
    std::chrono::milliseconds grace{2000};
  };

  // keeper is the program that becomes a run's keeper (this very one unless a test names it).
  explicit RunSupervisor(std::string keeper = "/proc/self/exe") : keeper_(std::move(keeper)) {}
  RunSupervisor(const RunSupervisor&) = delete;
  RunSupervisor& operator=(const RunSupervisor&) = delete;
  ~RunSupervisor();

  // Starts the program; false with end.error filled when it cannot start. A log that cannot be
  // opened sends the output to /dev/null and is told in logProblem.
  bool Start(const Job& job, RunEnd& end, std::string& logProblem);
  // Waits until the program (sh, the group's leader) ends, or stopFd (when >= 0) becomes
  // readable. True with end filled when it ended; false when asked to stop.
  bool Wait(int stopFd, RunEnd& end);
  // Stops the run: SIGTERM to the group, whose keeper ends the rest within the job's grace;
  // SIGKILL to the group when some of it is still there a second after that. Reaps the keeper
  // and fills end.
  void Stop(RunEnd& end);
  // A program is started and not yet reaped.
  bool Running() const { return pid_ > 0; }
  pid_t Group() const { return group_; }

 private:
  void reaped(int status, RunEnd& end);
  std::string keeper_;
  pid_t pid_ = -1;
  pid_t group_ = -1;
  int pidfd_ = -1;
  std::chrono::milliseconds grace_{2000};
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace shell
