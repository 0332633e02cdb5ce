#pragma once
// A real PulseAudio server with one null sink, for the tests of the volume and its keys: its
// own HOME and runtime folder below a folder the test gives, reached by pactl and by amixer
// (through the pulse ALSA plugin) with PULSE_SERVER=unix:<folder>/native.
//
//   pocketron::test::PulseServer pulse(dir);
//   if (!pulse.Missing().empty()) GTEST_SKIP() << pulse.Missing() << " is not installed";
//   pulse.Env()   // PULSE_SERVER, HOME and XDG_RUNTIME_DIR for a client
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace pocketron::test {

class PulseServer {
 public:
  static constexpr const char* kSink = "pocketron_test";

  explicit PulseServer(const std::filesystem::path& dir) : dir_(dir) {
    for (const char* program : {"pulseaudio", "pactl", "amixer"}) {
      if (!onPath(program)) {
        missing_ = program;
        return;
      }
    }
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "run");
    ::chmod(dir_.c_str(), 0700);
    ::chmod((dir_ / "run").c_str(), 0700);
    std::vector<std::string> argv = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        std::string("--load=module-null-sink sink_name=") + kSink,
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()};
    server_.emplace(std::move(argv), Options().Env(Env()).Fds({{1, Null()}, {2, Null()}}));
    // Ready when a client gets an answer; the server needs some tens of milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Run({"pactl", "info"}) != 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        missing_ = "a pulseaudio that answers";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // The program that is not installed, or "" when the server answers.
  const std::string& Missing() const { return missing_; }
  std::string Socket() const { return (dir_ / "native").string(); }
  // What a client needs in its environment (libpulse writes below HOME).
  EnvChanges Env() const {
    return {{"PULSE_SERVER", "unix:" + Socket()},
            {"HOME", (dir_ / "home").string()},
            {"XDG_RUNTIME_DIR", (dir_ / "run").string()}};
  }
  // Runs a client command quietly with Env(); its exit status (-1 when it did not exit).
  int Run(std::vector<std::string> argv) const {
    return pocketron::test::Run(std::move(argv),
                                Options().Env(Env()).Fds({{1, Null()}, {2, Null()}}))
        .status;
  }
  // The sink's volume as pactl prints it first ("42%"), or "" when it cannot be read.
  std::string Volume() const {
    Result r = pocketron::test::Run({"pactl", "get-sink-volume", kSink}, Options().Env(Env()));
    const size_t percent = r.out.find('%');
    if (r.status != 0 || percent == std::string::npos) return "";
    size_t start = percent;
    while (start > 0 && r.out[start - 1] >= '0' && r.out[start - 1] <= '9') --start;
    return r.out.substr(start, percent + 1 - start);
  }

 private:
  static bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
      if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
  }

  std::filesystem::path dir_;
  std::string missing_;
  std::optional<Child> server_;
};

}  // namespace pocketron::test
