// pocketron-shell's network watch against a real dbus-daemon on a private bus: python-dbusmock's
// NetworkManager, stand-ins for ConnMan and iwd, daemons that hang or answer garbage, and a
// real NetworkManager where it can run here.
#include "sysres/DBUS/network_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/network_daemons.h"
#include "support/private_bus.h"
#include "support/problem_sink.h"

namespace {

using pocketron::test::MockNetworkManager;
using pocketron::test::NetworkStandin;
using pocketron::test::PrivateBus;
using sysres::DBUS::Daemon;
using sysres::DBUS::NetworkWatch;
using sysres::DBUS::WifiReading;

using namespace std::chrono_literals;

// Waits until the condition holds, at most `limit`; true when it did.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class NetworkWatchTest : public ::testing::Test {
 protected:
  // A watch on this test's bus. Polling every hour by default: whatever it shows later than
  // its first look came from a signal.
  std::unique_ptr<NetworkWatch> Watch(std::optional<Daemon> forced = std::nullopt,
                                      std::chrono::milliseconds poll = std::chrono::hours(1)) {
    auto watch = std::make_unique<NetworkWatch>(nullptr, forced);
    watch->Gate.Problems = &problems_;
    watch->PollEvery = poll;
    watch->Start([] {});
    return watch;
  }
  static WifiReading Now(NetworkWatch& watch) {
    return {watch.IsWifiConnectedNow(), watch.WifiStrength()};
  }
  // True once the watch shows this reading from this daemon (10 s at most).
  static bool Shows(NetworkWatch& watch, Daemon daemon, WifiReading reading) {
    return WaitUntil([&] { return watch.InUse() == daemon && Now(watch) == reading; });
  }

  pocketron::test::CollectedProblems problems_;
  PrivateBus bus_;
  pocketron::test::ScopedEnv systemBus_{"DBUS_SYSTEM_BUS_ADDRESS", bus_.Address()};
};

TEST_F(NetworkWatchTest, NetworkManagerChangesArriveBySignal) {
  MockNetworkManager nm(bus_.Address());
  const std::string ap = nm.AddWifi("wlan0", 80);
  auto watch = Watch();
  EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {true, 80})) << problems_.Text();
  nm.SetStrength(ap, 30);
  EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {true, 30}));
  nm.Disconnect();
  EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {false, 0}));
  nm.Connect(ap);
  EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {true, 30}));
  // Activated no more (30: disconnected), though the access point is still named.
  nm.SetDeviceState(30);
  EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {false, 0}));
  EXPECT_EQ(problems_.Text(),
            "network: Wi-Fi from NetworkManager (org.freedesktop.NetworkManager)\n");
}

TEST_F(NetworkWatchTest, NetworkManagerWithoutWifiIsNotConnected) {
  MockNetworkManager nm(bus_.Address());
  auto watch = Watch();
  EXPECT_TRUE(WaitUntil([&] { return watch->InUse() == Daemon::NetworkManager; }));
  // The template's manager has no device at all.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Now(*watch), (WifiReading{false, 0}));
}

// ConnMan announces state and strength; iwd announces its station's state only, so its
// strength arrives with the next poll.
TEST_F(NetworkWatchTest, ConnManAndIwdStandins) {
  const struct {
    const char* daemon;
    Daemon expected;
    const char* state;  // a connected one
    int strength;       // as the daemon says it: percent (ConnMan), hundredths of a dBm (iwd)
    WifiReading reading;
    int weaker;
    WifiReading weakerReading;
    const char* off;  // a state that is not connected
  } cases[] = {
      {"connman", Daemon::ConnMan, "online", 70, {true, 70}, 20, {true, 20}, "idle"},
      {"connman", Daemon::ConnMan, "ready", 55, {true, 55}, 100, {true, 100}, "failure"},
      // -60 dBm is half way between -90 and -30; -84 dBm a tenth; -95 dBm below the range.
      {"iwd", Daemon::Iwd, "connected", -6000, {true, 50}, -8400, {true, 10}, "disconnected"},
      {"iwd", Daemon::Iwd, "connected", -2000, {true, 100}, -9500, {true, 0}, "disconnecting"},
  };
  auto state = [](const std::string& s) { return "\"state\": \"" + s + "\""; };
  auto strength = [](int n) { return "\"strength\": " + std::to_string(n); };
  for (const auto& c : cases) {
    const std::string connected = "{" + state(c.state) + ", " + strength(c.strength) + "}";
    SCOPED_TRACE(std::string(c.daemon) + " " + connected);
    NetworkStandin daemon(bus_.Address(), c.daemon, connected);
    auto watch = Watch(std::nullopt, c.expected == Daemon::Iwd ? 300ms : std::chrono::hours(1));
    EXPECT_TRUE(Shows(*watch, c.expected, c.reading)) << problems_.Text();
    daemon.SetState("{" + strength(c.weaker) + "}");
    EXPECT_TRUE(Shows(*watch, c.expected, c.weakerReading));
    daemon.SetState("{" + state(c.off) + "}");
    EXPECT_TRUE(Shows(*watch, c.expected, {false, 0}));
    daemon.SetState(connected);
    EXPECT_TRUE(Shows(*watch, c.expected, c.reading));
  }
}

// The watch follows the daemons coming and going without a restart, preferring NetworkManager
// over ConnMan; a forced daemon stays in use whatever else is on the bus.
TEST_F(NetworkWatchTest, FollowsDaemonsComingAndGoing) {
  auto watch = Watch();
  EXPECT_TRUE(Shows(*watch, Daemon::None, {false, 0}));
  auto connman = std::make_unique<NetworkStandin>(bus_.Address(), "connman",
                                                  R"({"state": "online", "strength": 60})");
  EXPECT_TRUE(Shows(*watch, Daemon::ConnMan, {true, 60}));
  {
    MockNetworkManager nm(bus_.Address());
    nm.AddWifi("wlan0", 90);
    EXPECT_TRUE(Shows(*watch, Daemon::NetworkManager, {true, 90}));
    auto forced = Watch(Daemon::ConnMan);
    EXPECT_TRUE(Shows(*forced, Daemon::ConnMan, {true, 60}));
    auto none = Watch(Daemon::None);
    EXPECT_TRUE(Shows(*none, Daemon::None, {false, 0}));
  }
  // NetworkManager left: back to ConnMan; ConnMan left too: nothing.
  EXPECT_TRUE(Shows(*watch, Daemon::ConnMan, {true, 60}));
  connman.reset();
  EXPECT_TRUE(Shows(*watch, Daemon::None, {false, 0}));
  // And back again.
  NetworkStandin iwd(bus_.Address(), "iwd", R"({"state": "connected", "strength": -4500})");
  EXPECT_TRUE(Shows(*watch, Daemon::Iwd, {true, 75}));
}

// A daemon that never answers or answers garbage, under each daemon's name: "not connected", a
// line saying why, and the questions answer at once meanwhile.
TEST_F(NetworkWatchTest, HangingAndGarbageDaemonsShowNotConnected) {
  const struct {
    const char* kind;
    Daemon daemon;
    const char* line;
  } cases[] = {
      {"hang", Daemon::NetworkManager, "no answer within 250 ms"},
      {"hang", Daemon::ConnMan, "no answer within 250 ms"},
      {"hang", Daemon::Iwd, "no answer within 250 ms"},
      {"garbage", Daemon::NetworkManager, "unusable answer: "},
      {"garbage", Daemon::ConnMan, "unusable answer: "},
      {"garbage", Daemon::Iwd, "unusable answer: "},
  };
  for (const auto& c : cases) {
    const std::string name = sysres::DBUS::DaemonBusName(c.daemon);
    SCOPED_TRACE(std::string(c.kind) + " " + name);
    NetworkStandin daemon(bus_.Address(), c.kind, "{}", name);
    auto watch = std::make_unique<NetworkWatch>(nullptr, std::nullopt);
    watch->Gate.Problems = &problems_;
    watch->Gate.CallTimeout = 250ms;
    watch->PollEvery = 100ms;
    watch->Start([] {});
    EXPECT_TRUE(WaitUntil([&] {
      return problems_.Text().find(name + ": " + c.line) != std::string::npos;
    })) << problems_.Text();
    EXPECT_EQ(watch->InUse(), c.daemon);
    EXPECT_EQ(Now(*watch), (WifiReading{false, 0}));
    // Quiet after the failure: no call piles up behind the one that failed.
    const uint32_t calls = daemon.Calls();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(daemon.Calls(), calls);
    watch.reset();
  }
}

// The bus going away leaves the watch showing "not connected" with one line; nothing stops.
TEST_F(NetworkWatchTest, TheBusGoingAwayIsReported) {
  NetworkStandin connman(bus_.Address(), "connman", R"({"state": "online", "strength": 60})");
  auto watch = Watch();
  EXPECT_TRUE(Shows(*watch, Daemon::ConnMan, {true, 60}));
  bus_.Stop();
  EXPECT_TRUE(WaitUntil([&] { return Now(*watch) == WifiReading{false, 0}; }));
  EXPECT_TRUE(WaitUntil([&] {
    return problems_.Text().find("system bus: the connection has ended") != std::string::npos;
  })) << problems_.Text();
}

TEST(NetworkWatchNoBusTest, NoBusIsReportedOnceAndNotConnected) {
  pocketron::test::CollectedProblems problems;
  pocketron::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  NetworkWatch watch(nullptr, std::nullopt);
  watch.Gate.Problems = &problems;
  watch.Start([] {});
  EXPECT_TRUE(WaitUntil([&] {
    return problems.Text().find("system bus: the network daemons cannot be asked: ") !=
           std::string::npos;
  })) << problems.Text();
  EXPECT_FALSE(watch.IsWifiConnectedNow());
  EXPECT_EQ(watch.WifiStrength(), 0);
}

TEST(NetworkDaemonsTest, OptionNamesAndSignalToPercent) {
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("nm"), Daemon::NetworkManager);
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("connman"), Daemon::ConnMan);
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("iwd"), Daemon::Iwd);
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("wicd"), Daemon::Wicd);
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("none"), Daemon::None);
  EXPECT_EQ(sysres::DBUS::DaemonFromOption("NetworkManager"), std::nullopt);
  const struct {
    int64_t centiDbm, percent;
  } cases[] = {{-10000, 0},  {-9000, 0},   {-8999, 0}, {-8940, 1},  {-6000, 50},
               {-3000, 100}, {-2999, 100}, {0, 100},   {-32768, 0}, {32767, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(sysres::DBUS::PercentFromCentiDbm(c.centiDbm), c.percent) << c.centiDbm;
  }
}

// The real NetworkManager on the private bus, with a configuration of its own that manages no
// device and leaves DNS and the host name alone: the watch finds it, reads it without a
// problem, and shows "not connected".
TEST_F(NetworkWatchTest, RealNetworkManagerShowsNotConnected) {
  const char* binary = "/usr/sbin/NetworkManager";
  if (!std::filesystem::exists(binary))
    GTEST_SKIP() << "NetworkManager is not installed here (" << binary << ")";
  if (geteuid() != 0)
    GTEST_SKIP() << "NetworkManager needs root here, and the tests run as uid " << geteuid();
  const std::string dir = pocketron::test::detail::MakeTempDir("pocketron-nm");
  pocketron::test::detail::WriteFile(dir + "/NetworkManager.conf", R"([main]
plugins=keyfile
auth-polkit=false
dns=none
rc-manager=unmanaged
hostname-mode=none
no-auto-default=*
[keyfile]
path=)" + dir + R"(/connections
unmanaged-devices=*
[logging]
backend=debug
level=WARN
)");
  std::filesystem::create_directory(dir + "/connections");
  std::optional<WifiReading> shown;
  std::string why;
  {
    pocketron::test::Child daemon(
        {binary, "--no-daemon", "--config=" + dir + "/NetworkManager.conf",
         "--config-dir=" + dir + "/conf.d", "--intern-config=" + dir + "/intern.conf",
         "--state-file=" + dir + "/NetworkManager.state", "--pid-file=" + dir + "/nm.pid"},
        pocketron::test::Options()
            .Env({{"DBUS_SYSTEM_BUS_ADDRESS", bus_.Address()}})
            .Fds({{1, pocketron::test::File(dir + "/nm.log")},
                  {2, pocketron::test::File(dir + "/nm.log")}}));
    auto conn = sdbus::createSystemBusConnection();
    try {
      pocketron::test::detail::WaitForOwner(*conn, MockNetworkManager::kName, 20s, daemon);
      auto watch = Watch();
      if (WaitUntil([&] { return watch->InUse() == Daemon::NetworkManager; })) {
        std::this_thread::sleep_for(500ms);
        shown = Now(*watch);
      }
    } catch (const std::exception& e) {
      why = e.what();
    }
    daemon.Stop();
  }
  const std::string log = pocketron::test::detail::ReadFile(dir + "/nm.log");
  std::filesystem::remove_all(dir);
  if (!why.empty()) GTEST_SKIP() << "NetworkManager cannot run here: " << why << "\n" << log;
  ASSERT_TRUE(shown.has_value()) << problems_.Text() << log;
  EXPECT_EQ(*shown, (WifiReading{false, 0})) << log;
  EXPECT_EQ(problems_.Text(),
            "network: Wi-Fi from NetworkManager (org.freedesktop.NetworkManager)\n")
      << log;
}

}  // namespace
