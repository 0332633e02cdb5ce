/*
 * Runs a command in two halves: StartCommand makes the pipe and spawns the child, and
 * FinishCommand drains the pipe, kills the process group if reading stopped early, and reaps the
 * child. StartedCommand carries the process id, the read end, the deadline and the limit from one
 * to the other. A successful start must reach FinishCommand exactly once, since only it closes the
 * read end and waits for the child. OnSearchPath stands apart and starts nothing.
 */
#include "sysres/platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sysres/platform/files.h"
#include "vexilo/file/file.h"

extern char** environ;

namespace sysres::platform {

namespace {

using Clock = std::chrono::steady_clock;

// X_OK alone would also accept a directory that may be entered, hence the file test.
bool isExecutableFile(const std::string& path) {
  return IsAFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string_view nameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// The process's environment with the overrides in place of the entries of their names.
std::vector<std::string> commandEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const auto& o) {
      // The size test holds only for an entry that contains '=', so one without it is kept.
      return nameOf(o) == nameOf(entry) && entry.size() > nameOf(entry).size();
    });
    if (replaced) continue;
    env.emplace_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// Reads the pipe until its end, the deadline or the bound; the reason it stopped early, or "".
std::string readUntil(const StartedCommand& started, std::string& out) {
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(started.Deadline - Clock::now())
            .count();
    // The cast drops fractions, so less than 1 ms left counts as timed out; poll never gets a
    // negative timeout, which would wait forever.
    if (left <= 0) return "timed out after " + std::to_string(started.Span.count()) + " s";
    pollfd p{started.Out, POLLIN, 0};
    // The cap keeps the value within an int; a silent command with 2500 ms left is polled for
    // about 1000, 1000 and 500 ms.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) return std::string("poll: ") + std::strerror(errno);
    if (ready <= 0) continue;
    const ssize_t n = ::read(started.Out, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::string("read: ") + std::strerror(errno);
    // The end comes only once every copy of the write end is closed, so StartCommand must close
    // its own after spawning, and a child of the command that inherited it delays the end.
    if (n == 0) return "";
    // Tested before appending, so out never exceeds the limit: with a limit of 10 and 8 bytes
    // held, 2 more pass and 3 fail.
    if (out.size() + static_cast<size_t>(n) > started.OutputLimit) {
      return "output too large (more than " + vexilo::file::SizeText(started.OutputLimit) + ")";
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// argv must hold at least the program name.
StartedCommand StartCommand(const std::vector<std::string>& argv,
                            const std::vector<std::string>& overrides,
                            std::chrono::seconds deadline, size_t outputLimit) {
  StartedCommand started;
  started.Span = deadline;
  started.OutputLimit = outputLimit;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    started.Output.Fail(std::string("pipe: ") + std::strerror(errno));
    return started;
  }
  // Only our end: the command's end stays blocking, as programs expect of their output.
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 lacks close-on-exec, so it survives into the command while the original
  // pipe ends do not.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that a deadline ends whatever the command started as well.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's own id its group id, which lets FinishCommand signal the group as
  // -pid.
  posix_spawnattr_setpgroup(&attr, 0);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = commandEnvironment(overrides);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  started.Deadline = Clock::now() + deadline;
  // The error number is returned, not left in errno.
  int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (err != 0) {
    ::close(fds[0]);
    started.Output.Fail("exec \"" + argv[0] + "\": " + std::strerror(err));
    return started;
  }
  started.Pid = pid;
  started.Out = fds[0];
  return started;
}

CommandOutput FinishCommand(StartedCommand started) {
  CommandOutput result = std::move(started.Output);
  // After a failed start Pid is 0, and kill and waitpid would then act on this process's own
  // group.
  if (started.Out < 0) return result;
  const pid_t pid = started.Pid;
  const std::string stopped = readUntil(started, result.Value);
  ::close(started.Out);
  // Killed before the wait: until it is reaped, the child's id cannot pass to another process.
  if (!stopped.empty()) ::kill(-pid, SIGKILL);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.Fail(std::string("wait: ") + std::strerror(errno));
      return result;
    }
  }
  // The reading reason comes first, or a timeout would be reported as the SIGKILL sent above.
  if (!stopped.empty()) {
    result.Fail(stopped);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    result.Fail("exit status " + std::to_string(WEXITSTATUS(status)));
  } else if (WIFSIGNALED(status)) {
    result.Fail(std::string("signal: ") + strsignal(WTERMSIG(status)));
  }
  return result;
}

bool OnSearchPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  for (;;) {
    // "/usr/bin::/bin" tries /usr/bin/x, x and /bin/x in turn; without a further colon, substr
    // takes the rest as the last entry.
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty entry of the search path stands for the working directory.
    std::string candidate = dir.empty() ? program : std::string(dir) + "/" + program;
    if (isExecutableFile(candidate)) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace sysres::platform
