#pragma once
// Child processes for the tests: a program (or a function, in a forked copy of the test) started
// as a direct child with its standard streams and further descriptors where the test wants them,
// read back through pipes, stopped by process id and waited for.
//
//   using namespace pocketron::test;
//   Result r = Run({"/bin/sh", "-c", "echo hi"});          // r.status 0, r.out "hi\n"
//   Child daemon({"/usr/bin/dbus-daemon", ...}, Options().Fds({{1, Pipe()}, {2, File(log)}}));
//   std::string address = daemon.ReadLine(1, std::chrono::seconds(10));
//   daemon.Stop();                                          // SIGTERM, SIGKILL after a grace
//   Result f = Child::Fork([] { std::puts("in the copy"); }).Collect(std::chrono::seconds(10));
//
// A program named without a slash is looked up on the child's PATH. Each child gets SIGTERM if
// the thread that started it ends first (a crashed test), so start children on the test's own
// thread. Between fork and exec only async-signal-safe calls are made: everything the child
// needs is prepared before the fork, since other threads of the test may hold locks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace pocketron::test {

// Changes to a child's environment: a value to set, or nullopt to remove the variable.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// This process's environment with the changes applied, as NAME=VALUE entries.
inline std::vector<std::string> BuildEnvironment(const EnvChanges& changes) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// Where one descriptor of the child leads.
struct Redirect {
  enum Kind { kNull, kPipe, kFile } kind = kNull;
  std::string path;  // kFile: created or truncated, written by the child
};
// /dev/null.
inline Redirect Null() {
  return {Redirect::kNull, ""};
}
// A pipe whose other end the parent holds (it writes descriptor 0, reads any other).
inline Redirect Pipe() {
  return {Redirect::kPipe, ""};
}
// A file the child writes.
inline Redirect File(std::string path) {
  return {Redirect::kFile, std::move(path)};
}

// How to start a child: Options().Cwd(dir).Env({{"DISPLAY", ":5"}}).Fds({{1, Pipe()}}).
struct Options {
  std::string cwd;  // "" keeps ours
  EnvChanges env;
  // Descriptor in the child -> where it leads; descriptors not named are the parent's own.
  std::map<int, Redirect> fds{{0, Null()}, {1, Pipe()}, {2, Pipe()}};

  Options& Cwd(std::string dir) {
    cwd = std::move(dir);
    return *this;
  }
  Options& Env(EnvChanges changes) {
    env = std::move(changes);
    return *this;
  }
  Options& Fds(std::map<int, Redirect> redirects) {
    fds = std::move(redirects);
    return *this;
  }
};

// How a child ended: the status it exited with, or the signal that ended it.
struct Exit {
  bool exited = false;
  int code = -1;
  int signal = 0;
};
inline std::ostream& operator<<(std::ostream& os, const Exit& e) {
  if (e.exited) return os << "exit " << e.code;
  return os << "signal " << e.signal;
}

// What a child wrote to its piped standard output and error, and how it ended.
struct Result {
  int status = -1;  // the exit status, or -1 when it did not exit (a signal, the time-out)
  Exit exit;
  bool timedOut = false;  // stopped because the time ran out
  std::string out, err;
};

class Child {
 public:
  // Starts argv[0] with the arguments argv[1...].
  explicit Child(std::vector<std::string> argv, const Options& options = {}) {
    if (argv.empty()) throw std::invalid_argument("Child: no program");
    std::vector<std::string> env = BuildEnvironment(options.env);
    std::string program = onPath(argv[0], env);
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    start(options, [&] { execve(program.c_str(), args.data(), envp.data()); });
  }

  // Runs body in a forked copy of this process, which then exits with 0. Standard output is
  // flushed before the fork, so nothing buffered is written twice.
  static Child Fork(const std::function<void()>& body, const Options& options = {}) {
    Child c;
    std::fflush(nullptr);
    c.start(options, [&] {
      try {
        body();
      } catch (...) {
        _exit(125);
      }
      std::fflush(nullptr);
      _exit(0);
    });
    return c;
  }

  Child(Child&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)),
        fds_(std::exchange(other.fds_, {})),
        exit_(std::exchange(other.exit_, std::nullopt)) {}
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  pid_t Pid() const { return pid_; }

  // The parent's end of the pipe to descriptor childFd, or -1.
  int Fd(int childFd) const {
    auto it = fds_.find(childFd);
    return it == fds_.end() ? -1 : it->second;
  }
  // The same, now the caller's to close.
  int TakeFd(int childFd) {
    int fd = Fd(childFd);
    fds_.erase(childFd);
    return fd;
  }
  void CloseFd(int childFd) {
    int fd = TakeFd(childFd);
    if (fd >= 0) close(fd);
  }

  // The next line the child writes to childFd (without its line end), waiting at most `limit`;
  // throws when the time runs out or the output ends first.
  std::string ReadLine(int childFd, std::chrono::milliseconds limit) {
    const int fd = Fd(childFd);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int left = msUntil(deadline);
      if (left <= 0) throw std::runtime_error("no line from child in time");
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, left);
      if (r <= 0) continue;  // EINTR, or the time is up (seen above)
      char c;
      ssize_t n = read(fd, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("child ended before it was ready");
      if (c == '\n') return line;
      line += c;
    }
  }

  // What the child has written to childFd once something is there, waiting at most `limit`;
  // "" when the time runs out or the output has ended.
  std::string ReadSome(int childFd, std::chrono::milliseconds limit) {
    const int fd = Fd(childFd);
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (int left; (left = msUntil(deadline)) > 0;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) continue;
      char buf[4096];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "";
      return std::string(buf, static_cast<size_t>(n));
    }
    return "";
  }

  // Reads the piped standard output and error to their end and waits for the child; when it
  // has not ended by the time-out it is stopped. Output that something the child started keeps
  // open is given up two seconds after the child has ended.
  Result Collect(std::chrono::milliseconds timeout) {
    Result r;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::pair<int, std::string*>> open;
    if (int fd = TakeFd(1); fd >= 0) open.emplace_back(fd, &r.out);
    if (int fd = TakeFd(2); fd >= 0) open.emplace_back(fd, &r.err);
    std::optional<std::chrono::steady_clock::time_point> ended;
    while (!open.empty()) {
      auto now = std::chrono::steady_clock::now();
      if (now > deadline) break;
      if (!ended && Poll()) ended = now;
      if (ended && now > *ended + std::chrono::seconds(2)) break;
      std::vector<pollfd> p;
      for (const auto& o : open) p.push_back({o.first, POLLIN, 0});
      if (::poll(p.data(), p.size(), 50) <= 0) continue;
      for (size_t i = p.size(); i-- > 0;) {
        if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        char buf[4096];
        ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
          open[i].second->append(buf, static_cast<size_t>(n));
          continue;
        }
        close(p[i].fd);
        open.erase(open.begin() + static_cast<long>(i));
      }
    }
    for (const auto& o : open) close(o.first);
    while (!Poll()) {
      if (std::chrono::steady_clock::now() > deadline) {
        r.timedOut = true;
        Stop();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    r.exit = exit_.value_or(Exit{});
    r.status = !r.timedOut && r.exit.exited ? r.exit.code : -1;
    return r;
  }

  // How the child ended, once it has (and has been waited for); nullopt while it runs.
  std::optional<Exit> Poll() {
    if (exit_ || pid_ <= 0) return exit_;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      record(status);
    } else if (r < 0 && errno == ECHILD) {
      exit_ = Exit{};
    }
    return exit_;
  }

  // Sends a signal while the child has not been waited for.
  void Signal(int sig) {
    if (!Poll() && pid_ > 0) kill(pid_, sig);
  }

  // SIGTERM, then SIGKILL when the child has not ended after `grace`, and the wait; closes the
  // pipes still held. Does nothing more once it has ended.
  std::optional<Exit> Stop(std::chrono::milliseconds grace = std::chrono::seconds(5)) {
    for (const auto& [childFd, fd] : fds_) close(fd);
    fds_.clear();
    if (pid_ <= 0 || Poll()) return exit_;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (!Poll()) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        record(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exit_;
  }

 private:
  Child() = default;

  static int msUntil(std::chrono::steady_clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now())
            .count());
  }

  // The file a program name without a slash stands for on the PATH of env (as the shell finds
  // it); the name itself when it has a slash or nothing is found.
  static std::string onPath(const std::string& name, const std::vector<std::string>& env) {
    if (name.find('/') != std::string::npos) return name;
    std::string path = "/usr/bin:/bin";
    for (const std::string& e : env)
      if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
      std::string file = (dir.empty() ? "." : dir) + "/" + name;
      struct stat st {};
      if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
        return file;
    }
    return name;
  }

  void record(int status) {
    Exit e;
    if (WIFEXITED(status)) {
      e.exited = true;
      e.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      e.signal = WTERMSIG(status);
    }
    exit_ = e;
  }

  // A descriptor moved above every one the child's set-up rearranges, close-on-exec.
  static int high(int fd) {
    if (fd < 0) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 64);
    close(fd);
    if (moved < 0) throw std::runtime_error("fcntl: " + std::string(std::strerror(errno)));
    return moved;
  }

  // Prepares the descriptors, forks, and runs `become` in the child after setting them up.
  template <typename Become>
  void start(const Options& options, const Become& become) {
    std::vector<std::pair<int, int>> plan;  // child descriptor, source in the parent
    auto undo = [&] {
      for (const auto& [target, source] : plan) close(source);
      for (const auto& [childFd, fd] : fds_) close(fd);
      fds_.clear();
    };
    for (const auto& [target, where] : options.fds) {
      int source = -1;
      if (where.kind == Redirect::kNull) {
        source = open("/dev/null", O_RDWR | O_CLOEXEC);
      } else if (where.kind == Redirect::kFile) {
        source = open(where.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      } else {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
          const bool in = target == 0;
          fds_[target] = high(in ? ends[1] : ends[0]);
          source = in ? ends[0] : ends[1];
        }
      }
      if (source < 0) {
        std::string why = std::strerror(errno);
        undo();
        throw std::runtime_error("child descriptor " + std::to_string(target) + ": " + why);
      }
      plan.emplace_back(target, high(source));
    }
    const char* dir = options.cwd.empty() ? nullptr : options.cwd.c_str();
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
      std::string why = std::strerror(errno);
      undo();
      throw std::runtime_error("fork: " + why);
    }
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      // Every source lies above every target, so no dup2 overwrites another's source; dup2
      // clears close-on-exec on the target.
      for (const auto& [target, source] : plan) dup2(source, target);
      for (const auto& [target, source] : plan) close(source);
      for (const auto& [childFd, fd] : fds_) close(fd);
      if (dir != nullptr && chdir(dir) != 0) _exit(126);
      become();
      _exit(127);
    }
    for (const auto& [target, source] : plan) close(source);
    pid_ = pid;
  }

  pid_t pid_ = -1;
  std::map<int, int> fds_;  // descriptor in the child -> the parent's end of its pipe
  std::optional<Exit> exit_;
};

// Runs a command to its end (stopping it at the time-out) and gives back its output and status.
inline Result Run(std::vector<std::string> argv, const Options& options = {},
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  return Child(std::move(argv), options).Collect(timeout);
}

}  // namespace pocketron::test
