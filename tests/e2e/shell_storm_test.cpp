// pocketron-shell under a storm of key taps, far faster than anyone taps (1000 a second for
// 30 s): its resident size stays flat, its screen stands still within about one move of the
// storm's end, and what it then shows is the place its state file names, drawn as the preview
// draws it.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

constexpr int kStormSeconds = 30;
constexpr int kTapsPerSecond = 1000;

// The resident size of a process in KiB (VmRSS), -1 when it cannot be read.
long residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Runs x_storm against the window: taps, then the milliseconds until the window stood still.
bool storm(e2e::LauncherRun& run, e2e::Window win, int seconds, long& taps, long& settledMs) {
  const e2e::RunResult r =
      e2e::Run({BUILD_DIR "/x_storm", std::to_string(win), std::to_string(seconds),
                std::to_string(kTapsPerSecond), "Right", "Left", "Right"},
               run.X().Env(), std::chrono::seconds(seconds + 40));
  std::istringstream out(r.out);
  std::string word;
  taps = settledMs = -1;
  out >> word >> taps >> word >> settledMs;
  return r.status == 0 && word == "settled";
}

// The window's picture once it has shown the same pixels for `hold` (or after 30 s).
e2e::Picture stillPicture(const e2e::Xvfb& x, e2e::Window win, std::chrono::milliseconds hold) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  e2e::Picture last = e2e::Screenshot(x, win);
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - since < hold &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    e2e::Picture now = e2e::Screenshot(x, win);
    if (now.rgb != last.rgb) {
      last = std::move(now);
      since = std::chrono::steady_clock::now();
    }
  }
  return last;
}

TEST(ShellStorm, MemoryStaysFlatAndTheScreenSettlesWithinAMoveOfTheEnd) {
  e2e::LauncherRun::Options o;
  o.prepare = WriteMenu;
  // Without the screens' diagnostic lines, a few hundred a key.
  o.command = {SHELL_BIN};
  o.env["XDG_STATE_HOME"] = std::nullopt;
  o.waitShown = false;
  e2e::LauncherRun run(o);
  const e2e::Window win = e2e::FindWindow(run.X(), e2e::kShellTitle, e2e::kTimeout, &run.App());
  ASSERT_NE(win, 0u) << run.App().Describe();
  const pid_t pid = run.App().Pid();
  // A short storm first, so that what any storm needs once (pages, pictures, SDL's queue) is
  // there before the size is read.
  long taps = 0, settledMs = 0;
  ASSERT_TRUE(storm(run, win, 1, taps, settledMs)) << taps;
  const long before = residentKiB(pid);
  ASSERT_TRUE(storm(run, win, kStormSeconds, taps, settledMs)) << "the screen never stood still";
  const long after = residentKiB(pid);
  std::cout << "figure: storm of " << taps << " taps in " << kStormSeconds << " s: resident "
            << before << " KiB before, " << after << " KiB after; screen still " << settledMs
            << " ms after the last tap\n";
  RecordProperty("resident_before_kib", static_cast<int>(before));
  RecordProperty("resident_after_kib", static_cast<int>(after));
  RecordProperty("settled_ms", static_cast<int>(settledMs));
  // Wide bounds for a loaded machine: a queue that kept every key grew by megabytes, and ended
  // seconds behind.
  if (!kSanitized) {
    EXPECT_LT(after - before, 4096) << "KiB";
    EXPECT_LT(settledMs, 1500);
  }

  // What it shows is the place its state file names. A sanitized build on a busy machine can
  // stall longer than x_storm's look, then go on with keys it still holds, so the picture is
  // taken once it has stood still for longer than any such stall.
  const e2e::Picture shown =
      stillPicture(run.X(), win, kSanitized ? std::chrono::seconds(4) : std::chrono::seconds(1));
  ;
  run.App().Signal(SIGTERM);
  ASSERT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  std::ifstream stateFile(e2e::StateDir(run.Tree()) + "/state");
  std::string header, folder;
  int chosen = -1;
  std::getline(stateFile, header);
  stateFile >> chosen >> folder;
  ASSERT_EQ(folder, "10_Home");
  ASSERT_GE(chosen, 0);
  std::vector<std::string> keys;
  // The home page starts on its second icon.
  if (chosen == 0) keys.push_back("Left");
  for (int i = 1; i < chosen; ++i) keys.push_back("Right");
  std::string list;
  for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
  const e2e::Preview p =
      e2e::RunPreview(run.Tree(), keys.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{"--keys", list});
  EXPECT_TRUE(e2e::SamePixels(Rows(shown, 25, 240),
                              Rows(p.Picture(static_cast<int>(keys.size())), 25, 240),
                              "after the storm"));
}

}  // namespace
