// What the menu, the skin or the system may do wrong never stops pocketron-shell: a mixer that
// fails or hangs, no system bus or a daemon answering with the wrong types, a skin with a bad
// colour, missing or broken pictures and missing fonts. Each problem is one line on standard
// error, written once however often it is met, and the screen shows what is used instead.
// Only when no font at all opens does it stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;
namespace fs = std::filesystem;

// A run with the small menu written, and then what `more` adds to the tree.
e2e::LauncherRun::Options withMenu(std::function<void(const e2e::RuntimeTree&)> more = {}) {
  e2e::LauncherRun::Options o;
  o.prepare = [more = std::move(more)](const e2e::RuntimeTree& t) {
    WriteMenu(t);
    if (more) more(t);
  };
  return o;
}

TEST(ShellProblems, AFailingOrHangingVolumeCommandShowsTheLowestFrame) {
  const struct {
    const char* name;
    e2e::EnvChanges env;
    const char* why;
  } cases[] = {
      {"prints no volume", {{"MIXER_OUTPUT", "/dev/null"}}, "no volume found"},
      {"never ends", {{"MIXER_HANG", "/dev/null"}}, "(timed out after 2 s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::LauncherRun::Options o = withMenu();
    o.env = c.env;
    e2e::ShellRun run(o);
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    EXPECT_TRUE(BarShows(run, {"--volume", "0"}, "lowest"));
    e2e::Key(run.X(), run.Win(), "Right");
    EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
    const std::string err = run.App().Stderr();
    EXPECT_EQ(LinesWith(err, "pocketron-shell: error: pactl list sinks: get volume failed: "), 1)
        << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_NE(err.find("the volume icon's lowest frame is shown until a later query answers"),
              std::string::npos)
        << err;
  }
}

TEST(ShellProblems, TheVolumeIsAskedAgainAndTheFailureToldOnce) {
  e2e::LauncherRun::Options o =
      withMenu([](const e2e::RuntimeTree& t) { t.Write("mixer.txt", ""); });
  o.env = {{"MIXER_OUTPUT", "mixer.txt"}, {"MIXER_RECORD", "asked.txt"}};
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(BarShows(run, {"--volume", "0"}, "failed"));
  // The next check fails the same way; then the mixer answers again.
  fs::remove(run.Tree().Path("asked.txt"));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Tree().Path("asked.txt")); }))
      << "the volume was not asked again";
  run.Tree().Write("mixer.new", NullSink("90%"));
  fs::rename(run.Tree().Path("mixer.new"), run.Tree().Path("mixer.txt"));
  EXPECT_TRUE(BarShows(run, {"--volume", "90"}, "answered"));
  EXPECT_EQ(LinesWith(run.App().Stderr(), "get volume failed: "), 1) << run.App().Describe();
}

TEST(ShellProblems, WithoutAUsableNetworkDaemonWifiIsShownOff) {
  pocketron::test::Answers wrongTypes = pocketron::test::WicdConnected(80, 0);
  wrongTypes["CheckIfWirelessConnecting"] =
      pocketron::test::Reply("s", pocketron::test::Text("no"));
  const struct {
    const char* name;
    std::optional<pocketron::test::Answers> wicd;
    bool noBus;
    const char* line;
  } cases[] = {
      {"no system bus", std::nullopt, true,
       "pocketron-shell: error: system bus: Failed to connect to system bus:"},
      {"wrong types", wrongTypes, false,
       "pocketron-shell: error: org.wicd.daemon: unusable reply to "
       "org.wicd.daemon.wireless.CheckIfWirelessConnecting: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::LauncherRun::Options o = withMenu();
    o.wicd = c.wicd;
    if (c.noBus) o.env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/bus";
    e2e::ShellRun run(o);
    ASSERT_TRUE(run.Ready()) << run.App().Describe();
    // The worker has asked the network by the time the bar shows no Wi-Fi after a move.
    e2e::Key(run.X(), run.Win(), "Right");
    EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
    EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "no-wifi"));
    WaitFor([&] { return LinesWith(run.App().Stderr(), c.line) > 0; });
    const std::string err = run.App().Stderr();
    EXPECT_EQ(LinesWith(err, c.line), 1) << err;
    EXPECT_NE(err.find("Wi-Fi shown as off"), std::string::npos) << err;
    EXPECT_TRUE(run.App().Alive());
  }
}

// A skin with a colour that does not parse, a title-bar picture missing, another that is not a
// picture, no foot-bar picture and no fonts looks exactly like the default skin, whose pictures
// and fonts stand in, with one line for each problem.
TEST(ShellProblems, ABrokenSkinFallsBackToTheDefaultOne) {
  e2e::LauncherRun::Options o = withMenu([](const e2e::RuntimeTree& t) {
    t.Detach("skin/broken");
    t.Write("skin/broken/config.cfg", "[Colors]\nTitleBg = #e4e4\nWhite = #ffffff\n");
    const std::string bar = "skin/broken/sysres/pocketron/titlebar_icons/";
    t.MakeDir(bar);
    for (const char* file : {"withcharging.png", "without_charging.png", "battery_unknown.png"}) {
      fs::copy_file(REPO_ROOT "/skin/default/sysres/pocketron/titlebar_icons/" + std::string(file),
                    t.Path(bar + file));
    }
    t.Write(bar + "soundvolume.png", "not a picture");  // and no wifi.png
    t.MakeDir("skin/broken/sysres/pocketron/footbar_icons");
    t.MakeDir("skin/broken/truetype");
  });
  e2e::ShellRun run(o, {"--skin", "broken"});
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_TRUE(MatchesPreview(run, {}, "home"));
  e2e::Key(run.X(), run.Win(), "Right");
  EXPECT_TRUE(MatchesPreview(run, {"Right"}, "moved"));
  EXPECT_TRUE(BarShows(run, {"--volume", "42"}, "bar"));
  const std::string err = run.App().Stderr();
  const std::string bar = "skin/broken/sysres/pocketron/titlebar_icons/";
  for (const std::string& line : std::vector<std::string>{
           "pocketron-shell: error: skin/broken/config.cfg: TitleBg = #e4e4: not of the form "
           "#RRGGBB; the default #e4e4e4 is used instead",
           "pocketron-shell: error: " + bar + "wifi.png: cannot be used (Couldn't open " + bar +
               "wifi.png): the default skin's skin/default/sysres/pocketron/titlebar_icons/"
               "wifi.png is used instead",
           "pocketron-shell: error: " + bar + "soundvolume.png: cannot be used (",
           "pocketron-shell: error: skin/broken/sysres/pocketron/footbar_icons/footbar.png: "
           "cannot be used (",
           "pocketron-shell: error: skin/broken/truetype/VarelaRound-Regular.ttf: cannot be "
           "opened at sizes 12-40 (Couldn't open skin/broken/truetype/VarelaRound-Regular.ttf): "
           "the default skin's VarelaRound-Regular.ttf is used instead",
       }) {
    EXPECT_EQ(LinesWith(err, line), 1) << line << "\n" << err;
  }
  // pocketron-shell says what it does, not what launcher would do.
  EXPECT_EQ(LinesWith(err, "launcher"), 0) << err;
  EXPECT_TRUE(run.App().Alive());
}

TEST(ShellProblems, AMissingFontIsReplacedByAnotherFontOfTheSkin) {
  e2e::LauncherRun::Options o =
      withMenu([](const e2e::RuntimeTree& t) { t.Detach("skin/default/truetype/VeraMono.ttf"); });
  e2e::ShellRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  EXPECT_NE(run.App().Stderr().find(
                "pocketron-shell: error: skin/default/truetype/VeraMono.ttf: cannot be opened at "
                "sizes 10-25 (Couldn't open skin/default/truetype/VeraMono.ttf): "
                "skin/default/truetype/VarelaRound-Regular.ttf is used instead\n"),
            std::string::npos)
      << run.App().Describe();
  EXPECT_TRUE(run.App().Alive());
}

TEST(ShellProblems, WithNoFontAtAllItStopsNamingEveryFileItTried) {
  e2e::LauncherRun::Options o = withMenu([](const e2e::RuntimeTree& t) {
    t.Detach("skin/default/truetype/VeraMono.ttf");
    fs::remove_all(t.Path("skin/default/truetype"));
  });
  o.waitShown = false;
  e2e::ShellRun run(o);
  std::optional<e2e::Exit> exit = run.App().WaitExit();
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited && exit->code != 0) << *exit;
  const std::string f = "skin/default/truetype/";
  const std::string err = run.App().Stderr();
  EXPECT_NE(err.find("The shell cannot start: no font can be opened; tried " + f +
                     "VarelaRound-Regular.ttf, " + f + "VeraMono.ttf, " + f +
                     "NotoSansMono-Regular.ttf, " + f + "NotoSansCJK-Regular.ttf\n"),
            std::string::npos)
      << run.App().Describe();
  // Said once: the stop names every file, so no family has a line of its own.
  EXPECT_EQ(LinesWith(err, "cannot be opened at"), 0) << err;
  EXPECT_EQ(LinesWith(err, "no font can be opened"), 1) << err;
}

// A skin of its own folder with no fonts, and no default skin anywhere (the skin guide's
// example): the shell says once why it cannot start and ends non-zero.
TEST(ShellProblems, ASkinWithoutFontsAndNoDefaultSkinEndsTheShellWithOneLine) {
  e2e::RuntimeTree tree;
  WriteMenu(tree);
  tree.Detach("skin/default");
  fs::remove_all(tree.Path("skin/default"));
  tree.Write("skin/sand/config.cfg", "[Colors]\nTitleBg = #e8d8b0\n");
  tree.Write("Menu/10_Home/60_NoPicture.sh", "#!/bin/sh\n", true);
  // Run as installed: from its build tree it would find the source tree's default skin.
  e2e::Preview p = e2e::RunPreview(tree, {"--skin", "sand", "--keys", "Right"}, "preview", true,
                                   e2e::CopyOutsideBuildTree(SHELL_BIN, tree.Path("prog")));
  EXPECT_NE(p.status, 0);
  EXPECT_LT(p.status, 128) << "ended, not killed by a signal";
  EXPECT_EQ(LinesWith(p.err, "no font can be opened; tried skin/sand/truetype/"), 1) << p.err;
  EXPECT_EQ(LinesWith(p.err, "pocketron-shell: "), 0)
      << "no line of its own for each font: " << p.err;
}

// No Menu anywhere: the first picture shows a message box saying what was looked for where,
// and standard error says the same once.
TEST(ShellProblems, NoMenuAnywhereIsSaidOnTheScreenAndOnStandardError) {
  e2e::RuntimeTree tree;
  fs::remove(tree.Path("Menu"));
  const std::string shell = e2e::CopyOutsideBuildTree(SHELL_BIN, tree.Path("prog"));
  e2e::Preview p = e2e::RunPreview(tree, {"--keys", "Right"}, "preview", false, shell);
  ASSERT_EQ(p.status, 0) << p.err;
  const std::string where = "No Menu folder found; looked in " + tree.Dir() + ", " + tree.Dir() +
                            "/.local/share/pocketron and " + tree.Dir() + "/share/pocketron";
  EXPECT_EQ(p.err, "pocketron-shell: " + where + "\n");
  // The box's black frame on the canvas, which is white without it.
  const e2e::Picture first = p.Picture(0);
  int black = 0;
  for (int y = 25; y < 220; ++y)
    for (int x = 0; x < 320; ++x) black += first.At(x, y) == e2e::Rgb{0, 0, 0};
  EXPECT_GT(black, 400) << "no message box";
}

// Run from its build tree in a folder without skin or menu, the shell shows the source tree's,
// and --where names the source tree, not an installed folder that no build makes.
TEST(ShellProblems, FromItsBuildTreeItReadsTheSourceTreesSkinAndMenu) {
  e2e::RuntimeTree tree;
  fs::remove(tree.Path("skin"));
  fs::remove(tree.Path("Menu"));
  e2e::Process where({SHELL_BIN, "--where"}, tree.Dir(),
                     {{"HOME", tree.Dir()}, {"XDG_DATA_HOME", std::nullopt}});
  EXPECT_EQ(where.WaitExitCode(), 0);
  where.WaitOutputClosed();
  EXPECT_EQ(LinesWith(where.Stdout(), "* " REPO_ROOT "  (skin/default, Menu)"), 1)
      << where.Stdout();
  EXPECT_EQ(LinesWith(where.Stdout(), "share/pocketron"), 1)
      << "only the user's place and the source tree besides the working directory:\n"
      << where.Stdout();
  e2e::Preview p = e2e::RunPreview(tree, {}, "preview", false);
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
}

// A picture of the icon folder that cannot be decoded is one line that names it plainly.
TEST(ShellProblems, AnUndecodableIconIsOneLineNamingItPlainly) {
  e2e::RuntimeTree tree;
  WriteMenu(tree);
  tree.Detach("skin/garbled/config.cfg");
  tree.Write("skin/garbled/config.cfg", "[Colors]\n");
  tree.Write("skin/garbled/sysres/pocketron/icons/blueselector.png", "\x89PNG\r\n\x1a\n garbage");
  e2e::Preview p = e2e::RunPreview(tree, {"--skin", "garbled"}, "preview", false);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(LinesWith(p.err,
                      "pocketron-shell: error: skin/garbled/sysres/pocketron/icons/"
                      "blueselector.png: cannot be used ("),
            1)
      << p.err;
  EXPECT_EQ(LinesWith(p.err, "//"), 0) << p.err;
}

}  // namespace
