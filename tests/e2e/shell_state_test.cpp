// pocketron-shell comes back where it was left: the page and choices it ended on are kept in
// the state folder and are its first picture at the next start; a damaged file is passed over
// with one line. The preview neither reads nor writes that file.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

// The menu, with the state file holding text (none when empty).
e2e::LauncherRun::Options withState(const std::string& text) {
  e2e::LauncherRun::Options o;
  o.prepare = [text](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    if (!text.empty()) t.Write(".local/state/pocketron/state", text);
  };
  return o;
}

const std::vector<std::string> kIntoSub{"Right", "Right", "Right", "K", "Left"};

TEST(ShellState, TheNextStartShowsThePageAndChoicesLeft) {
  std::string kept;
  {
    e2e::ShellRun run(withState(""));
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    e2e::Key(run.X(), run.Win(), std::vector<std::string>{"Right", "Right", "Right", "k", "Left"});
    ASSERT_TRUE(MatchesPreview(run, kIntoSub, "left"));
    run.App().Signal(SIGTERM);
    ASSERT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
    kept = ReadFile(e2e::StateDir(run.Tree()) + "/state");
  }
  EXPECT_EQ(kept, "pocketron-shell state 1\n4 10_Home\n0 50_Sub\n");

  e2e::ShellRun run(withState(kept));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // The very first picture, no later one: the page is never shown from the home page first.
  const e2e::Picture first = run.Shot();
  e2e::Preview p = e2e::RunPreview(run.Tree(), {"--keys", "Right,Right,Right,K,Left"});
  EXPECT_TRUE(e2e::SamePixels(Rows(first, 25, 240), Rows(p.Picture(5), 25, 240), "first"));
  // Back on the home page its choice came back too.
  e2e::Key(run.X(), run.Win(), "j");
  std::vector<std::string> back = kIntoSub;
  back.push_back("J");
  EXPECT_TRUE(MatchesPreview(run, back, "home"));
  EXPECT_EQ(LinesWith(run.App().Stderr(), "state"), 0) << run.App().Stderr();
  EXPECT_EQ(ReadFile(e2e::StateDir(run.Tree()) + "/state"), kept) << "the preview wrote it";
}

TEST(ShellState, ADamagedFileIsIgnoredWithOneLine) {
  const std::string damaged = "pocketron-shell state 1\n4 10_Home\nnot a line\n";
  e2e::ShellRun run(withState(damaged));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(MatchesPreview(run, {}, "fresh"));
  EXPECT_EQ(LinesWith(run.App().Stderr(), "the state file is ignored: "), 1) << run.App().Stderr();
  EXPECT_EQ(LinesWith(run.App().Stderr(), "line 3"), 1) << run.App().Stderr();
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
  EXPECT_EQ(ReadFile(e2e::StateDir(run.Tree()) + "/state"), damaged)
      << "nothing but the shell's end writes it";
  e2e::CloseWindow(run.X(), run.Win());
  ASSERT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  EXPECT_EQ(ReadFile(e2e::StateDir(run.Tree()) + "/state"), "pocketron-shell state 1\n2 10_Home\n");
}

}  // namespace
