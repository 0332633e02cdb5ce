// What a user may put on the card, or what the system may do, that must neither stop nor freeze
// the launcher beyond its own described stops: names that render to nothing, mixer commands
// and network daemons that never answer, special files where files are expected, files that
// never end, and links that lead out of the menu tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr const char* kZeroWidthSpace = "\xE2\x80\x8B";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kSoftHyphen = "\xC2\xAD";

TEST(LauncherHostileCard, NamesThatRenderToNothingAreShownAsNothing) {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    // A page whose title, and scripts and a sub-menu whose captions, are only zero-width.
    const std::string page = std::string("Menu/10_") + kZeroWidthSpace;
    t.Write(page + "/05_" + kZeroWidthSpace + ".sh", "#!/bin/sh\n", true);
    t.Write(page + "/06_" + kByteOrderMark + kSoftHyphen + ".sh", "#!/bin/sh\n", true);
    t.Write(page + "/07_" + kSoftHyphen + "/x.sh", "#!/bin/sh\n", true);
  };
  e2e::LauncherRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(run.App().Alive());
  e2e::KeyDown(run.X(), run.Win(), "q");
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

TEST(LauncherHostileCard, AVolumeCommandThatNeverEndsGivesTheVolumeStop) {
  e2e::LauncherRun::Options o;
  o.waitShown = false;
  o.prepare = [](const e2e::RuntimeTree& t) { t.MakeDir("Menu/10_Games"); };
  o.env["MIXER_HANG"] = "/dev/null";
  for (const char* output : {"/dev/null", REPO_ROOT "/tests/fixtures/mixer/pactl_null_sink.txt"}) {
    SCOPED_TRACE(output);
    o.env["MIXER_OUTPUT"] = output;
    e2e::LauncherRun run(o);
    std::optional<e2e::Exit> exit = run.App().WaitExit();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited && exit->code != 0) << *exit;
    EXPECT_NE(
        run.App().Stderr().find(
            "get volume failed: failed to execute \"pactl list sinks\" (timed out after 2 s)"),
        std::string::npos)
        << run.App().Describe();
  }
}

TEST(LauncherHostileCard, ANetworkDaemonThatNeverAnswersDelaysTheFirstScreenByOneTimeOut) {
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) { t.Write("Menu/10_Games/Snake.sh", "#!/bin/sh\n"); };
  pocketron::test::Answers hung;
  for (const auto& [member, entry] : pocketron::test::WicdConnected()) {
    hung[member] = R"({"hang": true})";
  }
  o.wicd = hung;
  e2e::LauncherRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // One call waited for its time-out; every later question kept quiet.
  EXPECT_EQ(run.Wicd()->Calls().size(), 1u) << ::testing::PrintToString(run.Wicd()->Calls());
  e2e::KeyDown(run.X(), run.Win(), "q");
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
}

TEST(LauncherHostileCard, AFifoWhereAFileIsExpectedIsReadAsUnreadableWithoutWaiting) {
  // No writer ever opens these FIFOs: opening one to read would wait for good.
  struct Case {
    const char* fifo;
    bool keepsRunning;
    const char* line;  // on standard output when it keeps running, else on standard error
  } cases[] = {
      {"skin/default/config.cfg", true,
       "Fail to read file: open skin/default/config.cfg: not a regular file (a FIFO)"},
      {"Menu/10_Games/Snake.png", false,
       "Load Menu/10_Games/Snake.png failed: Couldn't open Menu/10_Games/Snake.png: not a "
       "regular file (a FIFO)"},
      {"skin/default/truetype/VeraMono.ttf", false,
       "Open font skin/default/truetype/VeraMono.ttf failed Couldn't open "
       "skin/default/truetype/VeraMono.ttf: not a regular file (a FIFO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    e2e::LauncherRun::Options o;
    o.waitShown = c.keepsRunning;
    o.prepare = [&c](const e2e::RuntimeTree& t) {
      t.Write("Menu/10_Games/Snake.sh", "#!/bin/sh\n", true);
      ASSERT_EQ(::mkfifo(t.Detach(c.fifo).c_str(), 0644), 0);
    };
    e2e::LauncherRun run(o);
    if (c.keepsRunning) {
      ASSERT_TRUE(run.Ready()) << run.App().Describe();
      EXPECT_NE(run.App().Stdout().find(c.line), std::string::npos) << run.App().Describe();
      e2e::KeyDown(run.X(), run.Win(), "q");
      EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
    } else {
      std::optional<e2e::Exit> exit = run.App().WaitExit();
      ASSERT_TRUE(exit) << run.App().Describe();
      EXPECT_TRUE(exit->exited && exit->code != 0) << *exit;
      EXPECT_NE(run.App().Stderr().find(c.line), std::string::npos) << run.App().Describe();
    }
  }
}

}  // namespace
