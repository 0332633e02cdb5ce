// SIGKILL at random moments while the shell toggles a favourite, runs an entry and writes its
// place: after every kill each state file holds a whole text the shell wrote (old or new, never
// a mix or a part), and the next start reads them all without a problem. POCKETRON_KILLS sets
// how many kills (20 by default, to keep CI short; 1000 for the long run).
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

TEST(ShellKill, EveryStateFileIsWholeAfterEachKill) {
  const char* count = std::getenv("POCKETRON_KILLS");
  const int kills = count != nullptr ? std::atoi(count) : 20;
  std::string pattern = "/tmp/pocketron-kill-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string flash = pattern;
  const std::string state = flash + "/pocketron";
  // Every text each file may hold: what the shell writes for this menu and these keys.
  const std::set<std::string> favourites{"", "pocketron-shell favourites 1\n",
                                         "pocketron-shell favourites 1\n10_Home/20_Green.sh\n"};
  const std::set<std::string> recent{"", "pocketron-shell recent 1\n10_Home/20_Green.sh\n"};
  const std::set<std::string> running{"", "pocketron-shell running 1\n10_Home/20_Green.sh\n"};
  const std::set<std::string> place{"", "pocketron-shell state 1\n1 10_Home\n"};
  std::mt19937 random(12345);
  for (int k = 0; k < kills; ++k) {
    e2e::LauncherRun::Options o;
    o.prepare = [](const e2e::RuntimeTree& t) { WriteMenu(t); };
    o.env["XDG_STATE_HOME"] = flash;
    e2e::ShellRun run(o);
    ASSERT_TRUE(run.Ready()) << "kill " << k << ": " << run.App().Describe();
    EXPECT_EQ(LinesWith(run.App().Stderr(), "ignored"), 0) << run.App().Stderr();
    // Y, Y, Y, then Enter (a run that ends at once), while the kill comes at any moment.
    e2e::Key(run.X(), run.Win(), std::vector<std::string>{"i", "i", "i", "k"});
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
    run.App().Signal(SIGKILL);
    run.App().WaitExitCode();
    EXPECT_EQ(favourites.count(ReadFile(state + "/favourites")), 1u) << "kill " << k;
    EXPECT_EQ(recent.count(ReadFile(state + "/recent")), 1u) << "kill " << k;
    EXPECT_EQ(running.count(ReadFile(state + "/running")), 1u) << "kill " << k;
    EXPECT_EQ(place.count(ReadFile(state + "/state")), 1u) << "kill " << k;
  }
  std::error_code ec;
  fs::remove_all(flash, ec);
}

}  // namespace
