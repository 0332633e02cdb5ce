#include "shell/supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "shell/keeper.h"

extern char** environ;

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Some process of the group is still running. Zombies do not count: once the leader is
// reaped, the others' parent is init, which reaps them when it gets round to it.
bool groupAlive(pid_t group) {
  if (::kill(-group, 0) != 0 && errno != EPERM) return false;
  const std::optional<std::vector<ProcessStat>> all = Processes();
  if (!all) return true;  // without /proc, assume the worst
  for (const ProcessStat& p : *all) {
    if (p.pgrp == group && p.Live()) return true;
  }
  return false;
}

}  // namespace

std::string SignalName(int sig) {
  if (const char* abbrev = ::sigabbrev_np(sig); abbrev != nullptr) {
    return std::string("SIG") + abbrev;
  }
  return "SIG" + std::to_string(sig);
}

std::string EndLine(const std::string& text, const RunEnd& end) {
  if (!end.started) return "exit: " + text + " not started: " + end.error;
  const std::string how =
      end.exited ? "status " + std::to_string(end.status) : "signal " + SignalName(end.signal);
  return "exit: " + text + " " + how + " in " + seconds(end.seconds) + " s";
}

std::string EndMessage(const std::string& name, const RunEnd& end) {
  if (!end.started) return name + " could not start";
  if (end.exited) return name + " ended with status " + std::to_string(end.status);
  return name + " ended by " + SignalName(end.signal);
}

RunSupervisor::~RunSupervisor() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

bool RunSupervisor::Start(const Job& job, RunEnd& end, std::string& logProblem) {
  end = RunEnd{};
  int logFd = -1;
  if (!job.log.empty()) {
    // Read and written: the keeper moves the log's last part to its start.
    logFd = ::open(job.log.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0) logProblem = "cannot write " + job.log + ": " + std::strerror(errno);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (logFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!job.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, job.dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own (led by the keeper), every signal at its default and none blocked: the
  // program must not inherit the shell's handling of SIGTERM, SIGINT or SIGPIPE.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  std::string text = job.text;
  std::string name = "pocketron-shell";
  std::string keep = kKeepRunArg;
  std::string grace = std::to_string(job.grace.count());
  std::string parent = std::to_string(::getpid());
  std::string directMark = kKeepRunDirect;
  // The keeper runs sh with the text, or the program after "--" directly.
  std::vector<std::string> args = job.argv;
  const bool direct = !args.empty();
  // A program that cannot be executed is not started, as sh would be.
  const std::string program = !direct                                 ? std::string()
                              : args[0][0] != '/' && !job.dir.empty() ? job.dir + "/" + args[0]
                                                                      : args[0];
  if (direct && ::access(program.c_str(), X_OK) != 0) {
    end.error = std::strerror(errno);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (logFd >= 0) ::close(logFd);
    return false;
  }
  std::vector<char*> argv{name.data(), keep.data(), grace.data(), parent.data()};
  if (direct) {
    argv.push_back(directMark.data());
    for (std::string& a : args) argv.push_back(a.data());
  } else {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  // The environment with the mark, in place of any earlier one of the same name.
  std::vector<char*> env;
  std::string mark = job.mark;
  const size_t eq = mark.find('=');
  for (char** e = environ; *e != nullptr; ++e) {
    if (eq != std::string::npos && std::strncmp(*e, mark.c_str(), eq + 1) == 0) continue;
    env.push_back(*e);
  }
  if (eq != std::string::npos) env.push_back(mark.data());
  env.push_back(nullptr);
  grace_ = job.grace;
  pid_t pid = -1;
  started_ = Clock::now();
  const int rc = ::posix_spawn(&pid, keeper_.c_str(), &actions, &attr, argv.data(), env.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (logFd >= 0) ::close(logFd);
  if (rc != 0) {
    end.error = std::strerror(rc);
    return false;
  }
  end.started = true;
  pid_ = pid;
  group_ = pid;
  pidfd_ = openPidfd(pid);
  return true;
}

void RunSupervisor::reaped(int status, RunEnd& end) {
  end.started = true;
  end.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
  end.exited = WIFEXITED(status);
  end.status = end.exited ? WEXITSTATUS(status) : 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  pid_ = -1;
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
}

bool RunSupervisor::Wait(int stopFd, RunEnd& end) {
  while (pid_ > 0) {
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      reaped(status, end);
      // The keeper ends only once everything of the run has; the group's number may soon
      // belong to someone else.
      group_ = -1;
      return true;
    }
    pollfd fds[2] = {{pidfd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
    // Without a process descriptor (an old kernel) the leader is looked at every 10 ms.
    const int timeout = pidfd_ >= 0 ? -1 : 10;
    const int n = ::poll(fds, 2, timeout);
    if (n > 0 && stopFd >= 0 && (fds[1].revents & POLLIN) != 0) return false;
  }
  return true;
}

void RunSupervisor::Stop(RunEnd& end) {
  if (group_ <= 0) return;
  ::kill(-group_, SIGTERM);
  // The keeper's grace, and a second for it to end what the grace left.
  const Clock::time_point deadline = Clock::now() + grace_ + std::chrono::seconds(1);
  int status = 0;
  for (;;) {
    if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) reaped(status, end);
    if (pid_ <= 0 && !groupAlive(group_)) break;
    if (Clock::now() >= deadline) {
      ::kill(-group_, SIGKILL);
      if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) reaped(status, end);
      // SIGKILL cannot be refused, but it takes the others a moment to die.
      const Clock::time_point killDeadline = Clock::now() + std::chrono::milliseconds(500);
      while (groupAlive(group_) && Clock::now() < killDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  group_ = -1;
}

}  // namespace shell
