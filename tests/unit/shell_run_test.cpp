// The run supervisor with real processes: /bin/sh -c in the given folder and a group of its
// own, the log of the last run only, exit statuses and signals, a folder that does not exist,
// and a stop that reaches a grandchild ignoring SIGTERM. The command text for hostile file
// names is checked by running it: sh must start exactly that file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/keeper.h"
#include "shell/run_command.h"
#include "shell/supervisor.h"
#include "sysres/UI/main_screen.h"
#include "unit/unit_support.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "shell-run-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeScript(const std::string& path, const std::string& body) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

shell::RunSupervisor::Job job(const std::string& text, const std::string& dir,
                              const std::string& log) {
  shell::RunSupervisor::Job j;
  j.text = text;
  j.dir = dir;
  j.log = log;
  return j;
}

// Runs the text to its end; the end and the log.
shell::RunEnd runToEnd(const std::string& text, const std::string& dir, const std::string& log) {
  shell::RunSupervisor supervisor(SHELL_BIN);
  shell::RunEnd end;
  std::string logProblem;
  if (supervisor.Start(job(text, dir, log), end, logProblem)) supervisor.Wait(-1, end);
  EXPECT_EQ(logProblem, "");
  return end;
}

TEST(RunSupervisor, RunsInTheFolderInAGroupOfItsOwnAndLogsTheLastRun) {
  TempDir t;
  const std::string log = t.Path("run.log");
  shell::RunEnd end = runToEnd(
      "echo first; echo \"dir=$(pwd) group=$(ps -o pgid= $$ | tr -d ' ') pid=$PPID\"; read x; echo "
      "\"stdin=$?\" >&2; exit 3",
      t.Dir(), log);
  ASSERT_TRUE(end.started) << end.error;
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 3);
  EXPECT_TRUE(end.Bad());
  const std::string out = readFile(log);
  EXPECT_NE(out.find("dir=" + fs::canonical(t.Dir()).string()), std::string::npos) << out;
  // The group is led by sh's keeper (its parent), not the shell's group.
  std::istringstream words(out.substr(out.find("group=")));
  std::string group, pid;
  words >> group >> pid;
  ASSERT_EQ(group.rfind("group=", 0), 0u) << out;
  ASSERT_EQ(pid.rfind("pid=", 0), 0u) << out;
  ASSERT_GT(pid.size(), 4u) << out;
  EXPECT_EQ(group.substr(6), pid.substr(4)) << out;
  EXPECT_NE(group.substr(6), std::to_string(::getpgrp()));
  EXPECT_NE(out.find("stdin=1"), std::string::npos) << "standard input is /dev/null: " << out;

  end = runToEnd("echo second", t.Dir(), log);
  EXPECT_FALSE(end.Bad());
  EXPECT_EQ(readFile(log), "second\n") << "only the last run is kept";
}

TEST(RunSupervisor, TellsHowItEnded) {
  TempDir t;
  struct Case {
    const char* text;
    const char* line;     // the end line, with the time cut off
    const char* message;  // what the box says; "" for a good end
  };
  const std::vector<Case> cases{
      {"true", "exit: T status 0 in ", ""},
      {"exit 1", "exit: T status 1 in ", "Snake ended with status 1"},
      {"kill -SEGV $$", "exit: T signal SIGSEGV in ", "Snake ended by SIGSEGV"},
      {"./missing.sh", "exit: T status 127 in ", "Snake ended with status 127"},
  };
  for (const Case& c : cases) {
    shell::RunEnd end = runToEnd(c.text, t.Dir(), "");
    const std::string line = shell::EndLine("T", end);
    EXPECT_EQ(line.substr(0, line.size() - 7), c.line) << c.text;
    EXPECT_EQ(line.substr(line.size() - 2), " s") << line;
    EXPECT_EQ(end.Bad() ? shell::EndMessage("Snake", end) : "", c.message) << c.text;
  }
  // A folder that is not there: nothing starts.
  shell::RunSupervisor supervisor(SHELL_BIN);
  shell::RunEnd end;
  std::string logProblem;
  EXPECT_FALSE(supervisor.Start(job("true", t.Path("gone"), ""), end, logProblem));
  EXPECT_TRUE(end.Bad());
  EXPECT_EQ(shell::EndLine("T", end), "exit: T not started: No such file or directory");
  EXPECT_EQ(shell::EndMessage("Snake", end), "Snake could not start");
}

TEST(RunSupervisor, WaitEndsWhenAskedToStop) {
  TempDir t;
  shell::RunSupervisor supervisor(SHELL_BIN);
  shell::RunEnd end;
  std::string logProblem;
  ASSERT_TRUE(supervisor.Start(job("sleep 30", t.Dir(), ""), end, logProblem));
  const int stop = ::eventfd(1, EFD_CLOEXEC);
  EXPECT_FALSE(supervisor.Wait(stop, end));
  EXPECT_TRUE(supervisor.Running());
  supervisor.Stop(end);
  EXPECT_FALSE(supervisor.Running());
  EXPECT_EQ(shell::EndLine("T", end).substr(0, 22), "exit: T signal SIGTERM");
  ::close(stop);
}

TEST(RunSupervisor, StopReachesAGrandchildThatIgnoresSigterm) {
  TempDir t;
  writeScript(t.Path("stubborn.sh"), "trap '' TERM\necho $$ > pid\nsleep 30\necho after\n");
  shell::RunSupervisor supervisor(SHELL_BIN);
  shell::RunEnd end;
  std::string logProblem;
  shell::RunSupervisor::Job stubborn = job("./stubborn.sh", t.Dir(), t.Path("log"));
  stubborn.grace = std::chrono::milliseconds(300);
  ASSERT_TRUE(supervisor.Start(stubborn, end, logProblem));
  ASSERT_TRUE(unit::WaitFor([&] { return !readFile(t.Path("pid")).empty(); }));
  const pid_t script = std::stoi(readFile(t.Path("pid")));
  const pid_t group = supervisor.Group();
  const auto t0 = std::chrono::steady_clock::now();
  supervisor.Stop(end);
  EXPECT_GE(unit::MsSince(t0), 300) << "the grace period comes before SIGKILL";
  // Killed: gone, or a zombie waiting for init.
  const std::string stat = readFile("/proc/" + std::to_string(script) + "/stat");
  EXPECT_TRUE(stat.empty() || stat.substr(stat.rfind(')') + 2, 1) == "Z") << stat;
  EXPECT_GT(group, 0);
  EXPECT_EQ(readFile(t.Path("log")), "") << "the script never went on";
}

// Live (not zombie) processes whose command line holds the text.
int processesWith(const std::string& text) {
  int n = 0;
  // Processes end while /proc is read: no step of the walk may throw.
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::directory_entry& e = *it;
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (readFile(e.path().string() + "/cmdline").find(text) == std::string::npos) continue;
    const std::string stat = readFile(e.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z') ++n;
  }
  return n;
}

// Whatever way a script leaves a process behind, none is left once Wait has seen the run end,
// nor once Stop has ended a run still going.
TEST(RunSupervisor, NothingTheRunStartedOutlivesIt) {
  TempDir t;
  const std::string tag = "." + std::to_string(::getpid() % 100000);
  struct Case {
    const char* name;
    std::string leave;  // the line that leaves `sleep 1000<tag>` behind
  };
  const std::vector<Case> cases{
      {"background", "sleep 1000" + tag + " &"},
      {"setsid", "setsid sleep 1000" + tag + " &"},
      {"nohup", "nohup sleep 1000" + tag + " >/dev/null 2>&1 &"},
      {"double fork", "(sleep 1000" + tag + " &)"},
      {"ignoring SIGTERM", "(trap '' TERM; exec sleep 1000" + tag + ") &"},
      {"setsid, stopped", "setsid sh -c 'kill -STOP $$; sleep 1000" + tag + "' &"},
  };
  for (const Case& c : cases) {
    for (const bool stays : {false, true}) {
      const std::string what = std::string(c.name) + (stays ? ", stopped during the run" : "");
      writeScript(t.Path("leave.sh"),
                  c.leave + "\ntouch left\n" + (stays ? "exec sleep 30\n" : ""));
      fs::remove(t.Path("left"));
      shell::RunSupervisor supervisor(SHELL_BIN);
      shell::RunEnd end;
      std::string logProblem;
      shell::RunSupervisor::Job leave = job("./leave.sh", t.Dir(), t.Path("log"));
      leave.grace = std::chrono::milliseconds(300);
      ASSERT_TRUE(supervisor.Start(leave, end, logProblem)) << what;
      if (stays) {
        ASSERT_TRUE(unit::WaitFor([&] { return fs::exists(t.Path("left")); })) << what;
        supervisor.Stop(end);
      } else {
        ASSERT_TRUE(supervisor.Wait(-1, end)) << what;
        EXPECT_EQ(shell::EndLine("T", end).substr(0, 16), "exit: T status 0") << what;
      }
      EXPECT_EQ(processesWith("1000" + tag), 0) << what;
    }
  }
}

// The run's log keeps the end of its output and no more than the bound, however much comes.
TEST(RunSupervisor, TheLogKeepsTheEndOfTheOutputWithinItsBound) {
  TempDir t;
  // Numbered lines, more than three times the bound, and a last line to find.
  shell::RunEnd end = runToEnd("seq 1 500000; echo last", t.Dir(), t.Path("log"));
  EXPECT_EQ(shell::EndLine("T", end).substr(0, 16), "exit: T status 0");
  const std::string log = readFile(t.Path("log"));
  EXPECT_LE(static_cast<int64_t>(log.size()), shell::kLogBound);
  EXPECT_GT(static_cast<int64_t>(log.size()), shell::kLogBound - 8);
  EXPECT_EQ(log.substr(log.size() - 19), "499999\n500000\nlast\n");
  // What it holds is exactly the stream's end.
  std::string all;
  for (int i = 1; i <= 500000; ++i) all += std::to_string(i) + "\n";
  all += "last\n";
  EXPECT_EQ(log, all.substr(all.size() - log.size()));

  // A keeper whose output file is open for writing only still keeps it to its end.
  const std::string writeOnly = "exec " + std::string(SHELL_BIN) +
                                " --keep-run 300 $PPID 'seq 1 500000; echo last' > " +
                                t.Path("write-only.log");
  ASSERT_EQ(std::system(writeOnly.c_str()), 0);
  EXPECT_EQ(readFile(t.Path("write-only.log")), log);

  // A script printing without end is stopped with its log within the bound.
  shell::RunSupervisor supervisor(SHELL_BIN);
  std::string logProblem;
  ASSERT_TRUE(supervisor.Start(job("yes", t.Dir(), t.Path("yes.log")), end, logProblem));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  supervisor.Stop(end);
  const std::string yes = readFile(t.Path("yes.log"));
  EXPECT_EQ(static_cast<int64_t>(yes.size()), shell::kLogBound);
  EXPECT_EQ(yes.find_first_not_of("y\n"), std::string::npos);
}

TEST(BoundedLog, KeepsTheLastBytesAndLosesOnlyWhatCannotBeWritten) {
  TempDir t;
  struct Case {
    const char* name;
    int64_t total;
    size_t piece;
  };
  const int64_t bound = 1000;
  const std::vector<Case> cases{
      {"less than the bound", 700, 64},         {"exactly the bound", 1000, 100},
      {"between one and two bounds", 1500, 7},  {"many bounds", 10007, 333},
      {"one piece over the bound", 2500, 2500},
  };
  for (const Case& c : cases) {
    std::string stream;
    for (int64_t i = 0; i < c.total; ++i) stream += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    const int fd = ::open(t.Path("log").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    shell::BoundedLog log(fd, bound);
    for (size_t at = 0; at < stream.size(); at += c.piece) {
      log.Append(stream.data() + at, std::min(c.piece, stream.size() - at));
      EXPECT_LE(static_cast<int64_t>(fs::file_size(t.Path("log"))), 2 * bound) << c.name;
    }
    log.Finish();
    ::close(fd);
    const std::string kept = readFile(t.Path("log"));
    EXPECT_EQ(kept, stream.substr(stream.size() - std::min<size_t>(stream.size(), bound)))
        << c.name;
    EXPECT_EQ(log.Seen(), c.total) << c.name;
    EXPECT_EQ(log.Lost(), 0) << c.name;
  }
  // A full disk: every write fails, nothing waits, and all of it is counted lost.
  const int full = ::open("/dev/full", O_RDWR);
  ASSERT_GE(full, 0);
  shell::BoundedLog log(full, shell::kLogBound);
  const std::string piece(4096, 'x');
  for (int i = 0; i < 1000; ++i) log.Append(piece.data(), piece.size());
  log.Finish();
  ::close(full);
  EXPECT_EQ(log.Lost(), log.Seen());
}

// A child of this test in a group of its own, under a name with ") " and "(" in it (the stat
// line's name may hold anything): listed with its parent and group, live until it ends, then a
// zombie until it is reaped, then gone.
TEST(Processes, ListEachWithItsParentGroupAndState) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_NAME, "a) Z 1 (b");
    for (;;) ::pause();
  }
  auto find = [child]() -> std::optional<shell::ProcessStat> {
    const auto all = shell::Processes();
    if (!all) return std::nullopt;
    for (const shell::ProcessStat& p : *all) {
      if (p.pid == child) return p;
    }
    return std::nullopt;
  };
  auto waitFor = [&](auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition(find()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition(find());
  };
  // Named and in its own group once it has got that far.
  EXPECT_TRUE(waitFor([](const std::optional<shell::ProcessStat>& p) {
    return p && p->pgrp == p->pid &&
           readFile("/proc/" + std::to_string(p->pid) + "/comm") == "a) Z 1 (b\n";
  }));
  std::optional<shell::ProcessStat> live = find();
  ASSERT_TRUE(live.has_value());
  EXPECT_EQ(live->ppid, ::getpid());
  EXPECT_EQ(live->pgrp, child);
  EXPECT_TRUE(live->Live()) << live->state;
  ::kill(child, SIGKILL);
  EXPECT_TRUE(waitFor([](const std::optional<shell::ProcessStat>& p) { return p && !p->Live(); }));
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(find().has_value());
}

// Names that CmdClean's escaping gives back to sh, and names it does not (a line feed turns
// into a line continuation, a tab is not escaped): either way sh starts exactly the file.
TEST(RunCommand, ShStartsExactlyTheChosenFile) {
  TempDir t;
  struct Case {
    std::string name;
    bool quoted;  // the escaped text does not give the path back, so it is quoted
  };
  const std::vector<Case> cases{
      {"plain.sh", false},
      {"it's a \"game\".sh", false},
      {"$HOME `id`; rm -rf x & (y) | z.sh", false},
      {"*?[ab] ~x #c !.sh", false},
      {"two\nlines.sh", true},
      {"tab\there.sh", true},
      {"-dash.sh", false},
  };
  for (const Case& c : cases) {
    const std::string path = "Menu/" + c.name;
    writeScript(t.Path(path), "printf '%s|%s' \"$0\" \"$#\" > \"$(dirname \"$0\")/record\"\n");
    const std::string escaped = sysres::UI::CmdClean(path);
    const bool readsBack = shell::ShReadsAsWord(escaped, path);
    EXPECT_EQ(!readsBack, c.quoted) << c.name;
    const std::string text = readsBack ? escaped : shell::ShQuote(path);
    std::error_code ignored;
    fs::remove(t.Path("Menu/record"), ignored);
    shell::RunEnd end = runToEnd(text, t.Dir(), "");
    EXPECT_FALSE(end.Bad()) << c.name << ": " << shell::EndLine(text, end);
    EXPECT_EQ(readFile(t.Path("Menu/record")), path + "|0") << c.name;
  }
}

TEST(RunCommand, ShReadsAsWordOnlyForPlainTextThatGivesTheWordBack) {
  struct Case {
    const char* text;
    const char* word;
    bool reads;
  };
  const std::vector<Case> cases{
      {"Menu/a\\ b.sh", "Menu/a b.sh", true},
      {"Menu/a b.sh", "Menu/a b.sh", false},  // two words
      {"Menu/a\\\nb.sh", "Menu/a\nb.sh", false},
      {"Menu/x$y.sh", "Menu/x$y.sh", false},  // an expansion
      {"a=b", "a=b", false},                  // an assignment, not a command
      {"Menu/x.sh\\", "Menu/x.sh\\", false},
      {"", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::ShReadsAsWord(c.text, c.word), c.reads) << c.text;
  EXPECT_EQ(shell::ShQuote("it's"), "'it'\\''s'");
}

}  // namespace
