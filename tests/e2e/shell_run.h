#pragma once
// pocketron-shell for an end-to-end test: the launcher's test run (its own X server, runtime
// tree, private bus) with the shell program started instead, its state and logs below the
// runtime tree; and the headless preview run to its end.
//
//   e2e::ShellRun run;                                  // same defaults as LauncherRun
//   e2e::Key(run.X(), run.Win(), "Right");
//   e2e::Preview p = e2e::RunPreview(tree, {"--keys", "Right"});   // p.Picture(1)
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"

#ifndef SHELL_BIN
#error "SHELL_BIN must name the shell program"
#endif

namespace e2e {

// The shell's state folder in a runtime tree: the tree is HOME, and XDG_STATE_HOME is unset,
// so the default ~/.local/state applies.
inline std::string StateDir(const RuntimeTree& t) {
  return t.Path(".local/state/pocketron");
}

class ShellRun : public LauncherRun {
 public:
  // With the screens' diagnostic lines, which the harness waits on (the shell is quiet by
  // default).
  static Options ForShell(Options o, std::vector<std::string> args = {}) {
    o.command = {SHELL_BIN, "--trace"};
    o.command.insert(o.command.end(), args.begin(), args.end());
    return o;
  }
  ShellRun() : ShellRun(Options{}) {}
  explicit ShellRun(const Options& o, std::vector<std::string> args = {})
      : LauncherRun(withState(ForShell(o, std::move(args)))) {}

 private:
  static Options withState(Options o) {
    if (o.env.count("XDG_STATE_HOME") == 0) o.env["XDG_STATE_HOME"] = std::nullopt;
    return o;
  }
};

// The preview run to its end in a runtime tree: exit status, output, and its pictures.
struct Preview {
  int status = -1;
  std::string out, err;
  std::string dir;
  e2e::Picture Picture(int step, int frame = 0) const {
    char name[32];
    if (frame == 0)
      std::snprintf(name, sizeof name, "/%03d.png", step);
    else
      std::snprintf(name, sizeof name, "/%03d-%02d.png", step, frame);
    std::ifstream in(dir + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes);
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
};

// Runs "pocketron-shell --out <tree>/<out> [--trace] args..." in the tree, with no display,
// bus or mixer in its environment.
inline Preview RunPreview(const RuntimeTree& tree, std::vector<std::string> args,
                          const std::string& out = "preview", bool trace = true,
                          const std::string& program = SHELL_BIN) {
  Preview p;
  p.dir = tree.Path(out);
  std::vector<std::string> argv{program, "--out", p.dir};
  if (trace) argv.push_back("--trace");
  argv.insert(argv.end(), args.begin(), args.end());
  Process app(argv, tree.Dir(),
              {{"DISPLAY", std::nullopt},
               {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent"},
               {"PATH", "/nonexistent"},
               {"XDG_STATE_HOME", std::nullopt},
               {"HOME", tree.Dir()}});
  p.status = app.WaitExitCode().value_or(-1);
  app.WaitOutputClosed();
  p.out = app.Stdout();
  p.err = app.Stderr();
  return p;
}

}  // namespace e2e
