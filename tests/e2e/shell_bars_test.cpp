// The title bar of a running shell stays true: volume and Wi-Fi changes show within seconds,
// and a network daemon that never answers delays neither the first picture nor a move. The
// live bar is compared with the preview's bar for the same clock and status. The captions
// kept from one start serve the next.
#include <gtest/gtest.h>

#include <algorithm>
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

// The captions kept by one start (their sizes and pictures, in the cache folder) serve the
// next: the second start's home page writes the same lines and shows the same picture below
// the title bar, whose clock may have turned. Captions in three scripts and a generated icon.
TEST(ShellKeptCaptions, ASecondStartShowsWhatTheFirstShowed) {
  e2e::RuntimeTree cache;
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    t.Write("Menu/10_Home/10_Music Player.sh", "#!/bin/sh\n", true);
    t.Write("Menu/10_Home/20_Ünïcödé.sh", "#!/bin/sh\n", true);
    t.Write("Menu/10_Home/30_日本語/10_x.sh", "#!/bin/sh\n", true);
    t.Write("Menu/20_More/10_Sub/x.sh", "#!/bin/sh\n", true);
  };
  o.env["XDG_CACHE_HOME"] = cache.Dir();
  struct Start {
    std::vector<std::string> lines;
    e2e::Picture shot;
  };
  auto start = [&o] {
    e2e::ShellRun run(o);
    EXPECT_TRUE(run.Ready()) << run.App().Describe();
    // The lines up to the first picture's: nothing after it is waited for.
    Start s{run.LinesToShown(), run.Shot()};
    EXPECT_TRUE(!s.lines.empty() && s.lines.back().rfind(e2e::LauncherRun::kShownLine, 0) == 0);
    // Below the title bar.
    for (int y = 0; y < 25 && !s.shot.Empty(); ++y) {
      for (int x = 0; x < s.shot.width; ++x) s.shot.Set(x, y, e2e::Rgb{0, 0, 0});
    }
    return s;
  };
  const Start first = start();
  ASSERT_FALSE(first.shot.Empty());
  std::ifstream in(cache.Path("pocketron/captions"), std::ios::binary);
  const std::string kept(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(kept.find("|Music Player\n"), std::string::npos);
  const Start second = start();
  EXPECT_EQ(second.lines, first.lines);
  EXPECT_TRUE(e2e::SamePixels(second.shot, first.shot, "shell-kept-captions"));
}

}  // namespace
