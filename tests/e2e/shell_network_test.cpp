// The Wi-Fi icon of a running shell follows the network daemon on its bus: python-dbusmock's
// NetworkManager appearing after the start, its strength changing and the connection going,
// ConnMan forced by --network beside it, and a NetworkManager that never answers, which
// delays no frame. The live bar is compared with the preview's for the same status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"
#include "support/network_daemons.h"

namespace {

using namespace shelltest;
using pocketron::test::MockNetworkManager;
using pocketron::test::NetworkStandin;

e2e::LauncherRun::Options networkOptions() {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("mixer.txt", NullSink("42%"));
  };
  o.env["MIXER_OUTPUT"] = "mixer.txt";
  return o;
}

TEST(ShellNetwork, NetworkManagerChangesShowInTheBar) {
  e2e::ShellRun run(networkOptions());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "no-daemon"));
  // The daemon comes after the start; the shell finds it without a restart.
  MockNetworkManager nm(run.Bus().Address());
  const std::string ap = nm.AddWifi("wlan0", 80);
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "80"}, "nm-80"));
  nm.SetStrength(ap, 30);
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "30"}, "nm-30"));
  nm.Disconnect();
  EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "nm-off"));
  nm.Connect(ap);
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "30"}, "nm-again"));
  // The daemon going away takes the icon with it.
  nm.Stop();
  EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "nm-gone"));
  EXPECT_EQ(LinesWith(run.App().Stderr(),
                      "pocketron-shell: note: network: Wi-Fi from NetworkManager "
                      "(org.freedesktop.NetworkManager)"),
            1)
      << run.App().Describe();
}

// --network connman uses ConnMan although NetworkManager, preferred otherwise, is there too;
// --where names the daemon each choice gives.
TEST(ShellNetwork, TheNetworkOptionChoosesTheDaemon) {
  e2e::ShellRun run(networkOptions(), {"--network", "connman"});
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  MockNetworkManager nm(run.Bus().Address());
  nm.AddWifi("wlan0", 80);
  NetworkStandin connman(run.Bus().Address(), "connman", R"({"state": "online", "strength": 60})");
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "60"}, "connman-60"));
  connman.SetState(R"({"strength": 10})");
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "10"}, "connman-10"));

  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{}, "network: NetworkManager (org.freedesktop.NetworkManager on the system bus)\n"},
      {{"--network", "connman"},
       "network: ConnMan (net.connman on the system bus, chosen by --network)\n"},
      {{"--network", "iwd"},
       "network: iwd (net.connman.iwd not on the system bus, chosen by --network)\n"},
      {{"--network", "none"}, "network: none (chosen by --network)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{SHELL_BIN, "--where"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const pocketron::test::Result where = pocketron::test::Run(
        argv, pocketron::test::Options().Env({{"DBUS_SYSTEM_BUS_ADDRESS", run.Bus().Address()}}));
    EXPECT_EQ(where.status, 0) << where.err;
    EXPECT_TRUE(where.out.ends_with(c.line)) << where.out;
  }
  const pocketron::test::Result wrong = pocketron::test::Run({SHELL_BIN, "--network", "nm0"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(wrong.err.starts_with(
      "pocketron-shell: --network: \"nm0\" is not nm, connman, iwd, wicd or none\n"))
      << wrong.err;
}

// A daemon that never answers, or answers garbage, delays no frame and shows no Wi-Fi, with a
// line saying why; the shell goes on.
TEST(ShellNetwork, AHangingOrGarbageDaemonDelaysNoFrame) {
  const struct {
    const char* kind;
    const char* name;
    const char* line;
  } cases[] = {
      {"hang", MockNetworkManager::kName, "no answer within 1 s"},
      {"garbage", "net.connman", "unusable answer: "},
      {"garbage", "net.connman.iwd", "unusable answer: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.name);
    e2e::ShellRun run(networkOptions());
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    NetworkStandin daemon(run.Bus().Address(), c.kind, "{}", c.name);
    WaitFor([&] { return daemon.Calls() > 0; });
    // A move and the next, each within moments while the daemon is being waited for.
    e2e::Key(run.X(), run.Win(), "Right");
    EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
    e2e::Key(run.X(), run.Win(), "Right");
    EXPECT_TRUE(MatchesPreview(run, {"Right", "Right"}, "moved-again"));
    EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "no-network"));
    EXPECT_TRUE(WaitFor([&] {
      return LinesWith(run.App().Stderr(),
                       "pocketron-shell: error: " + std::string(c.name) + ": " + c.line) == 1;
    })) << run.App().Describe();
    EXPECT_TRUE(run.App().Alive());
  }
}

}  // namespace
