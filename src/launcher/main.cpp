// The launcher: opens the window, has the shell build and show its home screen, then runs the
// event loop until a quit request, "Q" or "Escape".
#include <cstdio>
#include <cstdlib>

#include "programs/loop.h"
#include "programs/startup.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/ui.h"
#include "sysres/UI/volume.h"
#include "vexilo/display/display.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/vexilo.h"

namespace {

// Every problem the readers meet that the launcher has a stop for ends it there.
programs::StopAtProblems problems;

int run() {
  // The title bar's volume command runs while SDL starts.
  sysres::UI::PrefetchVolume();
  vexilo::display::Init();
  sysres::UI::AwaitFonts();
  SDL_Surface* back = programs::SetScreenMode();
  // The captions' sizes and pictures are kept from one start to the next.
  programs::StartOptions start;
  start.keptCaptions = programs::KeptCaptionsPath();
  start.problems = &problems;
  // The main screen with its pages, the bars and the bus client last as long as the process:
  // nothing is torn down when the loop returns, and main ends with std::_Exit, which destroys
  // nothing while other tasks may still run.
  [[maybe_unused]] static const programs::Shell shell = programs::StartShell(back, start);
  // The loop does not hand keys to the main screen: the menu stays as first drawn.
  return programs::RunLoop("launcher test run event");
}

}  // namespace

int main() {
  setenv("SDL_VIDEO_CENTERED", "1", 1);
  vexilo::Startup();
  // The font files are opened while SDL starts.
  sysres::UI::Startup(problems, sysres::UI::FontOpening::Meanwhile);
  int code = 0;
  vexilo::mainthread::MainThreadRun([&code] { code = run(); });
  // Nothing is shut down: other tasks (input pauses, the bus reader) may still be running.
  std::fflush(stdout);
  std::_Exit(code);
}
