// pocketron-shell keeps up with quick taps: ten Right/Left pairs and a Right, tapped 20, 50, 100
// and 200 ms apart, end with the window showing the preview's picture for the same keys about
// one move after the last tap (a screen that played every move whole was seconds behind), and
// the state file naming that place. The time is printed as a figure, with a wide bound only.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

class ShellTaps : public ::testing::TestWithParam<int> {};

TEST_P(ShellTaps, TheScreenShowsTheLastTapsPlaceAboutOneMoveAfterIt) {
  const int spacingMs = GetParam();
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) {
    keys.push_back("Right");
    keys.push_back("Left");
  }
  keys.push_back("Right");
  e2e::LauncherRun::Options o;
  o.prepare = WriteMenu;
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();

  std::string list;
  for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
  const e2e::Preview p = e2e::RunPreview(run.Tree(), {"--keys", list});
  // Below the title bar, whose clock and volume are live.
  const e2e::Picture want = Rows(p.Picture(static_cast<int>(keys.size())), 25, 240);
  ASSERT_EQ(want.width, 320) << p.err;
  const std::string wantFile = run.Tree().Path("want.rgb");
  std::ofstream(wantFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(want.rgb.data()), static_cast<long>(want.rgb.size()));

  std::vector<std::string> argv{BUILD_DIR "/x_taps",
                                std::to_string(run.Win()),
                                std::to_string(spacingMs),
                                "20000",
                                wantFile,
                                "25"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const e2e::RunResult taps = e2e::Run(argv, run.X().Env(), std::chrono::seconds(40));
  if (taps.status != 0) {
    MatchesPreview(run, keys, "final");  // leaves the pictures of the failure
    FAIL() << "the window never showed the preview's picture: " << taps.out << taps.err;
  }
  std::istringstream out(taps.out);
  std::string word;
  long settledMs = -1;
  out >> word >> settledMs;
  ASSERT_EQ(word, "settled") << taps.out;
  std::cout << "figure: taps " << spacingMs << " ms apart: final picture " << settledMs
            << " ms after the last tap\n";
  RecordProperty("settled_ms", static_cast<int>(settledMs));
  // A move is some 250 ms; a screen that plays every move whole ends 1.4 to 5.2 s behind.
  // The bound leaves room for a loaded machine.
  if (!kSanitized) {
    EXPECT_LT(settledMs, 1500) << "taps " << spacingMs << " ms apart";
  }

  run.App().Signal(SIGTERM);
  ASSERT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  std::ifstream state(e2e::StateDir(run.Tree()) + "/state");
  std::stringstream text;
  text << state.rdbuf();
  EXPECT_EQ(text.str(), "pocketron-shell state 1\n2 10_Home\n");
}

INSTANTIATE_TEST_SUITE_P(Spacings, ShellTaps, ::testing::Values(20, 50, 100, 200),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

}  // namespace
