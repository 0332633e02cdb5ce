#include "sysres/UI/volume.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

extern char** environ;

namespace sysres::UI {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The process's environment with LANG and LC_ALL replaced by "C", so the mixer prints its
// untranslated texts and the line rules below hold.
std::vector<std::string> commandEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (entry.starts_with("LANG=") || entry.starts_with("LC_ALL=")) continue;
    env.emplace_back(entry);
  }
  env.emplace_back("LANG=C");
  env.emplace_back("LC_ALL=C");
  return env;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string_view trimLeft(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view{} : line.substr(i);
}

// The first run of digits directly followed by '%'; false when the line has none (or the
// number does not fit).
bool firstPercentage(std::string_view line, int64_t& value) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] < '0' || line[i] > '9') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i < line.size() && line[i] == '%') {
      auto [ptr, ec] = std::from_chars(line.data() + start, line.data() + i, value);
      return ec == std::errc{} && ptr == line.data() + i;
    }
  }
  return false;
}

bool qualifies(Mixer mixer, std::string_view line) {
  if (mixer == Mixer::Pactl) return line.starts_with("Volume:");
  return line.find("Playback") != std::string_view::npos &&
         line.find('%') != std::string_view::npos;
}

// Runs the command with its standard output on a pipe; Error holds the cause on failure.
struct RunResult {
  std::string Output;
  std::string Error;
};

using Clock = std::chrono::steady_clock;

// Reads the pipe until its end, the deadline or the bound; the reason it stopped early, or "".
std::string readUntil(int fd, Clock::time_point deadline, std::string& out) {
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return "timed out after " + std::to_string(kCommandDeadline.count()) + " s";
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) return std::string("poll: ") + std::strerror(errno);
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::string("read: ") + std::strerror(errno);
    if (n == 0) return "";
    if (out.size() + static_cast<size_t>(n) > kCommandOutputLimit) {
      return "output too large (more than " + std::to_string(kCommandOutputLimit >> 20) + " MiB)";
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

// A command that has been started (or failed to start): what finish waits for.
struct Started {
  pid_t pid = 0;
  int out = -1;  // our end of the command's standard output
  Clock::time_point deadline;
  RunResult result;  // holds the error when it did not start
};

// Everything of a run that reads the environment: the command line's search and the
// command's environment.
Started start(const std::vector<std::string>& argv) {
  Started started;
  RunResult& result = started.result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.Error = std::string("pipe: ") + std::strerror(errno);
    return started;
  }
  // Only our end: the command's end stays blocking, as programs expect of their output.
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that a deadline ends whatever the command started as well.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env = commandEnvironment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  started.deadline = Clock::now() + kCommandDeadline;
  int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  if (err != 0) {
    ::close(fds[0]);
    result.Error = "exec \"" + argv[0] + "\": " + std::strerror(err);
    return started;
  }
  started.pid = pid;
  started.out = fds[0];
  return started;
}

// Reads the started command's output to its end or the deadline, and reaps it.
RunResult finish(Started started) {
  RunResult result = std::move(started.result);
  if (started.out < 0) return result;
  const pid_t pid = started.pid;
  const std::string stopped = readUntil(started.out, started.deadline, result.Output);
  ::close(started.out);
  if (!stopped.empty()) ::kill(-pid, SIGKILL);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.Error = std::string("wait: ") + std::strerror(errno);
      return result;
    }
  }
  if (!stopped.empty()) {
    result.Error = stopped;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    result.Error = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    result.Error = std::string("signal: ") + strsignal(WTERMSIG(status));
  }
  return result;
}

RunResult run(const std::vector<std::string>& argv) {
  return finish(start(argv));
}

VolumeReply replyOf(Mixer mixer, const std::vector<std::string>& argv, const RunResult& r) {
  if (!r.Error.empty()) {
    return VolumeReply{0, "failed to execute \"" + joined(argv) + "\" (" + r.Error + ")"};
  }
  return ParseVolume(mixer, r.Output);
}

}  // namespace

Mixer DetectMixer() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return Mixer::Amixer;
  std::string_view rest(path);
  for (;;) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty entry of the search path stands for the working directory.
    std::string candidate = dir.empty() ? std::string("pactl") : std::string(dir) + "/pactl";
    if (isExecutableFile(candidate)) return Mixer::Pactl;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return Mixer::Amixer;
}

Mixer ProgramMixer() {
  static const Mixer mixer = DetectMixer();
  return mixer;
}

std::vector<std::string> MixerCommand(Mixer mixer) {
  if (mixer == Mixer::Pactl) return {"pactl", "list", "sinks"};
  return {"amixer", "get", "Master"};
}

VolumeReply ParseVolume(Mixer mixer, const std::string& output) {
  std::string_view rest(output);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = trimLeft(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!qualifies(mixer, line)) continue;
    // The first qualifying line decides, even when it holds no percentage.
    int64_t volume = 0;
    if (firstPercentage(line, volume)) return VolumeReply{volume, ""};
    break;
  }
  return VolumeReply{0, "no volume found"};
}

VolumeReply QueryVolume(Mixer mixer) {
  std::vector<std::string> argv = MixerCommand(mixer);
  return replyOf(mixer, argv, run(argv));
}

namespace {

struct Prefetch {
  std::mutex lock;
  std::thread thread;
  VolumeReply reply;
};
Prefetch& prefetch() {
  static Prefetch* p = new Prefetch;
  return *p;
}

}  // namespace

VolumeReply GetVolume() {
  Prefetch& p = prefetch();
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.thread.joinable()) {
      p.thread.join();
      return std::move(p.reply);
    }
  }
  return QueryVolume(ProgramMixer());
}

void PrefetchVolume() {
  Prefetch& p = prefetch();
  std::lock_guard<std::mutex> hold(p.lock);
  if (p.thread.joinable()) return;
  // The command is started here, which reads the environment; only waiting for its answer goes
  // to the helper, so the program may change its environment meanwhile (SDL's start does).
  const Mixer mixer = ProgramMixer();
  std::vector<std::string> argv = MixerCommand(mixer);
  Started started = start(argv);
  p.thread = std::thread([&p, mixer, argv = std::move(argv), started = std::move(started)] {
    p.reply = replyOf(mixer, argv, finish(started));
  });
}

}  // namespace sysres::UI
