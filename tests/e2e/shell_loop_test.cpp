// pocketron-shell on a real window: key presses drive the menu (its pictures match the
// headless preview's after the same keys), keys pressed during a move are all handled in
// order, and a close request, SIGTERM or SIGINT ends it with status 0 while Escape does not.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

e2e::LauncherRun::Options menuOptions() {
  e2e::LauncherRun::Options o;
  o.prepare = WriteMenu;
  return o;
}

TEST(ShellLoop, KeysMoveTheChoiceAndOpenTheSubMenu) {
  e2e::ShellRun run(menuOptions());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(CanvasShows(run.Shot(), HomePlaces(1), kHomeColours, 1, "first"));
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Right"}, "right"));
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "k"});
  EXPECT_TRUE(MatchesPreview(run, {"Right", "Right", "Right", "K"}, "sub"));
  e2e::Key(run.X(), run.Win(), "j");
  EXPECT_TRUE(MatchesPreview(run, {"Right", "Right", "Right", "K", "J"}, "back"));
  EXPECT_TRUE(run.App().Alive());
}

TEST(ShellLoop, KeysPressedWhileTheMenuIsStillBeingLaidOutSeeItWhole) {
  // A page of a thousand generated icons, and a sub-menu of thirty: the pages the first
  // picture does not show take a while to lay out after it, and the keys come meanwhile.
  e2e::LauncherRun::Options o = menuOptions();
  o.prepare = [](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    for (int i = 0; i < 1000; ++i) {
      t.Write("Menu/20_Many/" + std::to_string(1000 + i) + "_E" + std::to_string(i) + ".sh",
              "#!/bin/sh\n", true);
    }
    for (int i = 0; i < 30; ++i) {
      t.Write("Menu/10_Home/50_Sub/" + std::to_string(30 + i) + "_S" + std::to_string(i) + ".sh",
              "#!/bin/sh\n", true);
    }
  };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "k", "Right"});
  EXPECT_TRUE(MatchesPreview(run, {"Right", "Right", "Right", "K", "Right"}, "meanwhile"));
}

TEST(ShellLoop, KeysPressedDuringAMoveAreHandledAfterItInOrder) {
  // A slow pace (40 ms a frame, over a second a move) so that the keys surely arrive while
  // the first move is drawn.
  e2e::ShellRun run(menuOptions(), {"--frame-budget", "40"});
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "Left"});
  EXPECT_TRUE(MatchesPreview(run, {"Right", "Right", "Right", "Left"}, "queued"));
}

TEST(ShellLoop, KeysSentWithoutPausesAreAllHandled) {
  // Sent with no pause between them, the presses of two keys arrive marked as repeats (the
  // window system's releases are lost): none of them is taken for a held key's repeat.
  // Moves of some 60 ms, so that the keys wait in the queue.
  e2e::ShellRun run(menuOptions(), {"--frame-budget", "2"});
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  std::vector<std::string> keys;
  for (int i = 0; i < 25; ++i) {
    keys.push_back("Right");
    keys.push_back("Left");
  }
  keys.push_back("Right");
  std::vector<std::string> sent{"--delay", "0"};
  sent.insert(sent.end(), keys.begin(), keys.end());
  e2e::Key(run.X(), run.Win(), sent);
  EXPECT_TRUE(MatchesPreview(run, keys, "quick"));
}

TEST(ShellLoop, EscapeIsTheMenuKeyAndDoesNotQuit) {
  e2e::ShellRun run(menuOptions());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "Escape");
  EXPECT_TRUE(run.App().WaitForLine(e2e::Equals("OnTopLevel 0")).has_value());
  e2e::Key(run.X(), run.Win(), "q");
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Escape", "Q", "Right"}, "still"));
  EXPECT_TRUE(run.App().Alive());
}

// Ctrl+Q, which the handheld's buttons never send, ends the shell as a window close does;
// Q alone is no key of the menu.
TEST(ShellLoop, ControlQEndsWithStatusZero) {
  e2e::ShellRun run(menuOptions());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "q");
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Q", "Right"}, "q alone"));
  e2e::KeyDown(run.X(), run.Win(), "ctrl+q");
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

enum class Ending { Close, Term, Int };

class ShellEnds : public ::testing::TestWithParam<Ending> {};

TEST_P(ShellEnds, WithStatusZero) {
  e2e::ShellRun run(menuOptions());
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  switch (GetParam()) {
    case Ending::Close:
      e2e::CloseWindow(run.X(), run.Win());
      break;
    case Ending::Term:
      run.App().Signal(SIGTERM);
      break;
    case Ending::Int:
      run.App().Signal(SIGINT);
      break;
  }
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

TEST(ShellLoop, SignalDuringTheLaunchPauseStillEnds) {
  // Choosing a script pauses input for a second; the quit must not wait for its end. (The
  // script is long, so the shell is waiting on it when the signal comes.)
  e2e::LauncherRun::Options o = menuOptions();
  o.prepare = [](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\nsleep 30\n", true);
  };
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("Filtered :")).has_value());
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

INSTANTIATE_TEST_SUITE_P(Requests, ShellEnds,
                         ::testing::Values(Ending::Close, Ending::Term, Ending::Int),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ending::Close:
                               return std::string("CloseRequest");
                             case Ending::Term:
                               return std::string("Sigterm");
                             default:
                               return std::string("Sigint");
                           }
                         });

}  // namespace
