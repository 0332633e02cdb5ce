// pocketron-shell as a whole program under a virtual X server (its own display, runtime tree and
// private bus), each figure beside its peer in the same run:
//   RunRoundTrip  choosing an entry whose script is `true`: from the run: line (the shell gives
//                 up the screen next) to the end of the redraw that follows it (the page's last
//                 diagnostic line, --trace), beside the same child started by this program
//                 alone: `/bin/sh -c true`, and `/bin/sh -c <the entry's path>` in the same
//                 folder. Both write the same bytes (the script's one line, to the entry's log
//                 and to a pipe). Median of the repetitions, with the lowest and highest.
//   IdleCpu       the CPU time of the shell's threads (ns, from schedstat) over 12 s within
//                 one minute, the drawing thread apart from the status worker, beside the
//                 launcher's (which asks nothing while idle) over the same 12 s, side by side.
//   QuitOnSigterm SIGTERM to the end of an idle shell, beside the launcher's end on it.
//   Memory        resident size after start-up, after 10 000 moves sent (no pacing) and after
//                 200 runs; the peer is the same shell's size after its first 100 moves (warm).
// With POCKETRON_BENCH_BRIEF set (the test script's one brief run) each does a little of its
// work only, to show that it still works.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"
#include "e2e/shell_run.h"
#include "spread.h"

extern char** environ;

namespace {

using e2e::Clock;
using std::chrono::milliseconds;

bool brief() {
  return std::getenv("POCKETRON_BENCH_BRIEF") != nullptr;
}

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The home page: five entries whose scripts write one line and run `true`; the one chosen at
// start is the one the round trip runs, and the moves go between it and its neighbours.
const std::string kScript = "#!/bin/sh\necho ran\ntrue\n";
const std::string kEntry = "Menu/10_Home/20_True.sh";
void writeMenu(const e2e::RuntimeTree& t) {
  for (const char* name : {"10_One", "20_True", "30_Three", "40_Four", "50_Five"}) {
    t.Write("Menu/10_Home/" + std::string(name) + ".sh", kScript, true);
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// /bin/sh -c text in dir, its output read from a pipe: the time from the spawn to its end.
double spawnShell(const std::string& text, const std::string& dir, std::string& out) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFd[1]);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  const char* argv[] = {"/bin/sh", "-c", text.c_str(), nullptr};
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int r = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  out.clear();
  char buf[256];
  for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(pipeFd[0]);
  int status = 0;
  if (r == 0) waitpid(pid, &status, 0);
  return r == 0 ? msBetween(t0, Clock::now()) : -1;
}

// After its exit: line the shell shows its window again and discards the keys pressed
// meanwhile: the next key waits for the window and a moment more.
bool backAgain(e2e::Xvfb& x) {
  for (int i = 0; i < 500; ++i) {
    if (e2e::VisibleWindow(x, e2e::kShellTitle) != 0) {
      std::this_thread::sleep_for(milliseconds(50));
      return true;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

void BM_RunRoundTrip(benchmark::State& state) {
  e2e::LauncherRun::Options o;
  o.prepare = writeMenu;
  e2e::ShellRun run(o, {"--frame-budget", "0"});
  if (!run.Ready()) {
    state.SkipWithError("the shell did not show its first picture");
    return;
  }
  const std::string log = e2e::StateDir(run.Tree()) + "/logs/10_Home%2F20_True.sh.log";
  std::vector<double> shell, shTrue, shEntry, after;
  std::string peerOut;
  bool same = true;
  for (auto _ : state) {
    for (int rep = 0, reps = brief() ? 2 : 21; rep < reps; ++rep) {
      e2e::KeyDown(run.X(), run.Win(), "k");
      // The times the lines were read: the key's sending ends long after the shell is done. The
      // page is drawn again first; the exit: line comes once the menu is back and takes keys.
      Clock::time_point started, redrawn, ended;
      if (!run.App().WaitForLine(e2e::Equals("run: " + kEntry), started) ||
          !run.App().WaitForLine(e2e::Equals("DrawPageSelector"), redrawn) ||
          !run.App().WaitForLine(e2e::Contains("exit: " + kEntry + " status 0"), ended)) {
        state.SkipWithError("no run:, redraw or exit: line");
        return;
      }
      shell.push_back(msBetween(started, ended));
      after.push_back(msBetween(redrawn, ended));
      const bool back = backAgain(run.X());
      e2e::KeyUp(run.X(), run.Win(), "k");
      if (!back) {
        state.SkipWithError("the window did not come back");
        return;
      }
      // The peers, alternating with the shell under the same load.
      shTrue.push_back(spawnShell("true", run.Tree().Dir(), peerOut));
      shEntry.push_back(spawnShell(kEntry, run.Tree().Dir(), peerOut));
      same = same && peerOut == readFile(log) && peerOut == "ran\n";
    }
  }
  if (!same) state.SkipWithError("the peer and the shell's run wrote different bytes");
  const benchsupport::Spread s = benchsupport::SpreadOf(shell), p = benchsupport::SpreadOf(shTrue),
                             q = benchsupport::SpreadOf(shEntry);
  benchsupport::ReportSpread(state, "shell_ms", s);
  benchsupport::ReportSpread(state, "sh_true_ms", p);
  state.counters["sh_entry_ms"] = q.median;
  state.counters["shell_redrawn_to_exit_line_ms"] = benchsupport::SpreadOf(after).median;
  state.counters["beyond_sh_true_ms"] = s.median - p.median;
  state.counters["ratio_to_sh_true"] = s.median / p.median;
  state.counters["ratio_to_sh_entry"] = s.median / q.median;
}
BENCHMARK(BM_RunRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// Nanoseconds on the CPU of each thread of a process (/proc/PID/task/TID/schedstat), by id.
std::vector<std::pair<long, double>> threadNs(pid_t pid) {
  std::vector<std::pair<long, double>> out;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name + "/schedstat");
    double ns = 0;
    if (in >> ns) out.push_back({std::atol(e->d_name), ns});
  }
  closedir(d);
  return out;
}

struct Cpu {
  double main = 0, others = 0;
};
Cpu cpuOf(pid_t pid) {
  Cpu c;
  for (const auto& [tid, ns] : threadNs(pid)) (tid == pid ? c.main : c.others) += ns;
  return c;
}

void BM_IdleCpu(benchmark::State& state) {
  e2e::LauncherRun::Options o;
  o.prepare = writeMenu;
  e2e::ShellRun shell(o);
  e2e::LauncherRun launcher(o);
  if (!shell.Ready() || !launcher.Ready()) {
    state.SkipWithError("a program did not show its first picture");
    return;
  }
  for (auto _ : state) {
    // Settled, and 12 s that hold no minute's change.
    std::this_thread::sleep_for(milliseconds(1500));
    while (!brief()) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      if (local.tm_sec >= 1 && local.tm_sec <= 45) break;
      std::this_thread::sleep_for(milliseconds(200));
    }
    const Cpu s0 = cpuOf(shell.App().Pid()), l0 = cpuOf(launcher.App().Pid());
    // Sampled every 10 ms: the worker's time comes in bursts, one a check.
    std::vector<double> bursts;
    double open = 0, last = s0.others;
    int quiet = 0;
    const auto end = Clock::now() + milliseconds(brief() ? 500 : 12000);
    while (Clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(10));
      const double now = cpuOf(shell.App().Pid()).others;
      if (now > last) {
        open += now - last;
        quiet = 0;
      } else if (open > 0 && ++quiet >= 20) {
        bursts.push_back(open / 1000);
        open = 0;
      }
      last = now;
    }
    if (open > 0) bursts.push_back(open / 1000);
    const Cpu s1 = cpuOf(shell.App().Pid()), l1 = cpuOf(launcher.App().Pid());
    state.counters["shell_drawing_thread_us"] = (s1.main - s0.main) / 1000;
    state.counters["shell_other_threads_us"] = (s1.others - s0.others) / 1000;
    state.counters["shell_checks"] = static_cast<double>(bursts.size());
    if (!bursts.empty()) {
      const benchsupport::Spread b = benchsupport::SpreadOf(bursts);
      benchsupport::ReportSpread(state, "shell_us_per_check", b);
    }
    state.counters["launcher_drawing_thread_us"] = (l1.main - l0.main) / 1000;
    state.counters["launcher_other_threads_us"] = (l1.others - l0.others) / 1000;
  }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// SIGTERM to the end of the process, polled every millisecond.
double msToEnd(e2e::Process& app) {
  const auto t0 = Clock::now();
  app.Signal(SIGTERM);
  while (app.Alive() && Clock::now() - t0 < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  return msBetween(t0, Clock::now());
}

// An idle program asked to end with SIGTERM: the shell beside the launcher, which leaves the
// signal to SDL (a quit event, seen when its wait next looks at the queue).
void BM_QuitOnSigterm(benchmark::State& state) {
  e2e::LauncherRun::Options o;
  o.prepare = writeMenu;
  std::vector<double> shell, launcher;
  for (auto _ : state) {
    for (int rep = 0, reps = brief() ? 1 : 7; rep < reps; ++rep) {
      e2e::ShellRun s(o);
      e2e::LauncherRun l(o);
      if (!s.Ready() || !l.Ready()) {
        state.SkipWithError("a program did not show its first picture");
        return;
      }
      std::this_thread::sleep_for(milliseconds(300));
      shell.push_back(msToEnd(s.App()));
      launcher.push_back(msToEnd(l.App()));
    }
  }
  const benchsupport::Spread a = benchsupport::SpreadOf(shell),
                             b = benchsupport::SpreadOf(launcher);
  benchsupport::ReportSpread(state, "shell_ms", a);
  benchsupport::ReportSpread(state, "launcher_ms", b);
  state.counters["ratio"] = a.median / b.median;
}
BENCHMARK(BM_QuitOnSigterm)->Iterations(1)->Unit(benchmark::kMillisecond);

long rssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void BM_Memory(benchmark::State& state) {
  e2e::Xvfb x;
  e2e::RuntimeTree tree;
  writeMenu(tree);
  pocketron::test::PrivateBus bus;
  // No diagnostic lines: the moves are counted by the runs that end each batch.
  e2e::Process app({SHELL_BIN, "--frame-budget", "0"}, tree.Dir(),
                   tree.Environment(x, {{"DBUS_SYSTEM_BUS_ADDRESS", bus.Address()},
                                        {"XDG_STATE_HOME", std::nullopt}}));
  const e2e::Window win = e2e::FindWindow(x, e2e::kShellTitle, e2e::kTimeout, &app);
  if (win == 0) {
    state.SkipWithError("no window");
    return;
  }
  std::this_thread::sleep_for(milliseconds(500));
  // The key is let go once the window is back: a release sent while it is hidden does not
  // reach the shell, which would take the next press for a held key's.
  auto run = [&] {
    e2e::KeyDown(x, win, "k");
    // Any entry will do: all run the same script.
    if (!app.WaitForLine(e2e::Contains("exit: Menu/10_Home/"), milliseconds(120000))) {
      return false;
    }
    const bool back = backAgain(x);
    e2e::KeyUp(x, win, "k");
    return back;
  };
  // Right, Left pairs bring the choice back to the entry, whose run ends the batch.
  auto moves = [&](int pairs) {
    for (int done = 0; done < pairs;) {
      const int now = std::min(250, pairs - done);
      std::vector<std::string> keys{"--delay", "1"};
      for (int i = 0; i < now; ++i) {
        keys.push_back("Right");
        keys.push_back("Left");
      }
      e2e::Key(x, win, keys);
      if (!run()) return false;
      done += now;
    }
    return true;
  };
  for (auto _ : state) {
    const long start = rssKiB(app.Pid());
    if (!moves(50)) {
      state.SkipWithError("the moves did not end with a run");
      return;
    }
    const long warm = rssKiB(app.Pid());
    // In quarters, to tell a steady growth from a step.
    for (int quarter = 1; quarter <= 4; ++quarter) {
      if (!moves(brief() ? 10 : 1250)) {
        state.SkipWithError("the moves did not end with a run");
        return;
      }
      state.counters["rss_after_" + std::to_string(quarter * 2500) + "_moves_KiB"] =
          static_cast<double>(rssKiB(app.Pid()));
    }
    const long afterMoves = rssKiB(app.Pid());
    for (int r = 0, runs = brief() ? 5 : 200; r < runs; ++r) {
      if (!run()) {
        state.SkipWithError("a run did not end");
        return;
      }
    }
    const long afterRuns = rssKiB(app.Pid());
    state.counters["rss_start_KiB"] = static_cast<double>(start);
    state.counters["rss_warm_KiB"] = static_cast<double>(warm);
    state.counters["growth_by_moves_KiB"] = static_cast<double>(afterMoves - warm);
    state.counters["rss_after_200_runs_KiB"] = static_cast<double>(afterRuns);
    state.counters["growth_from_warm_KiB"] = static_cast<double>(afterRuns - warm);
    state.counters["ratio_to_warm"] = static_cast<double>(afterRuns) / static_cast<double>(warm);
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
