// The title bar of a running shell stays true: volume and Wi-Fi changes show within seconds,
// and a network daemon that never answers delays neither the first picture nor a move. The
// live bar is compared with the preview's bar for the same clock and status.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

// The stand-in mixer answers from mixer.txt in the tree (its working directory is the
// shell's), so the test can change the volume.
e2e::LauncherRun::Options barOptions(pocketron::test::Answers wicd) {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("mixer.txt", NullSink("42%"));
  };
  o.env["MIXER_OUTPUT"] = "mixer.txt";
  o.wicd = std::move(wicd);
  return o;
}

TEST(ShellBars, VolumeAndWifiChangesShow) {
  e2e::ShellRun run(barOptions(pocketron::test::WicdConnected(80, 0)));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // The start-up read 42 %; the network answers 80 % soon after.
  EXPECT_TRUE(BarShows(run, {"--volume", "42", "--wifi", "80"}, "start"));
  // Written aside and renamed over, so that the mixer never reads half a file.
  run.Tree().Write("mixer.new", NullSink("90%"));
  std::filesystem::rename(run.Tree().Path("mixer.new"), run.Tree().Path("mixer.txt"));
  run.Wicd()->SetAnswers(pocketron::test::WicdConnected(30, 0));
  EXPECT_TRUE(BarShows(run, {"--volume", "90", "--wifi", "30"}, "changed"));
}

TEST(ShellBars, AHangingDaemonDelaysNoFrame) {
  pocketron::test::Answers hang;
  for (const auto& [member, answer] : pocketron::test::WicdConnected()) {
    hang[member] = R"({"hang": true})";
  }
  e2e::ShellRun run(barOptions(hang));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // The home page and a move, each within moments: the bar shows no network meanwhile.
  EXPECT_TRUE(MatchesPreview(run, {}, "first"));
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
  EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "no-network"));
}

}  // namespace
