#pragma once
// End-to-end test harness: a virtual X server per test, the real programs as direct children
// with their output read through pipes, real key presses, screenshots read back pixel by
// pixel, the window-close request, and a runtime tree for the launcher to run in.
//
//   e2e::Xvfb x;                                   // its own display, 320 x 240 x 24
//   e2e::RuntimeTree tree;                         // skin/ (linked), Menu/, bin/ stand-ins
//   e2e::Process app({LAUNCHER_BIN}, tree.Dir(), tree.Environment(x));
//   Window w = e2e::FindWindow(x, "vexilo");
//   e2e::Key(x, w, "t");
//   app.WaitForLine(e2e::Contains("Key=\"T\""));
//   e2e::Picture shot = e2e::Screenshot(x, w);         // or ScreenshotWhen(x, w, ready)
//   EXPECT_TRUE(e2e::SamePixels(shot, expected, "home"));  // failures leave PNGs in BUILD_DIR
//   e2e::CloseWindow(x, w);                            // or KeyDown(x, w, "q")
//   EXPECT_EQ(app.WaitExitCode(), 0);
//
// launcher_run.h bundles all of this for the launcher, with a private system bus.
//
// Every wait has a time-out that fails the test instead of hanging it. Everything started
// here is stopped by process id (SIGTERM, SIGKILL if needed, then waitpid) in a destructor;
// each child also gets SIGTERM if the test process dies first.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#ifndef E2E_HARNESS_NO_GTEST
#include <gtest/gtest.h>
#endif
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"

#ifndef REPO_ROOT
#error "REPO_ROOT must name the source tree"
#endif
#ifndef BUILD_DIR
#error "BUILD_DIR must name the build tree"
#endif

namespace e2e {

// A failed wait or step fails the current test; programs without GoogleTest (benchmarks)
// define E2E_HARNESS_NO_GTEST and get the message on standard error instead.
#ifdef E2E_HARNESS_NO_GTEST
namespace detail {
struct FailStream {
  std::ostringstream text;
  template <typename T>
  FailStream& operator<<(const T& v) {
    text << v;
    return *this;
  }
  ~FailStream() { std::cerr << "e2e failure: " << text.str() << std::endl; }
};
}  // namespace detail
#define E2E_FAIL() ::e2e::detail::FailStream()
#else
#define E2E_FAIL() ADD_FAILURE()
#endif

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Window = unsigned long;

// Long enough for a loaded machine (or a sanitizer build), short enough to fail a stuck test.
inline constexpr milliseconds kTimeout{20000};

// ---------------------------------------------------------------------------------------------
// Environment

// Changes to a program's environment: a value to set, or nullopt to remove the variable.
using pocketron::test::BuildEnvironment;
using pocketron::test::EnvChanges;

// ---------------------------------------------------------------------------------------------
// Child processes

// Exit of a child: the status it exited with, or the signal that ended it.
using pocketron::test::Exit;

// Line matchers for WaitForLine.
using LineMatch = std::function<bool(const std::string&)>;
inline LineMatch Contains(std::string text) {
  return [text](const std::string& line) { return line.find(text) != std::string::npos; };
}
inline LineMatch Equals(std::string text) {
  return [text](const std::string& line) { return line == text; };
}

// A program started as a direct child in a working directory of our choice, its standard
// output and error read through pipes into memory by two reader threads.
class Process {
 public:
  Process(std::vector<std::string> argv, std::string cwd, const EnvChanges& env = {})
      : argv_(argv),
        child_(std::move(argv),
               pocketron::test::Options()
                   .Cwd(std::move(cwd))
                   .Env(env)
                   .Fds({{1, pocketron::test::Pipe()}, {2, pocketron::test::Pipe()}})) {
    pid_ = child_.Pid();
    started_ = Clock::now();
    readers_[0] = std::thread([this, fd = child_.TakeFd(1)] { readPipe(fd, out_, true); });
    readers_[1] = std::thread([this, fd = child_.TakeFd(2)] { readPipe(fd, err_, false); });
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    Kill();
    stop_ = true;
    for (std::thread& t : readers_)
      if (t.joinable()) t.join();
  }

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  const std::string& Name() const { return argv_.front(); }

  // Standard output and error so far.
  std::string Stdout() const {
    std::lock_guard lock(mu_);
    return out_;
  }
  std::string Stderr() const {
    std::lock_guard lock(mu_);
    return err_;
  }
  // The complete lines of standard output so far.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }
  // A summary for failure messages.
  std::string Describe() const {
    std::lock_guard lock(mu_);
    return Name() + " (pid " + std::to_string(pid_) + ")\n--- stdout ---\n" + out_ +
           "\n--- stderr ---\n" + err_ + "\n---";
  }

  // Waits for the next line of standard output (after those already taken by earlier waits)
  // that matches; returns it, or fails the test and returns nullopt when the time runs out or
  // the output ends first.
  std::optional<std::string> WaitForLine(const LineMatch& match, milliseconds timeout = kTimeout) {
    Clock::time_point ignored;
    return WaitForLine(match, ignored, timeout);
  }
  // The same, also giving when the line was read from the pipe (for benchmarks: the wait
  // itself may start after the line came).
  std::optional<std::string> WaitForLine(const LineMatch& match, Clock::time_point& arrived,
                                         milliseconds timeout = kTimeout) {
    std::unique_lock lock(mu_);
    auto deadline = Clock::now() + timeout;
    for (;;) {
      while (cursor_ < lines_.size()) {
        const std::string& line = lines_[cursor_];
        arrived = lineTimes_[cursor_++];
        if (match(line)) return line;
      }
      if (outClosed_) break;
      if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && cursor_ >= lines_.size())
        break;
    }
    lock.unlock();
    E2E_FAIL() << "no matching line on standard output "
               << (outClosed_ ? "before it ended" : "in time") << "\n"
               << Describe();
    return std::nullopt;
  }
  // The lines not yet taken by a wait; they count as taken afterwards.
  std::vector<std::string> TakeLines() {
    std::lock_guard lock(mu_);
    std::vector<std::string> rest(lines_.begin() + static_cast<long>(cursor_), lines_.end());
    cursor_ = lines_.size();
    return rest;
  }

  // Waits until both pipes have reached their end (the child and anything that inherited
  // them have gone); false when the time runs out.
  bool WaitOutputClosed(milliseconds timeout = kTimeout) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, timeout, [this] { return outClosed_ && errClosed_; });
  }

  bool Alive() {
    poll();
    return !exit_;
  }

  // Waits for the child to end; fails the test (and returns nullopt) when it does not. Once it
  // has ended, also waits (briefly) until its output has been read to the end, so that
  // Stdout() and Stderr() hold everything it wrote: the reader threads may still be behind.
  std::optional<Exit> WaitExit(milliseconds timeout = kTimeout) {
    auto deadline = Clock::now() + timeout;
    while (!poll()) {
      if (Clock::now() > deadline) {
        E2E_FAIL() << "still running after " << timeout.count() << " ms\n" << Describe();
        return std::nullopt;
      }
      std::this_thread::sleep_for(milliseconds(2));
    }
    // Bounded: something the child started may hold its pipes open after it has gone.
    WaitOutputClosed(milliseconds(2000));
    return exit_;
  }
  // The exit status, or -1000 - signal when a signal ended it, or nullopt (test failed) when
  // it did not end in time: convenient as EXPECT_EQ(app.WaitExitCode(), 0).
  std::optional<int> WaitExitCode(milliseconds timeout = kTimeout) {
    std::optional<Exit> e = WaitExit(timeout);
    if (!e) return std::nullopt;
    return e->exited ? e->code : -1000 - e->signal;
  }

  // Sends a signal (while the child has not been waited for).
  void Signal(int sig) {
    std::lock_guard lock(waitMu_);
    child_.Signal(sig);
  }

  // CPU time the child has used so far, user plus system, in clock ticks (/proc/PID/stat).
  long CpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    // Fields after the name start with field 3 (state); utime and stime are fields 14 and 15.
    if (f.size() < 13) return -1;
    return std::stol(f[11]) + std::stol(f[12]);
  }

  // SIGTERM, then SIGKILL after a grace period, and waitpid; does nothing once it has ended.
  void Kill(milliseconds grace = milliseconds(2000)) {
    std::lock_guard lock(waitMu_);
    child_.Stop(grace);
  }

 private:
  // True once the child has ended (and has been waited for).
  bool poll() {
    std::lock_guard lock(waitMu_);
    exit_ = child_.Poll();
    return exit_.has_value();
  }

  void readPipe(int fd, std::string& sink, bool isStdout) {
    char buf[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, 100);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) {
        // A grandchild may hold the pipe open after the child has gone; stop reading then.
        if (stop_) break;
        continue;
      }
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      std::lock_guard lock(mu_);
      sink.append(buf, static_cast<size_t>(n));
      if (isStdout) {
        partial_.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
          lines_.push_back(partial_.substr(0, nl));
          lineTimes_.push_back(Clock::now());
          partial_.erase(0, nl + 1);
        }
      }
      cv_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mu_);
    if (isStdout) {
      if (!partial_.empty()) {
        lines_.push_back(partial_);
        lineTimes_.push_back(Clock::now());
      }
      partial_.clear();
      outClosed_ = true;
    } else {
      errClosed_ = true;
    }
    cv_.notify_all();
  }

  std::vector<std::string> argv_;
  pocketron::test::Child child_;
  pid_t pid_ = -1;
  Clock::time_point started_;
  std::mutex waitMu_;
  std::optional<Exit> exit_;

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::string out_, err_, partial_;
  std::vector<std::string> lines_;
  std::vector<Clock::time_point> lineTimes_;  // when each line was read
  size_t cursor_ = 0;
  bool outClosed_ = false;
  bool errClosed_ = false;
  std::atomic<bool> stop_{false};
  std::array<std::thread, 2> readers_;
};

// Runs a short command to its end and gives back its exit status and output.
struct RunResult {
  int status = -1;
  std::string out, err;
};
inline RunResult Run(std::vector<std::string> argv, const EnvChanges& env = {},
                     milliseconds timeout = kTimeout) {
  const std::string name = argv.front();
  pocketron::test::Result r =
      pocketron::test::Run(std::move(argv), pocketron::test::Options().Env(env), timeout);
  if (r.timedOut) {
    E2E_FAIL() << name << " still running after " << timeout.count() << " ms\n--- stdout ---\n"
               << r.out << "\n--- stderr ---\n"
               << r.err << "\n---";
  }
  const int status = r.timedOut ? -1 : r.exit.exited ? r.exit.code : -1000 - r.exit.signal;
  return {status, r.out, r.err};
}

// ---------------------------------------------------------------------------------------------
// The virtual X server

// An Xvfb of this test's own (`-displayfd`, so parallel tests never share a display).
class Xvfb {
 public:
  // The server's key repeat is off unless asked for: a press and release sent by xdotool can
  // lie further apart than the repeat delay on a loaded machine, and the repeats would then
  // reach the program as key presses of their own.
  explicit Xvfb(int width = 320, int height = 240, bool keyRepeat = false) {
    std::string pattern = "/tmp/pocketron-xvfb-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -noreset: otherwise the server resets whenever its last client leaves (each xdotool
    // poll before the program has connected), refusing connections while it does so.
    std::vector<std::string> argv{"/usr/bin/Xvfb", "-displayfd", "3",   "-screen", "0",
                                  screen,          "-nolisten",  "tcp", "-noreset"};
    if (!keyRepeat) argv.push_back("-r");
    // The display number comes on descriptor 3, Xvfb's messages go to the log.
    namespace pt = pocketron::test;
    server_.emplace(std::move(argv), pt::Options().Fds({{0, pt::Null()},
                                                        {1, pt::Null()},
                                                        {2, pt::File(dir_ + "/xvfb.log")},
                                                        {3, pt::Pipe()}}));
    std::string number;
    try {
      number = server_->ReadLine(3, kTimeout);
    } catch (const std::exception&) {
    }
    server_->CloseFd(3);
    if (number.empty()) {
      std::string why = Log();
      server_->Stop(milliseconds(3000));
      throw std::runtime_error("Xvfb did not report its display: " + why);
    }
    display_ = ":" + number;
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& Display() const { return display_; }
  pid_t Pid() const { return server_ ? server_->Pid() : -1; }
  // The environment change that sends an X client to this server.
  EnvChanges Env() const { return {{"DISPLAY", display_}}; }

  // Whether the server still runs, and what it has written, for failure messages.
  bool Alive() { return server_ && !server_->Poll(); }
  std::string Log() const {
    std::ifstream in(dir_ + "/xvfb.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Describe() {
    bool alive = Alive();
    return "Xvfb " + display_ + (alive ? " running" : " ended") + "; its log:\n" + Log();
  }

 private:
  void stop() {
    if (server_) server_->Stop(milliseconds(3000));
  }
  std::string dir_;
  std::optional<pocketron::test::Child> server_;
  std::string display_;
};

// ---------------------------------------------------------------------------------------------
// Windows and keys (xdotool), the close request (our Xlib helper)

inline std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// Waits until a mapped window of that exact name exists; 0 (and a test failure) otherwise.
// With `owner` given, gives up as soon as that program has ended.
// The title of a program's window: pocketron-shell names its own (pocketron-session runs
// it), launcher and kitdemo keep the toolkit's.
inline constexpr const char* kShellTitle = "Pocketron";
inline std::string WindowTitle(const std::string& program) {
  const bool shell = program.ends_with("pocketron-shell") || program.ends_with("pocketron-session");
  return shell ? kShellTitle : "vexilo";
}

// A window shown now with exactly this title; 0 for none.
inline Window VisibleWindow(Xvfb& x, const std::string& name) {
  RunResult r =
      Run({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, x.Env());
  std::istringstream ids(r.out);
  std::string first;
  if (r.status == 0 && std::getline(ids, first) && !Trim(first).empty()) {
    return std::stoul(Trim(first));
  }
  return 0;
}

inline Window FindWindow(Xvfb& x, const std::string& name, milliseconds timeout = kTimeout,
                         Process* owner = nullptr) {
  auto deadline = Clock::now() + timeout;
  do {
    if (const Window w = VisibleWindow(x, name); w != 0) return w;
    if (owner != nullptr && !owner->Alive()) break;
    std::this_thread::sleep_for(milliseconds(10));
  } while (Clock::now() < deadline);
  E2E_FAIL() << "no visible window named \"" << name << "\"; " << x.Describe()
             << (owner ? "\n" + owner->Describe() : std::string());
  return 0;
}

namespace detail {
inline bool xdotool(const Xvfb& x, const std::string& action, Window w,
                    const std::vector<std::string>& keys) {
  std::vector<std::string> argv{"/usr/bin/xdotool", action, "--window", std::to_string(w)};
  argv.insert(argv.end(), keys.begin(), keys.end());
  RunResult r = Run(argv, x.Env());
  if (r.status != 0) E2E_FAIL() << "xdotool " << action << " failed: " << r.err;
  return r.status == 0;
}
}  // namespace detail

// Presses and releases each key in turn (X keysym names: "q", "shift+q", "Escape", "Up").
// For a key that ends the program use KeyDown: its window may be gone before the release.
inline bool Key(const Xvfb& x, Window w, const std::vector<std::string>& keys) {
  return detail::xdotool(x, "key", w, keys);
}
inline bool Key(const Xvfb& x, Window w, const std::string& key) {
  return Key(x, w, std::vector<std::string>{key});
}
inline bool KeyDown(const Xvfb& x, Window w, const std::string& key) {
  return detail::xdotool(x, "keydown", w, {key});
}
inline bool KeyUp(const Xvfb& x, Window w, const std::string& key) {
  return detail::xdotool(x, "keyup", w, {key});
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW), which SDL turns into
// a quit request; `xdotool windowclose` would destroy the window under the client instead.
inline bool CloseWindow(const Xvfb& x, Window w) {
  const std::string tool = BUILD_DIR "/x_close_window";
  if (access(tool.c_str(), X_OK) != 0) {
    E2E_FAIL() << tool << " is missing: build the whole tree first";
    return false;
  }
  RunResult r = Run({tool, std::to_string(w)}, x.Env());
  if (r.status != 0) E2E_FAIL() << "x_close_window failed: " << r.err;
  return r.status == 0;
}

// ---------------------------------------------------------------------------------------------
// Screenshots

using Rgb = std::array<uint8_t, 3>;
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c[0]) << ", " << int(c[1]) << ", " << int(c[2]) << ")";
}

// A picture as exact RGB pixels, row by row.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  bool Empty() const { return width == 0 || height == 0; }
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  void Set(int x, int y, Rgb c) {
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
  }
  // Writes the picture as a PNG; false when it cannot.
  bool Save(const std::string& path) const {
    if (Empty()) return false;
    std::vector<uint8_t> copy = rgb;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 24, width * 3,
                                                        SDL_PIXELFORMAT_RGB24);
    if (s == nullptr) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }
};

// Decodes a picture file's bytes (PNG, or any format SDL2_image reads).
inline Picture Decode(const std::string& bytes) {
  Picture pic;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (s == nullptr) return pic;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(s);
  if (c == nullptr) return pic;
  pic.width = c->w;
  pic.height = c->h;
  pic.rgb.resize(static_cast<size_t>(c->w) * c->h * 3);
  for (int y = 0; y < c->h; ++y)
    std::memcpy(pic.rgb.data() + static_cast<size_t>(y) * c->w * 3,
                static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch,
                static_cast<size_t>(c->w) * 3);
  SDL_FreeSurface(c);
  return pic;
}

// Reads the window's contents back from the X server (ImageMagick's import).
inline Picture Screenshot(const Xvfb& x, Window w) {
  RunResult r = Run({"/usr/bin/import", "-window", std::to_string(w), "png:-"}, x.Env());
  Picture pic = r.status == 0 ? Decode(r.out) : Picture{};
  if (pic.Empty()) E2E_FAIL() << "screenshot of window " << w << " failed: " << r.err;
  return pic;
}

// Takes screenshots until one satisfies `ready` (the program may still be drawing) or the time
// runs out; gives back the last one either way, so the caller's pixel check reports it.
inline Picture ScreenshotWhen(const Xvfb& x, Window w,
                              const std::function<bool(const Picture&)>& ready,
                              milliseconds timeout = kTimeout) {
  auto deadline = Clock::now() + timeout;
  Picture pic = Screenshot(x, w);
  while (!pic.Empty() && !ready(pic) && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
    pic = Screenshot(x, w);
  }
  return pic;
}

#ifndef E2E_HARNESS_NO_GTEST
// Where failed pixel checks leave their pictures: BUILD_DIR/e2e-failures/<suite>.<test>-<name>.
inline std::string FailurePath(const std::string& name, const std::string& suffix) {
  std::string dir = BUILD_DIR "/e2e-failures";
  std::filesystem::create_directories(dir);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  for (char& c : test)
    if (c == '/') c = '_';
  return dir + "/" + test + "-" + name + suffix;
}

// Checks every pixel of `actual` against `expected` (same size). On a difference it writes the
// actual picture, the expected one and a difference picture (differing pixels magenta on a
// dimmed copy) to the build tree and names them in the failure.
inline ::testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected,
                                             const std::string& name) {
  if (actual.width != expected.width || actual.height != expected.height) {
    std::string a = FailurePath(name, "-actual.png");
    actual.Save(a);
    return ::testing::AssertionFailure()
           << "size " << actual.width << "x" << actual.height << ", expected " << expected.width
           << "x" << expected.height << "; actual picture: " << a;
  }
  Picture diff = actual;
  int bad = 0;
  std::string first;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      Rgb a = actual.At(x, y), e = expected.At(x, y);
      if (a == e) {
        diff.Set(x, y, {uint8_t(a[0] / 4), uint8_t(a[1] / 4), uint8_t(a[2] / 4)});
        continue;
      }
      diff.Set(x, y, {255, 0, 255});
      if (bad++ == 0) {
        std::ostringstream os;
        os << "(" << x << ", " << y << ") is " << a << ", expected " << e;
        first = os.str();
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  std::string a = FailurePath(name, "-actual.png"), e = FailurePath(name, "-expected.png"),
              d = FailurePath(name, "-diff.png");
  actual.Save(a);
  expected.Save(e);
  diff.Save(d);
  return ::testing::AssertionFailure()
         << bad << " pixels differ, first " << first << "\n  actual:   " << a
         << "\n  expected: " << e << "\n  diff:     " << d;
}

// Checks every pixel against a rule (a function of the position giving the wanted colour).
inline ::testing::AssertionResult PixelsAre(const Picture& actual,
                                            const std::function<Rgb(int, int)>& want,
                                            const std::string& name) {
  Picture expected = actual;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) expected.Set(x, y, want(x, y));
  return SamePixels(actual, expected, name);
}
#endif  // E2E_HARNESS_NO_GTEST

// A copy of the program in dir, outside the build tree, as an installed program runs: it finds
// no build tree beside it, so no source tree's skin or menu. Returns the copy's path.
inline std::string CopyOutsideBuildTree(const std::string& program, const std::string& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  const std::string to = dir + "/" + fs::path(program).filename().string();
  fs::copy_file(program, to, fs::copy_options::overwrite_existing);
  return to;
}

// ---------------------------------------------------------------------------------------------
// The launcher's runtime tree

// A temporary working directory laid out as the launcher reads it: "skin" linked to the
// repository's skin (pictures, config, the fonts that set-up placed), an empty "Menu" that a
// test may fill, and "bin" with the stand-in mixer commands (pactl, amixer) that the
// environment puts first on PATH. Removed again by the destructor.
class RuntimeTree {
 public:
  RuntimeTree() {
    std::string pattern = "/tmp/pocketron-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    std::filesystem::create_directory_symlink(REPO_ROOT "/skin", dir_ + "/skin");
    std::filesystem::create_directories(dir_ + "/Menu");
    std::filesystem::create_directories(dir_ + "/bin");
    for (const char* mixer : {"pactl", "amixer"}) {
      std::string to = dir_ + "/bin/" + mixer;
      std::filesystem::copy_file(std::string(REPO_ROOT "/tests/fixtures/mixer/") + mixer, to);
      chmod(to.c_str(), 0755);
    }
  }
  RuntimeTree(const RuntimeTree&) = delete;
  RuntimeTree& operator=(const RuntimeTree&) = delete;
  ~RuntimeTree() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }

  // Writes a file below the tree (directories made as needed); executable for scripts.
  void Write(const std::string& rel, const std::string& text, bool executable = false) const {
    std::filesystem::path p = Path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    if (executable) chmod(p.c_str(), 0755);
  }
  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }

  // Makes the folders along rel the tree's own (each holding links to what the linked folder
  // held), so that the file at rel can be replaced without touching the repository's skin;
  // removes what stood at rel and returns its full path.
  std::string Detach(const std::string& rel) const {
    namespace fs = std::filesystem;
    fs::path at = dir_;
    fs::path relative = rel;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
      at /= *part;
      if (std::next(part) == relative.end()) break;
      if (!fs::is_symlink(at)) continue;
      fs::path linked = fs::canonical(at);
      fs::remove(at);
      fs::create_directory(at);
      for (const fs::directory_entry& e : fs::directory_iterator(linked)) {
        fs::create_symlink(e.path(), at / e.path().filename());
      }
    }
    fs::remove(at);
    return at.string();
  }

  // The environment for a program run in this tree on display x: X11 video (CTest asks for
  // the dummy driver), no sound device, the stand-in mixers first on PATH answering like a
  // sound server at 42 %, and `extra` (the private bus address, a different mixer output…)
  // applied last so that it wins.
  EnvChanges Environment(const Xvfb& x, const EnvChanges& extra = {}) const {
    const char* path = std::getenv("PATH");
    EnvChanges env{
        {"DISPLAY", x.Display()},
        {"SDL_VIDEODRIVER", "x11"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"PATH", dir_ + "/bin:" + (path ? path : "/usr/bin:/bin")},
        {"MIXER_OUTPUT", REPO_ROOT "/tests/fixtures/mixer/pactl_null_sink.txt"},
        {"MIXER_RECORD", std::nullopt},
        {"MIXER_STATUS", std::nullopt},
        {"MIXER_KILL", std::nullopt},
        {"MIXER_HANG", std::nullopt},
        {"HOME", dir_},
        {"XDG_RUNTIME_DIR", std::nullopt},
    };
    for (const auto& [k, v] : extra) env[k] = v;
    return env;
  }

 private:
  std::string dir_;
};

}  // namespace e2e
