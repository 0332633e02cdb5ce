// Vol- and Vol+ step the volume of a real PulseAudio server's default sink (a null sink), and
// the title bar shows the new level as soon as the mixer answers; Space keeps redrawing the
// screen, and the menu does not move.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"
#include "support/pulse_server.h"

namespace {

using namespace shelltest;

bool volumeBecomes(const pocketron::test::PulseServer& pulse, const std::string& want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pulse.Volume() != want) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(ShellVolumeKeys, StepTheSinkAndShowTheLevel) {
  std::string pattern = "/tmp/pocketron-pulse-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } cleanup{pattern};
  std::optional<pocketron::test::PulseServer> pulse;
  pulse.emplace(pattern);
  if (!pulse->Missing().empty()) GTEST_SKIP() << pulse->Missing() << " is not installed";
  // 70 % is the highest level of the icon's third frame: a step up shows the fourth.
  ASSERT_EQ(pulse->Run({"pactl", "set-sink-volume", pulse->kSink, "70%"}), 0);

  e2e::LauncherRun::Options o;
  o.prepare = WriteMenu;
  // The real pactl, not the tree's stand-in mixers.
  o.env["PATH"] = "/usr/bin:/bin";
  o.env["PULSE_SERVER"] = "unix:" + pulse->Socket();
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(BarShows(run, {"--volume", "70"}, "start"));

  // Vol+ and Vol- in both key sets.
  const std::string up = "Return", down = "space";
  e2e::Key(run.X(), run.Win(), up);
  EXPECT_TRUE(volumeBecomes(*pulse, "75%")) << pulse->Volume();
  EXPECT_TRUE(BarShows(run, {"--volume", "75"}, "up"));
  e2e::Key(run.X(), run.Win(), down);
  e2e::Key(run.X(), run.Win(), down);
  EXPECT_TRUE(volumeBecomes(*pulse, "65%")) << pulse->Volume();
  EXPECT_TRUE(BarShows(run, {"--volume", "65"}, "down"));
  // The keys did not move the menu: the page is the preview's first.
  EXPECT_TRUE(MatchesPreview(run, {}, "page"));
}

}  // namespace
