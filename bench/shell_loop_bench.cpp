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
//   Memory        resident size after start-up, after 10 000 moves (no pacing) and after 200
//                 runs; the peer is the same shell's size after its first 100 moves (warm).
// With POCKETRON_BENCH_BRIEF set (the test script's one brief run) each does a little of its
// work only, to show that it still works.
#include <benchmark/benchmark.h>
#include <dirent.h>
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

struct Spread {
  double median = 0, low = 0, high = 0;
};
Spread spread(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.low = v.front();
  s.high = v.back();
  return s;
}

// The home page: the entry chosen at start runs `true` after writing one line; moves go
// between it and its neighbours.
const std::string kScript = "#!/bin/sh\necho ran\ntrue\n";
const std::string kEntry = "Menu/10_Home/20_True.sh";
void writeMenu(const e2e::RuntimeTree& t) {
  t.Write("Menu/10_Home/10_One.sh", "#!/bin/sh\n", true);
  t.Write(kEntry, kScript, true);
  t.Write("Menu/10_Home/30_Three.sh", "#!/bin/sh\n", true);
  t.Write("Menu/10_Home/40_Four.sh", "#!/bin/sh\n", true);
  t.Write("Menu/10_Home/50_Five.sh", "#!/bin/sh\n", true);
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

void BM_RunRoundTrip(benchmark::State& state) {
  e2e::LauncherRun::Options o;
  o.prepare = writeMenu;
  e2e::ShellRun run(o, {"--frame-budget", "0"});
  if (!run.Ready()) {
    state.SkipWithError("the shell did not show its first picture");
    return;
  }
  const std::string log = e2e::StateDir(run.Tree()) + "/logs/20_True.sh.log";
  std::vector<double> shell, shTrue, shEntry, after;
  std::string peerOut;
  bool same = true;
  for (auto _ : state) {
    for (int rep = 0, reps = brief() ? 2 : 21; rep < reps; ++rep) {
      e2e::KeyDown(run.X(), run.Win(), "k");
      // The times the lines were read: the key's sending ends long after the shell is done.
      Clock::time_point started, ended, redrawn;
      if (!run.App().WaitForLine(e2e::Equals("run: " + kEntry), started) ||
          !run.App().WaitForLine(e2e::Contains("exit: " + kEntry + " status 0"), ended) ||
          !run.App().WaitForLine(e2e::Equals("DrawPageSelector"), redrawn)) {
        state.SkipWithError("no run:, exit: or redraw line");
        return;
      }
      shell.push_back(msBetween(started, redrawn));
      after.push_back(msBetween(ended, redrawn));
      e2e::KeyUp(run.X(), run.Win(), "k");
      // The peers, alternating with the shell under the same load.
      shTrue.push_back(spawnShell("true", run.Tree().Dir(), peerOut));
      shEntry.push_back(spawnShell(kEntry, run.Tree().Dir(), peerOut));
      same = same && peerOut == readFile(log) && peerOut == "ran\n";
    }
  }
  if (!same) state.SkipWithError("the peer and the shell's run wrote different bytes");
  const Spread s = spread(shell), p = spread(shTrue), q = spread(shEntry);
  state.counters["shell_ms"] = s.median;
  state.counters["shell_ms_low"] = s.low;
  state.counters["shell_ms_high"] = s.high;
  state.counters["sh_true_ms"] = p.median;
  state.counters["sh_true_ms_low"] = p.low;
  state.counters["sh_true_ms_high"] = p.high;
  state.counters["sh_entry_ms"] = q.median;
  state.counters["shell_exit_line_to_redrawn_ms"] = spread(after).median;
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
    for (;;) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      if (local.tm_sec >= 1 && local.tm_sec <= 45) break;
      std::this_thread::sleep_for(milliseconds(200));
    }
    const Cpu s0 = cpuOf(shell.App().Pid()), l0 = cpuOf(launcher.App().Pid());
    std::this_thread::sleep_for(milliseconds(brief() ? 500 : 12000));
    const Cpu s1 = cpuOf(shell.App().Pid()), l1 = cpuOf(launcher.App().Pid());
    state.counters["shell_drawing_thread_us"] = (s1.main - s0.main) / 1000;
    state.counters["shell_other_threads_us"] = (s1.others - s0.others) / 1000;
    // Two or three 5 s checks fall in 12 s; the battery's 30 s check at most once.
    state.counters["shell_us_per_5s_check_at_most"] = (s1.others - s0.others) / 1000 / 2;
    state.counters["launcher_all_threads_us"] = (l1.main + l1.others - l0.main - l0.others) / 1000;
  }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  const e2e::Window win = e2e::FindWindow(x, "vexilo", e2e::kTimeout, &app);
  if (win == 0) {
    state.SkipWithError("no window");
    return;
  }
  std::this_thread::sleep_for(milliseconds(500));
  // After its exit: line the shell takes the screen back and discards the keys pressed
  // meanwhile: the next key waits for that.
  // The key is let go only then, as a person's would be after a short program.
  auto run = [&] {
    e2e::KeyDown(x, win, "k");
    if (!app.WaitForLine(e2e::Contains("exit: " + kEntry), milliseconds(120000))) return false;
    std::this_thread::sleep_for(milliseconds(100));
    e2e::KeyUp(x, win, "k");
    return true;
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
      state.SkipWithError("the moves did not end with the entry's run");
      return;
    }
    const long warm = rssKiB(app.Pid());
    if (!moves(brief() ? 50 : 5000)) {
      state.SkipWithError("the moves did not end with the entry's run");
      return;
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
    state.counters["rss_after_10000_moves_KiB"] = static_cast<double>(afterMoves);
    state.counters["rss_after_200_runs_KiB"] = static_cast<double>(afterRuns);
    state.counters["growth_from_warm_KiB"] = static_cast<double>(afterRuns - warm);
    state.counters["ratio_to_warm"] = static_cast<double>(afterRuns) / static_cast<double>(warm);
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
