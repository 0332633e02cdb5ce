// How the programs end: after the quit key they exit with 0 and tear nothing down; the objects
// they built (the launcher's main screen with its pages, bars and bus client; kitdemo's
// picture) stay until the process is gone. A probe preloaded into the program reports on its
// standard output each system-bus connection it opens or closes and each SDL surface it frees:
// after the quit key's dump line it must report nothing more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"

#ifndef TEARDOWN_PROBE
#error "TEARDOWN_PROBE must name the preloaded probe"
#endif

namespace {

using e2e::Contains;
using e2e::Equals;

constexpr const char* kProbe = "teardown-probe: ";
constexpr const char* kSurfaceFreed = "teardown-probe: surface freed";
constexpr const char* kBusOpened = "teardown-probe: bus opened";
constexpr const char* kBusClosed = "teardown-probe: bus closed";

// The probe preloaded. A sanitizer runtime insists on being loaded first; the probe only
// passes calls on, so that check is off.
e2e::EnvChanges probed() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  return {{"LD_PRELOAD", TEARDOWN_PROBE}, {"ASAN_OPTIONS", options + "verify_asan_link_order=0"}};
}

// The lines that hold text.
std::vector<std::string> with(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) found.push_back(l);
  return found;
}

TEST(ProgramExit, TheLauncherEndsWithZeroAndTearsNothingDown) {
  e2e::LauncherRun::Options o;
  o.env = probed();
  o.prepare = [](const e2e::RuntimeTree& t) { t.Write("Menu/Hello.sh", "#!/bin/sh\n", true); };
  e2e::LauncherRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // The probe sees the program: its bus client connects, and the start-up frees what it drew
  // for one use only.
  const std::vector<std::string> started = run.App().Lines();
  EXPECT_EQ(with(started, kBusOpened).size(), 1u) << run.App().Describe();
  EXPECT_FALSE(with(started, kSurfaceFreed).empty()) << run.App().Describe();

  ASSERT_TRUE(e2e::KeyDown(run.X(), run.Win(), "q"));
  ASSERT_TRUE(run.App().WaitForLine(Contains("Key=\"Q\"")));
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  // Neither the main screen (canvas, pages, message box) nor the bars freed a surface, and
  // the bus client never closed its connection.
  EXPECT_EQ(with(run.App().TakeLines(), kProbe), std::vector<std::string>{})
      << run.App().Describe();
  EXPECT_EQ(with(run.App().Lines(), kBusClosed), std::vector<std::string>{});
}

TEST(ProgramExit, KitdemoEndsWithZeroAndFreesNothing) {
  e2e::Xvfb x;
  e2e::EnvChanges env = probed();
  env.insert({{"DISPLAY", x.Display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
  e2e::Process app({KITDEMO_BIN}, REPO_ROOT, env);
  ASSERT_TRUE(app.WaitForLine(Equals("22")));  // the last line before the picture is shown
  const e2e::Window win = e2e::FindWindow(x, "vexilo");
  ASSERT_NE(win, 0u);

  ASSERT_TRUE(e2e::KeyDown(x, win, "q"));
  ASSERT_TRUE(app.WaitForLine(Contains("Key=\"Q\"")));
  EXPECT_EQ(app.WaitExitCode(), 0) << app.Describe();
  // The corner pictures and both rendered lines are still held when the process ends.
  EXPECT_EQ(with(app.TakeLines(), kProbe), std::vector<std::string>{}) << app.Describe();
}

}  // namespace
