#include "shell/keeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// Every live (not zombie) process.
std::vector<ProcessStat> processes() {
  std::vector<ProcessStat> live;
  for (const ProcessStat& p : Processes().value_or(std::vector<ProcessStat>{})) {
    if (p.Live()) live.push_back(p);
  }
  return live;
}

// Sends sig to each process; TERM is followed by CONT, so that a stopped one sees it.
void signalAll(const std::vector<pid_t>& pids, int sig) {
  for (pid_t p : pids) {
    ::kill(p, sig);
    if (sig == SIGTERM) ::kill(p, SIGCONT);
  }
}

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The processes of this user whose starting environment holds the line mark.
std::vector<pid_t> marked(const std::string& mark) {
  std::vector<pid_t> out;
  const uid_t me = ::getuid();
  for (const ProcessStat& p : processes()) {
    if (p.pid == ::getpid()) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d", static_cast<int>(p.pid));
    struct stat st {};
    if (::stat(path, &st) != 0 || st.st_uid != me) continue;
    std::snprintf(path, sizeof path, "/proc/%d/environ", static_cast<int>(p.pid));
    const std::string env = readAll(path);
    for (size_t at = 0; at < env.size();) {
      const size_t end = std::min(env.find('\0', at), env.size());
      if (env.compare(at, end - at, mark) == 0) {
        out.push_back(p.pid);
        break;
      }
      at = end + 1;
    }
  }
  return out;
}

// Ends the way sh ended: its status, or its signal raised on the keeper itself.
int endAs(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (!WIFSIGNALED(status)) return 1;
  const int sig = WTERMSIG(status);
  // The run's crash has been dumped already, if at all.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  return 128 + sig;
}

}  // namespace

std::optional<std::vector<ProcessStat>> Processes() {
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return std::nullopt;
  std::vector<ProcessStat> out;
  while (const dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::ifstream stat(path);
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid pgrp ...": comm may hold anything, so read after its last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (!(rest >> state >> ppid >> pgrp)) continue;
    out.push_back(
        {static_cast<pid_t>(pid), state, static_cast<pid_t>(ppid), static_cast<pid_t>(pgrp)});
  }
  ::closedir(dir);
  return out;
}

std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const ProcessStat& p : processes()) children.emplace(p.ppid, p.pid);
  std::vector<pid_t> out;
  std::vector<pid_t> todo{root};
  while (!todo.empty()) {
    const pid_t parent = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      out.push_back(it->second);
      todo.push_back(it->second);
    }
  }
  return out;
}

int EndMarked(const std::string& mark, std::chrono::milliseconds grace) {
  std::vector<pid_t> left = marked(mark);
  const int found = static_cast<int>(left.size());
  if (left.empty()) return 0;
  signalAll(left, SIGTERM);
  const Clock::time_point deadline = Clock::now() + grace;
  while (!(left = marked(mark)).empty()) {
    if (Clock::now() >= deadline) signalAll(left, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return found;
}

void BoundedLog::Append(const char* data, size_t size) {
  seen_ += static_cast<int64_t>(size);
  // Only the last `bound` bytes of a big piece can stay.
  if (static_cast<int64_t>(size) > bound_) {
    data += size - static_cast<size_t>(bound_);
    size = static_cast<size_t>(bound_);
    size_ = 0;
    if (::ftruncate(fd_, 0) != 0) {
      // The writes below overwrite what is there.
    }
  }
  if (size_ + static_cast<int64_t>(size) > 2 * bound_) keepLast(bound_);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, size_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lost_ += static_cast<int64_t>(size);
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
    size_ += n;
  }
}

void BoundedLog::Finish() {
  if (size_ > bound_) keepLast(bound_);
  if (::ftruncate(fd_, size_) != 0) {
    // A file that cannot be cut keeps what it has.
  }
}

void BoundedLog::keepLast(int64_t keep) {
  const int64_t from = size_ - keep;
  if (from <= 0) return;
  std::vector<char> buf(static_cast<size_t>(std::min<int64_t>(keep, 256 * 1024)));
  int64_t moved = 0;
  while (moved < keep) {
    const size_t want =
        static_cast<size_t>(std::min<int64_t>(keep - moved, static_cast<int64_t>(buf.size())));
    const ssize_t got = ::pread(fd_, buf.data(), want, from + moved);
    if (got <= 0) break;
    if (::pwrite(fd_, buf.data(), static_cast<size_t>(got), moved) != got) break;
    moved += got;
  }
  // Whatever could not be moved is lost rather than kept out of order.
  size_ = moved;
  if (::ftruncate(fd_, size_) != 0) {
    // The next writes overwrite the rest.
  }
}

int KeepRun(int argc, char** argv) {
  const bool direct = argc >= 6 && std::strcmp(argv[4], kKeepRunDirect) == 0;
  if (argc != 5 && !direct) {
    std::fprintf(stderr, "usage: %s %s GRACE_MS PARENT_PID TEXT | -- PROGRAM ARGUMENT...\n",
                 argv[0], kKeepRunArg);
    return 2;
  }
  const std::chrono::milliseconds grace(std::atol(argv[2]));
  const pid_t parent = static_cast<pid_t>(std::atol(argv[3]));
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  sigset_t handled, none;
  sigemptyset(&handled);
  sigemptyset(&none);
  for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&handled, sig);
  ::sigprocmask(SIG_BLOCK, &handled, nullptr);
  const int sigFd = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A shell that died before the death signal was armed: nothing is started.
  if (::getppid() != parent) return 1;
  bool ending = false;

  // Output into a regular file passes through a pipe and is kept bounded; anything else (the
  // null device) is the run's own.
  struct stat out {};
  bool bounded = ::fstat(1, &out) == 0 && S_ISREG(out.st_mode);
  // The log's last part is read back to keep it: a file open for writing only is opened again
  // for both, and kept whole when that cannot be.
  if (bounded && (::fcntl(1, F_GETFL) & O_ACCMODE) != O_RDWR) {
    const int both = ::open("/proc/self/fd/1", O_RDWR | O_CLOEXEC);
    bounded = both >= 0 && ::dup2(both, 1) == 1;
    if (both > 1) ::close(both);
  }
  int pipeFds[2] = {-1, -1};
  if (bounded && ::pipe2(pipeFds, O_CLOEXEC) != 0) pipeFds[0] = pipeFds[1] = -1;
  const pid_t sh = ::fork();
  if (sh == 0) {
    if (pipeFds[1] >= 0) {
      ::dup2(pipeFds[1], 1);
      ::dup2(pipeFds[1], 2);
    }
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (direct) {
      ::execv(argv[5], argv + 5);
    } else {
      ::execl("/bin/sh", "sh", "-c", argv[4], static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  if (sh < 0) {
    std::fprintf(stderr, "pocketron-shell: cannot start sh: %s\n", std::strerror(errno));
    return 127;
  }
  if (pipeFds[0] >= 0) ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  BoundedLog log(1, kLogBound);
  std::vector<char> buf(64 * 1024);
  auto drain = [&] {
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buf.data(), buf.size());
      if (n > 0) {
        log.Append(buf.data(), static_cast<size_t>(n));
        continue;
      }
      if (n == 0) {
        ::close(pipeFds[0]);
        pipeFds[0] = -1;
      }
      return;  // EAGAIN: nothing more now
    }
  };

  Clock::time_point deadline = Clock::now() + grace;
  Clock::time_point nextScan{};
  std::set<pid_t> termed;
  bool shDone = false;
  int shStatus = 0;
  for (;;) {
    for (;;) {
      int status = 0;
      const pid_t p = ::waitpid(-1, &status, WNOHANG);
      if (p <= 0) break;
      if (p == sh) {
        shDone = true;
        shStatus = status;
      }
    }
    if (shDone && !ending) {
      ending = true;
      deadline = Clock::now() + grace;
    }
    // Reading /proc costs a little: at most every 10 ms, however fast the output comes.
    if (ending && Clock::now() >= nextScan) {
      nextScan = Clock::now() + std::chrono::milliseconds(10);
      const std::vector<pid_t> rest = Descendants(::getpid());
      if (rest.empty() && shDone) break;
      if (Clock::now() >= deadline) {
        signalAll(rest, SIGKILL);
      } else {
        std::vector<pid_t> fresh;
        for (pid_t p : rest)
          if (termed.insert(p).second) fresh.push_back(p);
        signalAll(fresh, SIGTERM);
      }
    }
    pollfd fds[2] = {{sigFd, POLLIN, 0}, {pipeFds[0], POLLIN, 0}};
    ::poll(fds, 2, ending ? 10 : -1);
    if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) drain();
    signalfd_siginfo info;
    while (::read(sigFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo != SIGCHLD && !ending) {
        ending = true;
        deadline = Clock::now() + grace;
      }
    }
  }
  if (pipeFds[0] >= 0) drain();
  if (bounded) log.Finish();
  return endAs(shStatus);
}

}  // namespace shell
