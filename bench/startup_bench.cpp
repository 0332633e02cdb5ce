// The launcher as a whole program under a virtual X server: time from process start to its
// window being mapped and to its first picture being shown (the main screen's dump line,
// written right after the start-up's Flips), and the CPU it uses while idle and while an input
// pause lasts. Every run starts fresh processes (Xvfb, a private bus, the launcher) in a
// temporary runtime tree.
#define E2E_HARNESS_NO_GTEST
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "e2e/harness.h"

namespace {

using e2e::Clock;
using std::chrono::milliseconds;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A private system bus: the launcher's network client needs one to start.
class Bus {
 public:
  Bus() {
    char tmpl[] = "/tmp/pocketron-bench-bus-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::ofstream(dir_ + "/bus.conf")
        << "<busconfig><listen>unix:path=" << dir_
        << "/bus</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
           "<allow own=\"*\"/><allow send_type=\"method_call\"/><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    daemon_ = std::make_unique<e2e::Process>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + dir_ + "/bus.conf",
                                 "--print-address=1", "--nofork"},
        "");
    address_ = daemon_->WaitForLine([](const std::string&) { return true; }).value_or("");
  }
  ~Bus() {
    daemon_.reset();
    std::filesystem::remove_all(dir_);
  }
  const std::string& Address() const { return address_; }

 private:
  std::string dir_, address_;
  std::unique_ptr<e2e::Process> daemon_;
};

struct Session {
  e2e::Xvfb x;
  e2e::RuntimeTree tree;
  Bus bus;
  std::unique_ptr<e2e::Process> app;
  e2e::Window win = 0;
  Clock::time_point mapped, shown;

  bool Start() {
    app = std::make_unique<e2e::Process>(
        std::vector<std::string>{LAUNCHER_BIN}, tree.Dir(),
        tree.Environment(x, {{"DBUS_SYSTEM_BUS_ADDRESS", bus.Address()}}));
    win = e2e::FindWindow(x, "vexilo", e2e::kTimeout, app.get());
    mapped = Clock::now();
    bool ok = win != 0 && app->WaitForLine(e2e::Contains("MainScreen ")).has_value();
    shown = Clock::now();
    return ok;
  }
};

void BM_LauncherStartToFirstPicture(benchmark::State& state) {
  double mappedSum = 0, shownSum = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Session s;
    state.ResumeTiming();
    if (!s.Start()) {
      state.SkipWithError("launcher did not show its first picture");
      break;
    }
    state.PauseTiming();
    mappedSum += msBetween(s.app->Started(), s.mapped);
    shownSum += msBetween(s.app->Started(), s.shown);
    ++n;
    e2e::KeyDown(s.x, s.win, "q");
    s.app->WaitExit();
    state.ResumeTiming();
  }
  if (n > 0) {
    state.counters["window_mapped_ms"] = mappedSum / n;
    state.counters["first_picture_ms"] = shownSum / n;
  }
}
BENCHMARK(BM_LauncherStartToFirstPicture)->Iterations(5)->Unit(benchmark::kMillisecond);

// CPU used over a stretch of wall time, as a percentage of one core.
double cpuPercent(e2e::Process& app, milliseconds span) {
  long before = app.CpuTicks();
  auto t0 = Clock::now();
  std::this_thread::sleep_for(span);
  long after = app.CpuTicks();
  double seconds = msBetween(t0, Clock::now()) / 1000.0;
  return 100.0 * static_cast<double>(after - before) / sysconf(_SC_CLK_TCK) / seconds;
}

// Waiting for input must block: the idle launcher should use next to no CPU.
void BM_LauncherIdleCpu(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    if (!s.Start()) {
      state.SkipWithError("launcher did not show its first picture");
      break;
    }
    state.counters["idle_cpu_percent"] = cpuPercent(*s.app, milliseconds(5000));
    e2e::KeyDown(s.x, s.win, "q");
    s.app->WaitExit();
  }
}
BENCHMARK(BM_LauncherIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// During the one-second pause that "T" starts, a Wait called while the pause is on returns at
// once, so a loop calling it would spin. The launcher's Wait after "T" usually enters SDL
// before the pause task has started and stays blocked there (the filter drops what arrives),
// so this shows whether the loop spins in practice.
void BM_LauncherPauseCpu(benchmark::State& state) {
  for (auto _ : state) {
    Session s;
    if (!s.Start()) {
      state.SkipWithError("launcher did not show its first picture");
      break;
    }
    e2e::Key(s.x, s.win, "t");
    s.app->WaitForLine(e2e::Contains("Key=\"T\""));
    state.counters["pause_cpu_percent"] = cpuPercent(*s.app, milliseconds(800));
    std::this_thread::sleep_for(milliseconds(400));
    e2e::KeyDown(s.x, s.win, "q");
    s.app->WaitExit();
  }
}
BENCHMARK(BM_LauncherPauseCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
