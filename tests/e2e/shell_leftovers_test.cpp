// Nothing of a run outlives it: a script that leaves `cmd &`, `setsid cmd &`, `nohup cmd &` and
// a double fork behind has none of them left once its run has ended, once the shell has quit
// during the run, and once the shell has been killed (SIGKILL) during the run under
// pocketron-session, whether its run's keeper went on to end the run or was killed too.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "e2e/shell_support.h"

namespace {

using namespace shelltest;

// A number of this test's own, so that processes of other tests never count.
std::string token() {
  return std::to_string(::getpid() % 100000);
}

// A process may end while its file under /proc is read: the read fails with ESRCH, which an
// istreambuf_iterator throws out of the test. The stream insertion keeps what was read so far
// (nothing, as for a process already gone) and throws nothing.
// Live (not zombie) processes whose command line holds the text.
std::vector<pid_t> processesWith(const std::string& text) {
  std::vector<pid_t> out;
  // Processes end while /proc is read: no step of the walk may throw.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::directory_entry& e = *it;
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmd = ReadFile(e.path().string() + "/cmdline");
    if (cmd.find(text) == std::string::npos) continue;
    const std::string stat = ReadFile(e.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'Z') continue;
    out.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return out;
}

// The sleepers the script below leaves, and any sh around one of them.
int leftovers() {
  return static_cast<int>(processesWith("." + token()).size());
}

// The script behind the home page's second icon (chosen at start): it leaves four sleepers
// behind (sleep 1001.T ... 1004.T, one of them ignoring SIGTERM), then either ends at once or
// goes on running (sleep 1005.T).
e2e::LauncherRun::Options withScript(bool stays) {
  e2e::LauncherRun::Options o;
  const std::string t = token();
  std::string body =
      "#!/bin/sh\n"
      "sleep 1001." +
      t +
      " &\n"
      "setsid sleep 1002." +
      t +
      " &\n"
      "nohup sh -c 'trap \"\" TERM; sleep 1003." +
      t +
      "' >/dev/null 2>&1 &\n"
      "(sleep 1004." +
      t +
      " &)\n"
      "touch \"$HOME/started\"\n";
  body += stays ? "exec sleep 1005." + t + "\n" : "sleep 1\n";
  o.prepare = [body](const e2e::RuntimeTree& tree) {
    WriteMenu(tree);
    tree.Write("Menu/10_Home/20_Green.sh", body, true);
  };
  return o;
}

// The pid of the process whose parent is `parent` and whose command line holds `text`.
pid_t childWith(pid_t parent, const std::string& text) {
  for (pid_t p : processesWith(text)) {
    const std::string stat = ReadFile("/proc/" + std::to_string(p) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.size() < close + 2) continue;  // gone meanwhile
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    long ppid = 0;
    if (rest >> state >> ppid && ppid == parent) return p;
  }
  return -1;
}

void figure(const std::string& leaving, int left) {
  std::cout << "figure: " << leaving << ": " << left << " processes of the run left\n";
}

TEST(ShellLeftovers, NoneOnceTheRunHasEnded) {
  e2e::ShellRun run(withScript(false));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return leftovers() >= 4; })) << leftovers();
  // The end line comes once the run's keeper has ended everything (the one ignoring SIGTERM
  // after the grace period).
  ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: ")).has_value()) << run.App().Describe();
  const int left = leftovers();
  figure("the run's end", left);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(run.App().Alive());
}

TEST(ShellLeftovers, NoneOnceTheShellHasQuitDuringTheRun) {
  e2e::ShellRun run(withScript(true));
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return leftovers() >= 5; })) << leftovers();
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  const int left = leftovers();
  figure("the shell's quit", left);
  EXPECT_EQ(left, 0);
}

// The shell killed during the run under pocketron-session: alone (its keeper then ends the run
// itself); then its keeper right after, while that ends the run (the next start ends what is
// left before its window shows); or the keeper first (the shell ends what it left).
enum class Killed { Shell, ShellThenKeeper, KeeperThenShell };

std::string caseName(Killed k) {
  switch (k) {
    case Killed::Shell:
      return "Shell";
    case Killed::ShellThenKeeper:
      return "ShellThenKeeper";
    case Killed::KeeperThenShell:
      return "KeeperThenShell";
  }
  return "";
}

class ShellKilled : public ::testing::TestWithParam<Killed> {};

TEST_P(ShellKilled, NoneOnceTheNextShellShows) {
  const Killed killed = GetParam();
  e2e::LauncherRun::Options o = withScript(true);
  o.command = {BUILD_DIR "/pocketron-session", "--trace"};
  // Output to standard output as under systemd; the restart after 0.1 s.
  o.env["JOURNAL_STREAM"] = "1:1";
  o.env["POCKETRON_SESSION_SECOND_MS"] = "100";
  o.env["POCKETRON_SHELL"] = SHELL_BIN;
  o.env["XDG_STATE_HOME"] = std::nullopt;
  e2e::LauncherRun run(o);
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  e2e::Key(run.X(), run.Win(), "k");
  ASSERT_TRUE(WaitFor([&] { return leftovers() >= 5; })) << leftovers();
  const pid_t shell = childWith(run.App().Pid(), "pocketron-shell");
  ASSERT_GT(shell, 0);
  const pid_t keeper = childWith(shell, "--keep-run");
  ASSERT_GT(keeper, 0);
  const int shown = LinesWith(run.App().Stdout(), e2e::LauncherRun::kShownLine);
  switch (killed) {
    case Killed::Shell:
      ::kill(shell, SIGKILL);
      break;
    case Killed::ShellThenKeeper:
      ::kill(shell, SIGKILL);
      ::kill(keeper, SIGKILL);
      break;
    case Killed::KeeperThenShell:
      ::kill(keeper, SIGKILL);
      // The shell sees its keeper end and ends the rest.
      ASSERT_TRUE(run.App().WaitForLine(e2e::Contains("exit: ")).has_value());
      ::kill(shell, SIGKILL);
      break;
  }
  // The next shell's first picture (the window's number may be the old one's again).
  ASSERT_TRUE(WaitFor([&] {
    return LinesWith(run.App().Stdout(), e2e::LauncherRun::kShownLine) > shown;
  })) << run.App().Describe();
  const int left = leftovers();
  const char* names[] = {"SIGKILL of the shell", "SIGKILL of the shell, then of its keeper",
                         "SIGKILL of the keeper, then of the shell"};
  figure(names[static_cast<int>(killed)], left);
  EXPECT_EQ(left, 0);
  run.App().Signal(SIGTERM);
  EXPECT_EQ(run.App().WaitExitCode(), 0) << run.App().Describe();
  EXPECT_EQ(leftovers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellKilled,
                         ::testing::Values(Killed::Shell, Killed::ShellThenKeeper,
                                           Killed::KeeperThenShell),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
