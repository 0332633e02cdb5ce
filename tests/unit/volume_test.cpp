// The system volume query: stand-in mixer commands on PATH printing recorded mixer output, and
// a real PulseAudio server with a null sink reached by both pactl and amixer.
#include "sysres/UI/volume.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "bars_support.h"
#include "support/process.h"

namespace {

using sysres::UI::Mixer;
namespace fs = std::filesystem;

using barstest::kStandIns;
using barstest::ScopedEnv;
using barstest::TempDir;

// A file that cannot be opened yields an empty string, so a record that was never written shows up
// as a mismatch in the caller's comparison.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string standInPath() {
  return kStandIns + ":" + std::getenv("PATH");
}

// One recorded output and what the query must make of it. The mixer selects both the command that
// runs and the parsing rules, so a fixture can deliberately be paired with the other tool.
struct OutputCase {
  const char* name;
  Mixer mixer;
  const char* fixture;
  int64_t volume;     // expected when error is empty
  const char* error;  // expected error text, or "" for a volume
};

// A failing case is named, not dumped as bytes.
void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class StandInOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(StandInOutput, ReadsTheFirstQualifyingPercentage) {
  const OutputCase& c = GetParam();
  ScopedEnv path("PATH", standInPath());
  ScopedEnv output("MIXER_OUTPUT", kStandIns + "/" + c.fixture);
  sysres::UI::VolumeReply reply = sysres::UI::QueryVolume(c.mixer);
  EXPECT_EQ(reply.Error(), c.error);
  if (std::string(c.error).empty()) {
    EXPECT_EQ(reply.Value, c.volume);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StandInOutput,
    ::testing::Values(
        OutputCase{"PactlNullSink", Mixer::Pactl, "pactl_null_sink.txt", 42, ""},
        // Only the first sink counts; its "Volume:" line comes before the second sink's.
        OutputCase{"PactlTwoSinksMuted5", Mixer::Pactl, "pactl_two_sinks.txt", 5, ""},
        // "Base Volume:" does not begin with "Volume:", even when it comes first.
        OutputCase{"Pactl150AfterBaseVolume", Mixer::Pactl, "pactl_150.txt", 150, ""},
        OutputCase{"PactlMono100", Mixer::Pactl, "pactl_mono_100.txt", 100, ""},
        OutputCase{"PactlNoVolumeLine", Mixer::Pactl, "pactl_no_volume.txt", 0, "no volume found"},
        // pactl's lines are not amixer's and the other way round.
        OutputCase{"PactlOutputReadAsAmixer", Mixer::Amixer, "pactl_null_sink.txt", 0,
                   "no volume found"},
        OutputCase{"AmixerOutputReadAsPactl", Mixer::Pactl, "amixer_null_sink.txt", 0,
                   "no volume found"},
        // "Playback channels" and "Limits: Playback" lines hold no "%" and are passed over.
        OutputCase{"AmixerNullSink", Mixer::Amixer, "amixer_null_sink.txt", 42, ""},
        OutputCase{"AmixerMuted5", Mixer::Amixer, "amixer_muted_5.txt", 5, ""},
        OutputCase{"Amixer150", Mixer::Amixer, "amixer_150.txt", 150, ""},
        OutputCase{"AmixerCaptureLineFirst", Mixer::Amixer, "amixer_capture_first.txt", 30, ""},
        OutputCase{"AmixerMonoWithDecibels", Mixer::Amixer, "amixer_mono_db.txt", 62, ""},
        OutputCase{"AmixerNoPlaybackLine", Mixer::Amixer, "amixer_no_playback.txt", 0,
                   "no volume found"},
        OutputCase{"EmptyOutput", Mixer::Amixer, "amixer_empty.txt", 0, "no volume found"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST(VolumeQuery, RunsTheCommandDirectlyWithTheCLocale) {
  TempDir dir;
  fs::path record = dir.path() / "record";
  ScopedEnv path("PATH", standInPath());
  ScopedEnv rec("MIXER_RECORD", record.string());
  ScopedEnv output("MIXER_OUTPUT", kStandIns + "/amixer_null_sink.txt");
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  ScopedEnv mark("MIXER_MARK", "kept $HOME; `x`");

  EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Amixer).Value, 42);
  EXPECT_EQ(readFile(record), "amixer get Master\nLANG=C\nLC_ALL=C\nMIXER_MARK=kept $HOME; `x`\n");

  ScopedEnv pactlOut("MIXER_OUTPUT", kStandIns + "/pactl_null_sink.txt");
  EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Pactl).Value, 42);
  EXPECT_EQ(readFile(record), "pactl list sinks\nLANG=C\nLC_ALL=C\nMIXER_MARK=kept $HOME; `x`\n");
}

TEST(VolumeQuery, ReportsACommandThatFails) {
  ScopedEnv path("PATH", standInPath());
  ScopedEnv output("MIXER_OUTPUT", kStandIns + "/pactl_null_sink.txt");
  {
    // Output that would parse does not count when the command exits non-zero.
    ScopedEnv status("MIXER_STATUS", "1");
    EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Pactl).Error(),
              "failed to execute \"pactl list sinks\" (exit status 1)");
  }
  {
    ScopedEnv kill("MIXER_KILL", "1");
    EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Amixer).Error(),
              "failed to execute \"amixer get Master\" (signal: Killed)");
  }
}

// True once the process is gone or only a zombie waiting for its new parent.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return text.empty() || (close != std::string::npos && text.compare(close + 2, 1, "Z") == 0);
}

TEST(VolumeQuery, ACommandThatNeverEndsFailsAtTheDeadlineWithEverythingItStarted) {
  TempDir dir;
  const fs::path childPid = dir.path() / "child";
  ScopedEnv path("PATH", standInPath());
  ScopedEnv hang("MIXER_HANG", childPid.string());
  struct Case {
    Mixer mixer;
    const char* output;  // printed before it hangs ("" for nothing)
    const char* command;
  };
  // Silent, and after a volume line that would parse: neither ever ends its output.
  for (const Case& c : {Case{Mixer::Pactl, "", "pactl list sinks"},
                        Case{Mixer::Amixer, "amixer_null_sink.txt", "amixer get Master"}}) {
    SCOPED_TRACE(c.command);
    fs::remove(childPid);
    ScopedEnv output("MIXER_OUTPUT",
                     *c.output ? kStandIns + "/" + c.output : std::string("/dev/null"));
    EXPECT_EQ(sysres::UI::QueryVolume(c.mixer).Error(),
              std::string("failed to execute \"") + c.command + "\" (timed out after 2 s)");
    // The command's own child, which held the output open, was ended with it.
    const pid_t child = std::stoi(readFile(childPid));
    for (int i = 0; i < 1000 && !ended(child); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(child)) << "process " << child << " still runs";
  }
}

TEST(VolumeQuery, OutputBeyondTheBoundFails) {
  ScopedEnv path("PATH", standInPath());
  ScopedEnv output("MIXER_OUTPUT", "/dev/zero");
  EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Pactl).Error(),
            "failed to execute \"pactl list sinks\" (output too large (more than 1 MiB))");
}

TEST(VolumeQuery, ReportsACommandThatCannotRun) {
  TempDir empty;
  ScopedEnv path("PATH", empty.path().string());
  EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Amixer).Error(),
            "failed to execute \"amixer get Master\" (exec \"amixer\": No such file or "
            "directory)");
}

TEST(VolumeQuery, ChoosesPactlOnlyWhenAnExecutablePactlIsOnThePath) {
  TempDir dir;
  fs::create_directories(dir.path() / "withdir" / "pactl");
  fs::create_directories(dir.path() / "plainfile");
  std::ofstream(dir.path() / "plainfile" / "pactl") << "#!/bin/sh\n";
  ::chmod((dir.path() / "plainfile" / "pactl").c_str(), 0644);

  struct Case {
    std::string path;
    Mixer mixer;
  } cases[] = {
      {kStandIns, Mixer::Pactl},
      {(dir.path() / "withdir").string() + ":" + kStandIns, Mixer::Pactl},
      {dir.path().string(), Mixer::Amixer},
      {(dir.path() / "withdir").string(), Mixer::Amixer},
      {(dir.path() / "plainfile").string(), Mixer::Amixer},
      {"", Mixer::Amixer},
  };
  for (const Case& c : cases) {
    ScopedEnv path("PATH", c.path);
    EXPECT_EQ(sysres::UI::DetectMixer(), c.mixer) << "PATH=" << c.path;
  }
}

TEST(VolumeQuery, ChoosesTheMixerOnceForTheProgram) {
  ScopedEnv output("MIXER_OUTPUT", kStandIns + "/pactl_150.txt");
  {
    ScopedEnv path("PATH", standInPath());
    ASSERT_EQ(sysres::UI::ProgramMixer(), Mixer::Pactl);
  }
  TempDir empty;
  ScopedEnv path("PATH", empty.path().string() + ":" + standInPath());
  std::ofstream(empty.path() / "amixer") << "#!/bin/sh\nexit 3\n";
  ::chmod((empty.path() / "amixer").c_str(), 0755);
  // pactl is still the choice although the path now finds another amixer first.
  EXPECT_EQ(sysres::UI::ProgramMixer(), Mixer::Pactl);
  sysres::UI::VolumeReply reply = sysres::UI::GetVolume();
  EXPECT_EQ(reply.Error(), "");
  EXPECT_EQ(reply.Value, 150);
}

// The answer of the command begun meanwhile serves the next question; the one after asks again.
TEST(VolumeQuery, APrefetchedAnswerServesTheNextQuestionOnly) {
  TempDir dir;
  const fs::path runs = dir.path() / "runs";
  std::ofstream(dir.path() / "pactl") << "#!/bin/sh\necho run >>" << runs.string()
                                      << "\nprintf '\\tVolume: front-left: 1 / %d%% / 0 dB\\n' "
                                         "$(wc -l <"
                                      << runs.string() << ")\n";
  ::chmod((dir.path() / "pactl").c_str(), 0755);
  ScopedEnv path("PATH", dir.path().string() + ":" + std::getenv("PATH"));
  ASSERT_EQ(sysres::UI::ProgramMixer(), Mixer::Pactl);
  sysres::UI::PrefetchVolume();
  sysres::UI::VolumeReply first = sysres::UI::GetVolume();
  EXPECT_EQ(first.Error(), "");
  EXPECT_EQ(first.Value, 1);
  EXPECT_EQ(readFile(runs), "run\n");
  EXPECT_EQ(sysres::UI::GetVolume().Value, 2);
}

// ---------------------------------------------------------------------------------------------
// A real PulseAudio server with a null sink.

bool onPath(const std::string& program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    // Empty entries are skipped, so "/a::/b" checks only /a and /b.
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace pt = pocketron::test;

// Output nowhere, for the commands and the server below.
const pt::Options kQuiet = pt::Options().Fds({{1, pt::Null()}, {2, pt::Null()}});

// Runs a command quietly and returns its exit status (-1 when it did not exit).
int runQuietly(std::vector<std::string> argv) {
  return pt::Run(std::move(argv), kQuiet).status;
}

class PulseServer : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"pulseaudio", "pactl", "amixer"}) {
      if (!onPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    ::chmod(dir_.path().c_str(), 0700);
    fs::create_directories(dir_.path() / "home");
    fs::create_directories(dir_.path() / "run");
    ::chmod((dir_.path() / "run").c_str(), 0700);
    home_.emplace("HOME", (dir_.path() / "home").string());
    runtime_.emplace("XDG_RUNTIME_DIR", (dir_.path() / "run").string());
    std::string socket = (dir_.path() / "native").string();

    std::vector<std::string> argv = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--load=module-null-sink sink_name=pocketron_test",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    server_.emplace(std::move(argv), kQuiet);

    server_env_.emplace("PULSE_SERVER", "unix:" + socket);
    // Ready when a client gets an answer; the server needs some tens of milliseconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runQuietly({"pactl", "info"}) != 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "pulseaudio did not come up";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void TearDown() override { server_.reset(); }

  TempDir dir_;
  std::optional<pt::Child> server_;
  std::optional<ScopedEnv> home_, runtime_, server_env_;
};

TEST_F(PulseServer, PactlAndAmixerReadTheSinkVolume) {
  for (const char* level : {"37%", "5%", "150%"}) {
    ASSERT_EQ(runQuietly({"pactl", "set-sink-volume", "pocketron_test", level}), 0);
    int64_t expected = std::stoll(level);
    sysres::UI::VolumeReply viaPactl = sysres::UI::QueryVolume(Mixer::Pactl);
    EXPECT_EQ(viaPactl.Error(), "");
    EXPECT_EQ(viaPactl.Value, expected) << "pactl at " << level;
    sysres::UI::VolumeReply viaAmixer = sysres::UI::QueryVolume(Mixer::Amixer);
    EXPECT_EQ(viaAmixer.Error(), "");
    EXPECT_EQ(viaAmixer.Value, expected) << "amixer at " << level;
  }
  // Muting leaves the level readable.
  ASSERT_EQ(runQuietly({"pactl", "set-sink-mute", "pocketron_test", "1"}), 0);
  EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Amixer).Value, 150);
}

}  // namespace

namespace {

// Vol- and Vol+ through each mixer command: from the level the sink is at, one step of delta
// reaches the level the title bar then reads, 0 and 100 bound it, and a level the sink was set
// above 100 is only lowered (amixer sets at most 100 %, so through it the step down from 150 %
// ends at 100 %).
TEST_F(PulseServer, StepVolumeSetsTheSinkLevel) {
  struct Case {
    const char* from;
    int64_t delta;
    int64_t want;
    int64_t wantAmixer;
  };
  const Case cases[] = {
      {"42%", 5, 47, 47}, {"42%", -5, 37, 37}, {"98%", 5, 100, 100},  {"100%", 5, 100, 100},
      {"3%", -5, 0, 0},   {"0%", -5, 0, 0},    {"150%", 5, 150, 150}, {"150%", -5, 145, 100},
  };
  for (Mixer mixer : {Mixer::Pactl, Mixer::Amixer}) {
    const char* name = mixer == Mixer::Pactl ? "pactl" : "amixer";
    for (const Case& c : cases) {
      const int64_t want = mixer == Mixer::Pactl ? c.want : c.wantAmixer;
      ASSERT_EQ(runQuietly({"pactl", "set-sink-volume", "pocketron_test", c.from}), 0);
      sysres::UI::VolumeReply stepped = sysres::UI::StepVolume(mixer, c.delta);
      EXPECT_EQ(stepped.Error(), "") << name << " from " << c.from;
      EXPECT_EQ(stepped.Value, want) << name << " from " << c.from << " by " << c.delta;
      // The server holds the new level: another client reads it.
      EXPECT_EQ(sysres::UI::QueryVolume(Mixer::Pactl).Value, want)
          << name << " from " << c.from << " by " << c.delta;
    }
  }
}

// A mixer that cannot be reached makes a step fail with the query's error, and one that
// answers the query but refuses the change with the setting command's.
TEST(StepVolume, FailuresNameTheCommand) {
  TempDir dir;
  ScopedEnv path("PATH", dir.path().string());
  sysres::UI::VolumeReply r = sysres::UI::StepVolume(Mixer::Pactl, 5);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Error().find("\"pactl list sinks\""), std::string::npos) << r.Error();

  const fs::path pactl = dir.path() / "pactl";
  std::ofstream(pactl) << "#!/bin/sh\ncase $1 in list) /bin/cat '" << kStandIns
                       << "/pactl_null_sink.txt' ;; *) exit 3 ;; esac\n";
  fs::permissions(pactl, fs::perms::owner_all);
  r = sysres::UI::StepVolume(Mixer::Pactl, 5);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Error(),
            "failed to execute \"pactl set-sink-volume @DEFAULT_SINK@ 47%\" (exit status 3)");
}

}  // namespace
