// A run the device does not see end (power lost while an entry runs) leaves a marker naming
// the entry: pocketron-shell --resume runs it again before the menu's first picture, once,
// whatever it does; without --resume the entry is only chosen. A run that ends, or a quit
// from the shell, leaves no marker.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

// A state folder that outlives the runtime trees: each boot is a new tree and a new shell,
// as the device's flash outlives its power cuts.
class Flash {
 public:
  Flash() {
    std::string pattern = "/tmp/pocketron-flash-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    dir_ = pattern;
  }
  ~Flash() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Flash(const Flash&) = delete;
  Flash& operator=(const Flash&) = delete;
  std::string State() const { return dir_ + "/state/pocketron"; }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  // The lines the entry wrote, one for each time it ran.
  int Runs() const { return LinesWith(ReadFile(Path("runs")), "ran"); }

 private:
  std::string dir_;
};

// The home page's menu, with the second icon's script (chosen at start) replaced by body; the
// state in the flash folder.
e2e::LauncherRun::Options boot(const Flash& flash, const std::string& body) {
  e2e::LauncherRun::Options o;
  o.prepare = [body](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    t.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\n" + body, true);
  };
  o.env["XDG_STATE_HOME"] = flash.Path("state");
  return o;
}

const std::string kMarker = "pocketron-shell running 1\n10_Home/20_Green.sh\n";

// Records each run in the flash folder, whether the marker named it as it started, and its
// process group, then waits until told to go (onlyFirst: only in its first run).
std::string waitingEntry(const Flash& flash, bool onlyFirst = false) {
  return "echo ran >> '" + flash.Path("runs") + "'\ngrep -qs 20_Green '" + flash.State() +
         "/running' && echo marked >> '" + flash.Path("marked") + "'\necho $$ > '" +
         flash.Path("group") + "'\n" +
         (onlyFirst ? "[ \"$(wc -l < '" + flash.Path("runs") + "')\" -gt 1 ] && exit 0\n" : "") +
         "while [ ! -e '" + flash.Path("go") + "' ]; do sleep 0.01; done\n";
}

TEST(ShellResume, PowerLostDuringARunResumesItOnceBeforeTheMenu) {
  Flash flash;
  {
    e2e::ShellRun run(boot(flash, waitingEntry(flash)));
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    e2e::Key(run.X(), run.Win(), "k");
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(flash.Path("group")).empty(); }));
    EXPECT_EQ(ReadFile(flash.State() + "/running"), kMarker);
    // The power goes: the shell and the entry end together, nothing of theirs runs on.
    const pid_t group = std::stoi(ReadFile(flash.Path("group")));
    ::kill(-group, SIGKILL);
    run.App().Signal(SIGKILL);
    run.App().WaitExitCode();
  }
  EXPECT_EQ(ReadFile(flash.State() + "/running"), kMarker) << "the marker outlives the power";
  EXPECT_EQ(flash.Runs(), 1);
  EXPECT_EQ(LinesWith(ReadFile(flash.Path("marked")), "marked"), 1);

  // The next boot: the entry runs before the first picture, then the menu shows it chosen.
  e2e::ShellRun run(boot(flash, waitingEntry(flash, true)), {"--resume"});
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::string out = run.App().Stdout();
  EXPECT_LT(out.find("exit: Menu/10_Home/20_Green.sh status 0 in "), out.find("MainScreen "))
      << out;
  EXPECT_EQ(flash.Runs(), 2);
  EXPECT_EQ(LinesWith(ReadFile(flash.Path("marked")), "marked"), 1)
      << "the marker was removed before the resumed run started";
  // Home, the entry chosen, no message: it ended well.
  EXPECT_TRUE(MatchesPreview(run, {}, "menu"));
  EXPECT_EQ(ReadFile(flash.State() + "/recent"), "pocketron-shell recent 1\n10_Home/20_Green.sh\n");
  EXPECT_EQ(LinesWith(run.App().Stderr(), "cannot"), 0) << run.App().Stderr();
  EXPECT_EQ(LinesWith(run.App().Stderr(), "ignored"), 0) << run.App().Stderr();
}

TEST(ShellResume, AnEntryFailingAtOnceRunsOnceInTenBoots) {
  Flash flash;
  fs::create_directories(flash.State());
  std::ofstream(flash.State() + "/running") << kMarker;
  const std::string failing = "echo ran >> '" + flash.Path("runs") + "'\nexit 3\n";
  // The menu as it shows with nothing over it.
  e2e::RuntimeTree plainTree;
  WriteMenu(plainTree);
  const e2e::Picture plain = Rows(e2e::RunPreview(plainTree, {}, "plain").Picture(0), 25, 220);
  for (int bootNumber = 1; bootNumber <= 10; ++bootNumber) {
    e2e::ShellRun run(boot(flash, failing), {"--resume"});
    ASSERT_TRUE(run.Ready()) << "boot " << bootNumber << ": " << run.App().Describe();
    if (bootNumber == 1) {
      EXPECT_EQ(LinesWith(run.App().Stdout(), "exit: Menu/10_Home/20_Green.sh status 3 in "), 1);
      // The message box naming it stands over the menu.
      e2e::Picture boxed = e2e::ScreenshotWhen(run.X(), run.Win(), [&](const e2e::Picture& s) {
        return Rows(s, 25, 220).rgb != plain.rgb;
      });
      EXPECT_NE(Rows(boxed, 25, 220).rgb, plain.rgb) << "no message box";
    }
    EXPECT_TRUE(MatchesPreview(run, {}, "menu")) << "boot " << bootNumber;
    EXPECT_FALSE(fs::exists(flash.State() + "/running")) << "boot " << bootNumber;
    // The power goes again, at any moment.
    run.App().Signal(SIGKILL);
    run.App().WaitExitCode();
  }
  EXPECT_EQ(flash.Runs(), 1);
}

TEST(ShellResume, WithoutResumeTheMarkerOnlyChoosesItsEntry) {
  Flash flash;
  fs::create_directories(flash.State());
  std::ofstream(flash.State() + "/running")
      << "pocketron-shell running 1\n10_Home/50_Sub/20_Two.sh\n";
  // The place file says otherwise: the marker is newer.
  std::ofstream(flash.State() + "/state") << "pocketron-shell state 1\n0 10_Home\n";
  e2e::ShellRun run(boot(flash, "echo ran >> '" + flash.Path("runs") + "'\n"));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(MatchesPreview(run, {"Right", "Right", "Right", "K", "Right"}, "chosen"));
  EXPECT_FALSE(fs::exists(flash.State() + "/running"));
  EXPECT_EQ(flash.Runs(), 0);
  EXPECT_EQ(run.App().Stdout().find("run: "), std::string::npos);
}

TEST(ShellResume, ARunThatEndsOrAQuitDuringOneLeavesNoMarker) {
  Flash flash;
  e2e::ShellRun run(boot(flash, waitingEntry(flash)));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  // A run that ends by itself.
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return flash.Runs() == 1; }));
  EXPECT_TRUE(fs::exists(flash.State() + "/running"));
  std::ofstream(flash.Path("go")).close();
  ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: Menu/10_Home/20_Green.sh status 0")));
  EXPECT_TRUE(MatchesPreview(run, {"K"}, "back"));
  EXPECT_FALSE(fs::exists(flash.State() + "/running"));
  // A quit during a run.
  fs::remove(flash.Path("go"));
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return flash.Runs() == 2; }));
  EXPECT_TRUE(fs::exists(flash.State() + "/running"));
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  EXPECT_FALSE(fs::exists(flash.State() + "/running"));
  EXPECT_EQ(ReadFile(flash.State() + "/recent"), "pocketron-shell recent 1\n10_Home/20_Green.sh\n");
}

// A list's game is kept by its absolute path, here in a sub-folder of the list's games folder on
// the flash: with --resume it runs once, through its list's program, before the first picture;
// either way the list opens with it chosen.
TEST(ShellResume, AListGameIsResumedByItsPathAndChosenInItsList) {
  for (const bool resume : {true, false}) {
    SCOPED_TRACE(resume ? "--resume" : "no --resume");
    Flash flash;
    fs::create_directories(flash.Path("Roms/Sub"));
    for (const char* game : {"Roms/Alpha.gba", "Roms/Beta.gba", "Roms/Sub/Gamma.gba"}) {
      std::ofstream(flash.Path(game)).close();
    }
    const std::string game = fs::canonical(flash.Path("Roms/Sub/Gamma.gba")).string();
    fs::create_directories(flash.State());
    std::ofstream(flash.State() + "/running") << "pocketron-shell running 1\n" << game << "\n";
    e2e::LauncherRun::Options o = boot(flash, "");
    o.prepare = [&flash](const e2e::RuntimeTree& t) {
      WriteMenu(t);
      t.Write("Menu/10_Home/15_Games/list.cfg", "[list]\ngames = " + flash.Path("Roms") + "\n");
      t.Write("Menu/10_Home/15_Games/launch.sh",
              "#!/bin/sh\necho \"ran $1\" >> '" + flash.Path("runs") + "'\n", true);
    };
    std::vector<std::string> args;
    if (resume) args.push_back("--resume");
    e2e::ShellRun run(o, args);
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    EXPECT_EQ(ReadFile(flash.Path("runs")), resume ? "ran " + game + "\n" : "");
    if (resume) {
      const std::string out = run.App().Stdout();
      EXPECT_LT(out.find("exit: "), out.find("MainScreen ")) << out;
    }
    // The list opened (K), down to the sub-folder and into it: Gamma chosen.
    EXPECT_TRUE(MatchesPreview(run, {"K", "Down", "Down", "K"}, "chosen"));
    EXPECT_FALSE(fs::exists(flash.State() + "/running"));
    EXPECT_EQ(ReadFile(flash.State() + "/recent"),
              resume ? "pocketron-shell recent 1\n" + game + "\n" : "");
  }
}

}  // namespace
