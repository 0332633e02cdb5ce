#pragma once
// One run of the real launcher for an end-to-end test: its own X server, a runtime tree (the
// repository's skin, a Menu the test may fill, stand-in mixers on PATH), its own system bus,
// and the launcher started there with its window found and its first picture shown.
//
//   e2e::LauncherRun run;                              // defaults: empty Menu, no wicd
//   e2e::Key(run.X(), run.Win(), "q");
//   EXPECT_EQ(run.App().WaitExitCode(), 0);
//
//   e2e::LauncherRun::Options o;
//   o.prepare = [](const e2e::RuntimeTree& t) { t.Write("Menu/Hello.sh", "#!/bin/sh\n", true); };
//   o.env["MIXER_OUTPUT"] = REPO_ROOT "/tests/fixtures/mixer/amixer_muted_5.txt";
//   o.wicd = pocketron::test::Answers{...};          // start the stand-in wicd daemon too
//   e2e::LauncherRun run(o);
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "e2e/harness.h"
#include "support/private_bus.h"

#ifndef LAUNCHER_BIN
#error "LAUNCHER_BIN must name the launcher program"
#endif

namespace e2e {

class LauncherRun {
 public:
  struct Options {
    // Fills the runtime tree before the launcher starts (menu entries, a different skin…).
    std::function<void(const RuntimeTree&)> prepare;
    // Applied last to the launcher's environment.
    EnvChanges env;
    // Starts the stand-in wicd daemon with these answers on the private bus.
    std::optional<pocketron::test::Answers> wicd;
    // Waits for the window and the line that ends the shell's start-up.
    bool waitShown = true;
    // The program and its arguments; the launcher when empty.
    std::vector<std::string> command;
    // A held key repeats (see Xvfb).
    bool keyRepeat = false;
  };

  // The line the launcher writes once its first picture is on the screen (the main screen's
  // dump, the last step of the shell's start-up).
  static constexpr const char* kShownLine = "MainScreen ";

  LauncherRun() : LauncherRun(Options{}) {}
  explicit LauncherRun(const Options& o) {
    x_ = std::make_unique<Xvfb>(320, 240, o.keyRepeat);
    tree_ = std::make_unique<RuntimeTree>();
    if (o.prepare) o.prepare(*tree_);
    bus_ = std::make_unique<pocketron::test::PrivateBus>();
    if (o.wicd) wicd_ = std::make_unique<pocketron::test::WicdStandin>(bus_->Address(), *o.wicd);
    EnvChanges env = o.env;
    if (env.count("DBUS_SYSTEM_BUS_ADDRESS") == 0) env["DBUS_SYSTEM_BUS_ADDRESS"] = bus_->Address();
    std::vector<std::string> command = o.command;
    if (command.empty()) command = {LAUNCHER_BIN};
    app_ = std::make_unique<Process>(command, tree_->Dir(), tree_->Environment(*x_, env));
    if (o.waitShown) {
      win_ = FindWindow(*x_, WindowTitle(command.front()), kTimeout, app_.get());
      shown_ = app_->WaitForLine(Contains(kShownLine)).has_value();
    }
  }
  LauncherRun(const LauncherRun&) = delete;
  LauncherRun& operator=(const LauncherRun&) = delete;
  ~LauncherRun() {
    // The launcher goes first, while its X server and bus still exist.
    app_.reset();
    wicd_.reset();
    bus_.reset();
    x_.reset();
  }

  // True when the window was found and the first picture was shown.
  bool Ready() const { return win_ != 0 && shown_; }

  Xvfb& X() { return *x_; }
  RuntimeTree& Tree() { return *tree_; }
  pocketron::test::PrivateBus& Bus() { return *bus_; }
  pocketron::test::WicdStandin* Wicd() { return wicd_.get(); }
  Process& App() { return *app_; }
  Window Win() const { return win_; }

  Picture Shot() { return Screenshot(*x_, win_); }

  // The program's lines up to its first picture's (kShownLine) and no further, so that a
  // comparison of two starts does not depend on what came after; all of them when that line
  // is missing.
  std::vector<std::string> LinesToShown() const {
    std::vector<std::string> lines = app_->Lines();
    auto shown = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind(kShownLine, 0) == 0; });
    if (shown != lines.end()) lines.erase(shown + 1, lines.end());
    return lines;
  }

 private:
  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<RuntimeTree> tree_;
  std::unique_ptr<pocketron::test::PrivateBus> bus_;
  std::unique_ptr<pocketron::test::WicdStandin> wicd_;
  std::unique_ptr<Process> app_;
  Window win_ = 0;
  bool shown_ = false;
};

}  // namespace e2e
