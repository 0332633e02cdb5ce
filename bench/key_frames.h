#pragma once
// What the benchmarks that time a key of the shell up to its frame share: the clocks, a key-down
// put on SDL's queue, a flip hook noting when the first frame after a key is shown, and the
// shell started for them.
#include <SDL2/SDL.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "programs/startup.h"
#include "shell/opaque.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double UsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// The calling thread's CPU time so far.
inline double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A key-down of the key on SDL's queue, as the window system gives it.
inline void PushKey(SDL_Keycode key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  ev.key.state = SDL_PRESSED;
  SDL_PushEvent(&ev);
}

// Notes when the first frame after Arm is shown, and keeps a copy of it when asked.
class FirstFrame : public vexilo::display::FlipHook {
 public:
  void Arm() { armed_ = true; }
  bool Armed() const { return armed_; }
  bool BeforeFlip() override { return true; }
  void AfterFlip(SDL_Surface* shown) override {
    if (!armed_) return;
    armed_ = false;
    at = Clock::now();
    if (keep && shown != nullptr) {
      const auto* p = static_cast<const Uint8*>(shown->pixels);
      bytes.assign(p, p + static_cast<size_t>(shown->pitch) * shown->h);
      pitch = shown->pitch;
    }
  }
  Clock::time_point at;
  bool keep = false;
  std::vector<Uint8> bytes;
  int pitch = 0;  // of the frame kept

 private:
  bool armed_ = false;
};

// The shell's loop step for one key: the key queued, taken from the queue and handed to the
// main screen; the time from queueing it to its first frame shown. A key that draws nothing is
// the benchmark's fault: it stops.
inline double KeyToFrameUs(programs::Shell& shell, FirstFrame& first, SDL_Keycode key) {
  const auto t0 = Clock::now();
  PushKey(key);
  first.Arm();
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, 1000) == 0) std::abort();
  vexilo::event::Event& e = vexilo::event::map_events(&ev);
  shell.screen->KeyDown(e);
  if (first.Armed()) std::abort();
  return UsBetween(t0, first.at);
}

// The shell started as its key benchmarks start it: offline, on the big surface, its layers
// shown opaque as the live shell shows them, diagnostics off and the start-up's lines swallowed.
inline programs::Shell StartQuietShell() {
  vexilo::log::SetDiagnostics(false);
  programs::StartOptions start;
  start.problems = &Problems();
  start.offline = true;
  start.beforeFirstDraw = [](programs::Shell& s) { shell::ShowLayersOpaque(s); };
  QuietStdout quiet;
  return programs::StartShell(vexilo::display::BigSurface(), start);
}

}  // namespace benchsupport
