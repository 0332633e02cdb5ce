// pocketron-shell: the launcher a handheld owner uses. The same start-up and first picture as
// launcher, then the keys drive the menu, chosen scripts run, and the bars stay live. With
// --out it runs headless and writes what the screen would show after each key of --keys.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/places.h"
#include "shell/keeper.h"
#include "shell/live.h"
#include "shell/options.h"
#include "shell/preview.h"
#include "shell/problem_log.h"
#include "sysres/DBUS/daemons.h"
#include "sysres/UI/ui.h"
#include "sysres/platform/files.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/vexilo.h"

int main(int argc, char** argv) {
  // The keeper of a run that the live shell started: nothing of the shell is set up.
  if (argc >= 2 && std::strcmp(argv[1], shell::kKeepRunArg) == 0) {
    std::_Exit(shell::KeepRun(argc, argv));
  }
  // What the readers cannot use is reported, not a stop: every reader is given this sink.
  static shell::ProblemLog problems;
  setenv("SDL_VIDEO_CENTERED", "1", 1);
  vexilo::Startup();
  vexilo::datadir::SeekSourceTree();
  shell::ParsedOptions parsed = shell::ParseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "pocketron-shell: %s\n%s", parsed.error.c_str(), shell::Usage().c_str());
    return 2;
  }
  shell::Options& options = parsed.options;
  // The screens report each drawing step on standard output: hundreds of lines a key press,
  // which on the device would fill its journal. They are shown only when asked for.
  vexilo::log::SetDiagnostics(options.trace);
  if (options.help) {
    std::fputs(shell::Usage().c_str(), stdout);
    return 0;
  }
  if (options.where) {
    std::fputs(programs::WhereText().c_str(), stdout);
    const std::string network = sysres::DBUS::NetworkLine(
        sysres::DBUS::DaemonFromOption(parsed.options.network), std::chrono::milliseconds(1000));
    std::fputs(network.c_str(), stdout);
    return 0;
  }
  if (options.preview) {
    // Before anything else: a folder that cannot be made ends the preview before any drawing.
    if (std::string problem = shell::PreparePreviewFolder(options.out); !problem.empty()) {
      std::fprintf(stderr, "pocketron-shell: %s\n", problem.c_str());
      return 2;
    }
    if (!options.state.empty() && !sysres::platform::IsDirectory(options.state)) {
      std::fprintf(stderr, "pocketron-shell: --state: no state folder %s\n", options.state.c_str());
      return 2;
    }
    shell::ChoosePreviewDrivers();
  }
  if (!options.skin.empty()) {
    if (!sysres::platform::IsDirectory(vexilo::datadir::Find("skin/" + options.skin))) {
      std::fprintf(stderr, "pocketron-shell: --skin: no skin folder skin/%s\n",
                   options.skin.c_str());
      return 2;
    }
    sysres::UseSkin(options.skin);
  }
  // Without a menu the screen would stay empty: the message box says what was looked for where.
  if (!sysres::platform::IsDirectory(vexilo::datadir::Find("Menu"))) {
    options.notice = vexilo::datadir::NotFoundText("Menu");
    std::fprintf(stderr, "pocketron-shell: %s\n", options.notice.c_str());
  }
  // The font files are opened while SDL starts.
  sysres::UI::Startup(problems, sysres::UI::FontOpening::Meanwhile);
  int code = 0;
  vexilo::mainthread::MainThreadRun([&] {
    code =
        options.preview ? shell::RunPreview(options, problems) : shell::RunLive(options, problems);
  });
  // Nothing is shut down: other tasks (input pauses, the status workers) may still be running.
  std::fflush(stdout);
  std::_Exit(code);
}
