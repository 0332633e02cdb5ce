#pragma once
// The keeper of a run: a process of its own between the shell and the run's /bin/sh. It is the
// reaper of everything the run starts (PR_SET_CHILD_SUBREAPER), so whatever the run leaves
// running, in its process group or not (setsid, nohup, a double fork), stays its descendant.
// When sh ends, when the keeper is asked to stop (SIGTERM, SIGINT, SIGHUP), or when the shell
// that started it dies (its parent-death signal), it ends every descendant: SIGTERM, then
// SIGKILL to what is left after the grace period; then it ends as sh ended.
//
// The run's standard output and error pass through it into the log (its own standard output,
// when that is a regular file), which keeps the end of the output and never more than a bound:
// see BoundedLog.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// pocketron-shell's first argument that makes it a keeper of /bin/sh -c TEXT, or of a program
// run directly:
//   pocketron-shell --keep-run GRACE_MS PARENT_PID TEXT
//   pocketron-shell --keep-run GRACE_MS PARENT_PID -- PROGRAM ARGUMENT...
inline constexpr const char* kKeepRunArg = "--keep-run";
inline constexpr const char* kKeepRunDirect = "--";
// The keeper's body (argv as main's); returns an exit status, or ends by sh's signal.
int KeepRun(int argc, char** argv);

// A process as /proc/<pid>/stat tells it.
struct ProcessStat {
  pid_t pid;
  char state;  // 'R', 'S', ...; 'Z' and 'X' for one that has ended
  pid_t ppid;
  pid_t pgrp;
  bool Live() const { return state != 'Z' && state != 'X'; }
};
// Every process in /proc, zombies too; nullopt when /proc cannot be listed.
std::optional<std::vector<ProcessStat>> Processes();

// The processes below root, children first, from /proc; zombies are left out.
std::vector<pid_t> Descendants(pid_t root);

// Ends the processes of this user whose environment holds the line `mark` (NAME=VALUE): SIGTERM,
// then SIGKILL to those still there after grace. Returns how many there were.
int EndMarked(const std::string& mark, std::chrono::milliseconds grace);

// The end of a stream of output in a file of bounded size. Output is appended until the file
// holds twice the bound; its last `bound` bytes are then moved to the start and the file cut
// there. Finish leaves at most the last `bound` bytes. A write that fails (a full disk) loses
// that output and nothing else: the caller's reading goes on.
class BoundedLog {
 public:
  // fd is open for reading and writing at offset 0, already empty; not owned.
  BoundedLog(int fd, int64_t bound) : fd_(fd), bound_(bound) {}
  void Append(const char* data, size_t size);
  void Finish();
  // Bytes given to Append, and bytes of them lost to failed writes.
  int64_t Seen() const { return seen_; }
  int64_t Lost() const { return lost_; }

 private:
  // Keeps the last `keep` bytes of the file at its start.
  void keepLast(int64_t keep);
  int fd_;
  int64_t bound_;
  int64_t size_ = 0;
  int64_t seen_ = 0;
  int64_t lost_ = 0;
};

// The bound of each run's log: its last 1 MiB.
inline constexpr int64_t kLogBound = int64_t{1} << 20;

}  // namespace shell
