#pragma once
// Test helpers: a private dbus-daemon and the stand-in wicd daemon on it, both direct children
// of the test process, stopped by process id (and waited for) when the helper goes away.
//
//   pocketron::test::PrivateBus bus;                 // dbus-daemon on DIR/bus
//   pocketron::test::ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
//   pocketron::test::WicdStandin wicd(bus.Address(), WicdConnected(-67));  // on a network
//   auto off = WicdConnected(); off["GetWirelessIP"] = Reply("s", Text(""));
//   wicd.SetAnswers(off);                                    // off it (replaces all answers)
//   ... wicd.Calls() == {"org.wicd.daemon.wireless.GetWirelessIP(\"\")", ...}
//
// Answers are entries of tests/fixtures/wicd_standin.py's answers file (see its top), built
// with Reply, Replies, EmptyReply, ErrorReply, or written as JSON; WicdConnected() is a
// daemon on a network.
//
// Death tests: a "threadsafe" death-test child runs its test again from the start; a helper
// made there joins the parent's bus or stand-in (found through POCKETRON_TEST_BUS_ADDRESS and
// POCKETRON_TEST_WICD_DIR, which a live helper sets) instead of starting another one, because
// the child's fatal stop would leave its own daemons behind. The child's calls then appear in
// the parent's log. Every daemon also gets SIGTERM if the thread that started it ends without
// stopping it (a crashed test), so make helpers on the test's own thread.
//
// Programs without GoogleTest (the benchmarks) define E2E_HARNESS_NO_GTEST, as for
// e2e/harness.h; there no death test runs, so nothing is inherited.
#ifndef E2E_HARNESS_NO_GTEST
#include <gtest/gtest.h>
#endif
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/scoped_env.h"

#ifndef REPO_ROOT
#error "REPO_ROOT must name the source tree"
#endif

namespace pocketron::test {

namespace detail {

inline std::string MakeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp: " + std::string(strerror(errno)));
  return pattern;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces a file in one step, so a reader never sees half of it.
inline void ReplaceFile(const std::string& path, const std::string& text) {
  WriteFile(path + ".new", text);
  if (rename((path + ".new").c_str(), path.c_str()) != 0)
    throw std::runtime_error("rename " + path + ": " + strerror(errno));
}

// A child whose standard output we read; stderr goes to errPath ("" keeps ours).
inline std::unique_ptr<Child> StartChild(std::vector<std::string> argv,
                                         const std::string& errPath) {
  Options options = Options().Fds({{1, Pipe()}});
  if (!errPath.empty()) options.fds[2] = File(errPath);
  return std::make_unique<Child>(std::move(argv), options);
}

// True in the child of a "threadsafe" death test, which runs its test again from the start.
// (The style flag itself is not passed on to the child, so look at the child's own flag.)
inline bool InheritedFromParent(const char* variable) {
#ifdef E2E_HARNESS_NO_GTEST
  (void)variable;
  return false;
#else
  return !GTEST_FLAG_GET(internal_run_death_test).empty() && getenv(variable) != nullptr;
#endif
}

}  // namespace detail

// A dbus-daemon of our own on DIR/bus: EXTERNAL authentication, a policy that allows
// everything, no service directories (nothing is started on demand).
class PrivateBus {
 public:
  PrivateBus() {
    if (detail::InheritedFromParent("POCKETRON_TEST_BUS_ADDRESS")) {
      address_ = getenv("POCKETRON_TEST_BUS_ADDRESS");
      return;
    }
    dir_ = detail::MakeTempDir("pocketron-bus");
    detail::WriteFile(dir_ + "/bus.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=)" + dir_ + R"(/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)");
    daemon_ = detail::StartChild({"/usr/bin/dbus-daemon", "--config-file=" + dir_ + "/bus.conf",
                                  "--print-address=1", "--nofork"},
                                 dir_ + "/dbus-daemon.log");
    try {
      address_ = daemon_->ReadLine(1, std::chrono::seconds(10));
    } catch (const std::exception& e) {
      std::string log = detail::ReadFile(dir_ + "/dbus-daemon.log");
      daemon_.reset();
      std::filesystem::remove_all(dir_);
      throw std::runtime_error(std::string("dbus-daemon: ") + e.what() + ": " + log);
    }
    env_ = std::make_unique<ScopedEnv>("POCKETRON_TEST_BUS_ADDRESS", address_);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  ~PrivateBus() {
    Stop();
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  // The address to connect to, e.g. for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& Address() const { return address_; }
  // The daemon's process id (-1 when it runs in the parent of a death-test child, or stopped).
  pid_t Pid() const { return daemon_ && !daemon_->Poll() ? daemon_->Pid() : -1; }
  // Ends the bus now (every connection to it ends too).
  void Stop() {
    if (env_) env_->Restore();
    if (daemon_) daemon_->Stop();
  }

 private:
  std::string dir_;
  std::string address_;
  std::unique_ptr<Child> daemon_;
  std::unique_ptr<ScopedEnv> env_;
};

// Answer entries for WicdStandin: member name -> JSON entry of the answers file.
using Answers = std::map<std::string, std::string>;

// One value of a D-Bus type ("b", "i", "x", "s", …) given as JSON: Reply("i", "-55"),
// Reply("s", "\"10.0.0.2\""), Reply("b", "true"). Text values may use Text(): Reply("s",
// Text("x")).
inline std::string Reply(const std::string& type, const std::string& json) {
  return R"({"type": ")" + type + R"(", "value": )" + json + "}";
}
// A JSON string literal for a text.
inline std::string Text(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
// Several values, each a Reply(...).
inline std::string Replies(const std::vector<std::string>& values) {
  std::string out = R"({"values": [)";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i];
  return out + "]}";
}
// A reply with an empty body.
inline std::string EmptyReply() {
  return R"({"values": []})";
}
// An error reply with this D-Bus error name.
inline std::string ErrorReply(const std::string& name) {
  return R"({"error": ")" + name + R"(", "message": "refused by the test"})";
}

// The iwconfig text that WicdConnected's daemon reports.
inline const std::string kWicdIwconfig = "wlan0     IEEE 802.11  ESSID:\"home\"";

// Answers of a daemon on a network: not connecting, iwconfig kWicdIwconfig, IP 192.168.1.20,
// network "home", the given display type (non-zero: dBm) and strength (both strength
// questions answer it), all integers 32-bit; change single entries for other states.
inline Answers WicdConnected(int64_t strength = -55, int64_t displayType = 1) {
  return {
      {"CheckIfWirelessConnecting", Reply("b", "false")},
      {"NeedsExternalCalls", Reply("b", "false")},
      {"GetIwconfig", Reply("s", Text(kWicdIwconfig))},
      {"GetWirelessIP", Reply("s", Text("192.168.1.20"))},
      {"GetCurrentNetwork", Reply("s", Text("home"))},
      {"GetSignalDisplayType", Reply("i", std::to_string(displayType))},
      {"GetCurrentDBMStrength", Reply("i", std::to_string(strength))},
      {"GetCurrentSignalStrength", Reply("i", std::to_string(strength))},
      {"FormatSignalForPrinting", Reply("s", Text(std::to_string(strength)))},
  };
}

// The stand-in wicd daemon (tests/fixtures/wicd_standin.py) on a bus, owning "org.wicd.daemon"
// by the time the constructor returns. Its answers file and call log live in a temporary
// directory; a member without an answer gets an error reply.
class WicdStandin {
 public:
  explicit WicdStandin(const std::string& address, const Answers& answers = {}) {
    if (detail::InheritedFromParent("POCKETRON_TEST_WICD_DIR")) {
      adoptedDir_ = getenv("POCKETRON_TEST_WICD_DIR");
      SetAnswers(answers);
      return;
    }
    dir_ = detail::MakeTempDir("pocketron-wicd");
    SetAnswers(answers);
    detail::WriteFile(LogPath(), "");
    service_ = detail::StartChild(
        {"/usr/bin/python3", REPO_ROOT "/tests/fixtures/wicd_standin.py", "--address", address,
         "--answers", Dir() + "/answers.json", "--log", LogPath()},
        "");
    try {
      std::string line = service_->ReadLine(1, std::chrono::seconds(20));
      if (line != "ready org.wicd.daemon") throw std::runtime_error("unexpected line: " + line);
    } catch (...) {
      service_.reset();
      std::filesystem::remove_all(dir_);
      throw;
    }
    env_ = std::make_unique<ScopedEnv>("POCKETRON_TEST_WICD_DIR", dir_);
  }
  WicdStandin(const WicdStandin&) = delete;
  WicdStandin& operator=(const WicdStandin&) = delete;
  ~WicdStandin() {
    Stop();
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  // Replaces all answers; later calls see the new ones.
  void SetAnswers(const Answers& answers) {
    std::string json = "{";
    for (const auto& [member, entry] : answers)
      json += (json.size() > 1 ? ",\n " : "\n ") + Text(member) + ": " + entry;
    detail::ReplaceFile(Dir() + "/answers.json", json + "\n}\n");
  }

  // Every call received so far, one line each: interface.member(JSON arguments).
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(detail::ReadFile(LogPath()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ClearCalls() { detail::WriteFile(LogPath(), ""); }

  pid_t Pid() const { return service_ && !service_->Poll() ? service_->Pid() : -1; }
  // Ends the service now (the name "org.wicd.daemon" is then unowned).
  void Stop() {
    if (env_) env_->Restore();
    if (service_) service_->Stop();
  }

 private:
  const std::string& Dir() const { return dir_.empty() ? adoptedDir_ : dir_; }
  std::string LogPath() const { return Dir() + "/calls.log"; }

  std::string dir_;
  std::string adoptedDir_;
  std::unique_ptr<Child> service_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace pocketron::test
