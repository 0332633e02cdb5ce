// pocketron-shell's Wi-Fi state from a network daemon, as a whole program under a virtual X
// server with its own private bus, each figure beside its peer in the same run:
//   StatusUpdateCpu  the CPU time (ns, from schedstat) of the shell's drawing thread and its
//                    network-watch thread for one change of the ConnMan stand-in's strength:
//                    its PropertyChanged signal, the shell's read of the services, the new
//                    icon frame drawn and shown. Beside it, the peer: a bare sdbus-c++ client in
//                    this process that waits for the same signal and makes the same read, and
//                    nothing else (no drawing). Both must see the strength set (the shell's bar
//                    is compared with its own pictures of the same strengths). Also the same
//                    threads' CPU over 4 s without any event, which must be 0.
//   FirstPicture     the time from the start to the first picture's line, with NetworkManager
//                    (python-dbusmock) and ConnMan on the bus, beside the same with an empty bus,
//                    alternating.
// Median of the repetitions, with the lowest and highest. With POCKETRON_BENCH_BRIEF set (the
// test script's one brief run) each does a little of its work only.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "spread.h"
#include "support/network_daemons.h"
#include "support/private_bus.h"

namespace {

using e2e::Clock;
using std::chrono::milliseconds;

bool brief() {
  return std::getenv("POCKETRON_BENCH_BRIEF") != nullptr;
}

void writeMenu(const e2e::RuntimeTree& t) {
  for (const char* name : {"10_One", "20_Two", "30_Three"}) {
    t.Write("Menu/10_Home/" + std::string(name) + ".sh", "#!/bin/sh\ntrue\n", true);
  }
}

// Nanoseconds on the CPU of the process's drawing thread and of its thread of this name.
struct Threads {
  double drawing = 0, watch = 0;
};
Threads threadsOf(pid_t pid, const std::string& name) {
  Threads t;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return t;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string task = dir + "/" + e->d_name;
    std::ifstream stat(task + "/schedstat"), comm(task + "/comm");
    double ns = 0;
    std::string threadName;
    std::getline(comm, threadName);
    if (!(stat >> ns)) continue;
    if (std::atol(e->d_name) == pid) t.drawing = ns;
    if (threadName == name) t.watch = ns;
  }
  closedir(d);
  return t;
}

// The peer: waits for ConnMan's PropertyChanged, then reads the wifi service's strength with
// GetServices, on a thread of its own; its CPU time is taken around each wake-up.
class BarePeer {
 public:
  explicit BarePeer(const std::string& address) {
    conn_ = sdbus::createSessionBusConnectionWithAddress(address);
    slot_ = conn_->addMatch(
        "type='signal',sender='net.connman',interface='net.connman.Service',"
        "member='PropertyChanged'",
        [this](sdbus::Message&) { signalled_ = true; });
    proxy_ = sdbus::createProxy(*conn_, "net.connman", "/");
  }
  // Waits for the next signal and reads; the strength read, and the thread's CPU (ns) spent.
  int Next(double& ns) {
    ns = 0;
    for (int waited = 0; waited < 200; ++waited) {
      timespec a{}, b{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
      while (conn_->processPendingRequest()) {
      }
      int strength = -1;
      if (signalled_) {
        signalled_ = false;
        std::vector<sdbus::Struct<sdbus::ObjectPath, std::map<std::string, sdbus::Variant>>>
            services;
        proxy_->callMethod("GetServices")
            .onInterface("net.connman.Manager")
            .storeResultsTo(services);
        for (const auto& s : services) {
          if (s.get<1>().at("Type").get<std::string>() == "wifi")
            strength = s.get<1>().at("Strength").get<uint8_t>();
        }
      }
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
      ns += (b.tv_sec - a.tv_sec) * 1e9 + (b.tv_nsec - a.tv_nsec);
      if (strength >= 0) return strength;
      const auto data = conn_->getEventLoopPollData();
      pollfd fd{data.fd, data.events, 0};
      ::poll(&fd, 1, 50);
    }
    return -1;
  }

 private:
  std::unique_ptr<sdbus::IConnection> conn_;
  sdbus::Slot slot_;
  std::unique_ptr<sdbus::IProxy> proxy_;
  bool signalled_ = false;
};

// The title bar's rows of a screenshot.
std::vector<uint8_t> barOf(const e2e::Picture& p) {
  const size_t bytes = std::min(p.rgb.size(), static_cast<size_t>(p.width) * 25 * 3);
  return std::vector<uint8_t>(p.rgb.begin(), p.rgb.begin() + static_cast<std::ptrdiff_t>(bytes));
}

void BM_StatusUpdateCpu(benchmark::State& state) {
  e2e::Xvfb x(320, 240);
  e2e::RuntimeTree tree;
  writeMenu(tree);
  pocketron::test::PrivateBus bus;
  pocketron::test::NetworkStandin connman(bus.Address(), "connman",
                                          R"({"state": "online", "strength": 60})");
  BarePeer peer(bus.Address());
  // No diagnostic lines: a status update writes nothing.
  e2e::Process app({SHELL_BIN}, tree.Dir(),
                   tree.Environment(x, {{"DBUS_SYSTEM_BUS_ADDRESS", bus.Address()},
                                        {"XDG_STATE_HOME", std::nullopt}}));
  const e2e::Window win = e2e::FindWindow(x, e2e::kShellTitle, e2e::kTimeout, &app);
  if (win == 0) {
    state.SkipWithError("no window");
    return;
  }
  std::this_thread::sleep_for(milliseconds(1500));
  std::vector<double> shell, watch, drawing, bare;
  std::map<int, std::vector<uint8_t>> bars;
  bool same = true;
  for (auto _ : state) {
    for (int rep = 0, reps = brief() ? 2 : 31; rep < reps; ++rep) {
      const int strength = rep % 2 == 0 ? 20 : 80;
      const Threads t0 = threadsOf(app.Pid(), "network-watch");
      connman.SetState("{\"strength\": " + std::to_string(strength) + "}");
      double peerNs = 0;
      same = same && peer.Next(peerNs) == strength;
      // The signal, the read and the frame take a few milliseconds; nothing else runs.
      std::this_thread::sleep_for(milliseconds(300));
      const Threads t1 = threadsOf(app.Pid(), "network-watch");
      const e2e::Picture shot = e2e::Screenshot(x, win);
      auto [it, first] = bars.emplace(strength, barOf(shot));
      same = same && (first || it->second == barOf(shot));
      watch.push_back(t1.watch - t0.watch);
      drawing.push_back(t1.drawing - t0.drawing);
      shell.push_back(watch.back() + drawing.back());
      bare.push_back(peerNs);
    }
    // The two strengths show two different frames.
    same = same && bars.size() == 2 && bars[20] != bars[80];
    // Idle: no event for 4 s, less than the poll period since the last read.
    const Threads i0 = threadsOf(app.Pid(), "network-watch");
    std::this_thread::sleep_for(milliseconds(brief() ? 200 : 4000));
    const Threads i1 = threadsOf(app.Pid(), "network-watch");
    state.counters["idle_watch_ns"] = i1.watch - i0.watch;
    state.counters["idle_drawing_ns"] = i1.drawing - i0.drawing;
  }
  if (!same) state.SkipWithError("the shell's frame or the peer's reading is not the strength set");
  const benchsupport::Spread s = benchsupport::SpreadOf(shell), p = benchsupport::SpreadOf(bare);
  benchsupport::ReportSpread(state, "shell_us", {s.median / 1000, s.low / 1000, s.high / 1000});
  benchsupport::ReportSpread(state, "peer_us", {p.median / 1000, p.low / 1000, p.high / 1000});
  state.counters["shell_watch_us"] = benchsupport::SpreadOf(watch).median / 1000;
  state.counters["shell_drawing_us"] = benchsupport::SpreadOf(drawing).median / 1000;
  state.counters["ratio"] = s.median / p.median;
}
BENCHMARK(BM_StatusUpdateCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the start to the first picture's line, once.
double msToFirstPicture(e2e::Xvfb& x, const e2e::RuntimeTree& tree, const std::string& address) {
  const auto t0 = Clock::now();
  e2e::Process app({SHELL_BIN, "--trace"}, tree.Dir(),
                   tree.Environment(x, {{"DBUS_SYSTEM_BUS_ADDRESS", address},
                                        {"XDG_STATE_HOME", std::nullopt}}));
  Clock::time_point shown;
  if (!app.WaitForLine(e2e::Contains("MainScreen "), shown)) return -1;
  return std::chrono::duration<double, std::milli>(shown - t0).count();
}

void BM_FirstPicture(benchmark::State& state) {
  e2e::Xvfb x(320, 240);
  e2e::RuntimeTree tree;
  writeMenu(tree);
  pocketron::test::PrivateBus withDaemons, empty;
  pocketron::test::MockNetworkManager nm(withDaemons.Address());
  nm.AddWifi("wlan0", 80);
  pocketron::test::NetworkStandin connman(withDaemons.Address(), "connman",
                                          R"({"state": "online", "strength": 60})");
  std::vector<double> daemons, none;
  for (auto _ : state) {
    for (int rep = 0, reps = brief() ? 1 : 11; rep < reps; ++rep) {
      daemons.push_back(msToFirstPicture(x, tree, withDaemons.Address()));
      none.push_back(msToFirstPicture(x, tree, empty.Address()));
    }
  }
  const benchsupport::Spread a = benchsupport::SpreadOf(daemons), b = benchsupport::SpreadOf(none);
  if (a.low < 0 || b.low < 0) state.SkipWithError("no first picture");
  benchsupport::ReportSpread(state, "with_daemons_ms", a);
  benchsupport::ReportSpread(state, "empty_bus_ms", b);
  state.counters["ratio"] = a.median / b.median;
}
BENCHMARK(BM_FirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
