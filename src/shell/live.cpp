#include "shell/live.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <string>

#include "programs/startup.h"
#include "shell/opaque.h"
#include "shell/pacing.h"
#include "shell/quit.h"
#include "shell/wake.h"
#include "sysres/UI/main_screen.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"

namespace shell {

namespace {

namespace UI = sysres::UI;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// A repeat of a held key that is not the last key-down waiting: keys repeat faster than a
// move is drawn, and handling every queued repeat would run the menu on after the key is let
// go. Keys pressed one by one are never skipped.
bool staleRepeat(const vexilo::event::Event& e) {
  auto repeat = e.Data.find("Repeat");
  if (repeat == e.Data.end() || repeat->second != "1") return false;
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

class Session {
 public:
  explicit Session(const Options& options)
      : options_(options), pacer_(std::chrono::microseconds(options.frameBudgetUs)) {}

  int Run() {
    vexilo::display::Init();
    SDL_Surface* back = vexilo::display::SetMode(kWidth, kHeight, 0, 32);
    vexilo::display::SetFlipHook(&pacer_);
    programs::StartOptions start;
    start.beforeFirstDraw = [](programs::Shell& s) { ShowLayersOpaque(s); };
    shell_ = programs::StartShell(back, start);
    for (;;) {
      if (QuitRequested()) break;
      SDL_Event ev;
      const int got = SDL_WaitEvent(&ev);
      if (QuitRequested()) break;
      if (got == 0 || IsWake(ev)) continue;
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // The window system lost the picture: show the back buffer again.
        vexilo::display::Flip();
        continue;
      }
      vexilo::event::Event& e = vexilo::event::map_events(&ev);
      if (e.Type == vexilo::event::EVENT_QUIT) break;
      if (e.Type == vexilo::event::EVENT_USER) {
        vexilo::log::Println(e.Data["Msg"]);
        continue;
      }
      if (e.Type != vexilo::event::EVENT_KEYDOWN || staleRepeat(e)) continue;
      shell_.screen->KeyDown(e);
    }
    vexilo::display::SetFlipHook(nullptr);
    return 0;
  }

 private:
  const Options& options_;
  FramePacer pacer_;
  programs::Shell shell_;
};

}  // namespace

int RunLive(const Options& options) {
  // The program answers SIGTERM and SIGINT itself (SDL's handlers would only queue a quit
  // event, seen at SDL's next look at its queue).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallWake();
  InstallQuitSignals(PushWake);
  Session session(options);
  return session.Run();
}

}  // namespace shell
