// Key-down to the first frame of a move on the screen, in pocketron-shell's own time (SDL's
// dummy video driver, no frame pacing), beside the same first frame written in plain SDL, in
// turn in one loop so that both see the same load:
//   shell  a key-down is queued; the shell's loop step takes it (SDL_WaitEventTimeout, the
//          event module's mapping, the main screen's KeyDown) and the move draws and shows its
//          first frame: the time to that Flip. The rest of the move is drawn untimed.
//   plain  what a careful programmer would write to answer the key with that frame: wait for
//          the key, fill the canvas, blit the icons' pictures and their captions (rendered once)
//          at the frame's places, copy the canvas onto the back buffer and that onto the window,
//          update the window.
// Right and Left take turns (each a scrolling move on the demonstration menu's first page).
// Before timing, both sides' frames are checked to be the same bytes on the window. Median of
// the per-key times with the lowest and highest; read the ratio shell / plain.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "key_frames.h"
#include "programs/startup.h"
#include "shell/opaque.h"
#include "spread.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/label.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"

namespace {

namespace UI = sysres::UI;
using benchsupport::Clock;
using benchsupport::FirstFrame;

struct World {
  programs::Shell shell;
  FirstFrame first;
  UI::Page* page = nullptr;
};

World& world() {
  static World* w = [] {
    auto* w = new World;
    w->shell = benchsupport::StartQuietShell();
    w->page = dynamic_cast<UI::Page*>(w->shell.screen->CurrentPage);
    vexilo::display::SetFlipHook(&w->first);
    // Only the benchmark's keys are in the queue.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return w;
  }();
  return *w;
}

// The shell's loop step for one key: the time from queueing it to its first frame shown.
double shellKey(World& w, SDL_Keycode key) {
  // Every key here starts a move.
  return benchsupport::KeyToFrameUs(w.shell, w.first, key);
}

// ---- The same frame in plain SDL ----

struct PlainIcon {
  SDL_Surface* image;
  SDL_Surface* caption;  // rendered once
  int x, y, w, h;        // centre and size of the picture
  int captionW;
};

struct Plain {
  SDL_Surface* canvas;
  Uint32 white;
  std::vector<PlainIcon> icons;
  int pageX;  // the page origin before the move
};

// The frame's pictures and captions, and the page as it stands (origin, each icon's centre).
Plain plainFrom(World& w) {
  Plain p;
  p.canvas = SDL_CreateRGBSurfaceWithFormat(0, 320, 195, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_SetSurfaceBlendMode(p.canvas, SDL_BLENDMODE_NONE);
  p.white = SDL_MapRGBA(p.canvas->format, 255, 255, 255, 255);
  p.pageX = static_cast<int>(w.page->Coord().first);
  TTF_Font* font = w.shell.screen->IconFont;
  TTF_SetFontStyle(font, TTF_GetFontStyle(font) & ~TTF_STYLE_BOLD);
  for (const auto& icon : w.page->GetIcons()) {
    auto* item = dynamic_cast<UI::IconItem*>(icon.get());
    PlainIcon pi;
    pi.image = item->ImgSurf;
    pi.caption = TTF_RenderUTF8_Blended(font, item->Label->GetText().c_str(), {83, 83, 83, 255});
    pi.x = static_cast<int>(item->PosX);
    pi.y = static_cast<int>(item->PosY);
    pi.w = static_cast<int>(item->Width);
    pi.h = static_cast<int>(item->Height);
    pi.captionW = static_cast<int>(item->Label->Size().first);
    p.icons.push_back(pi);
  }
  return p;
}

// The first frame of a move from icon `from` to icon `to`: no scroll yet, the new icon one
// pixel up, the old one one pixel down.
void plainKey(Plain& p, SDL_Keycode key, int from, int to) {
  benchsupport::PushKey(key);
  SDL_Event ev;
  while (SDL_WaitEventTimeout(&ev, 1000) != 0 && ev.type != SDL_KEYDOWN) {
  }
  SDL_FillRect(p.canvas, nullptr, p.white);
  for (int i = 0; i < static_cast<int>(p.icons.size()); ++i) {
    const PlainIcon& icon = p.icons[i];
    const int y = icon.y + (i == to ? -1 : 0) + (i == from ? 1 : 0);
    SDL_Rect caption{icon.x + p.pageX - icon.captionW / 2, y + icon.h / 2 + 6, 0, 0};
    SDL_BlitSurface(icon.caption, nullptr, p.canvas, &caption);
    SDL_Rect image{std::min(320, icon.x + p.pageX - icon.w / 2), std::min(240, y - icon.h / 2), 0,
                   0};
    SDL_BlitSurface(icon.image, nullptr, p.canvas, &image);
  }
  SDL_Surface* back = vexilo::display::BigSurface();
  SDL_Rect where{0, 25, 320, 195};
  SDL_BlitSurface(p.canvas, nullptr, back, &where);
  SDL_BlitSurface(back, nullptr, vexilo::display::WinSurface(), nullptr);
  SDL_UpdateWindowSurface(vexilo::display::Window());
}

std::vector<Uint8> windowBytes() {
  SDL_Surface* s = vexilo::display::WinSurface();
  const auto* p = static_cast<const Uint8*>(s->pixels);
  return std::vector<Uint8>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

void BM_KeyToFirstFrame(benchmark::State& state) {
  World& w = world();
  // The plain side answers from the page as each move finds it: at icon 1 (Right goes to 2)
  // and at icon 2 (Left comes back).
  Plain atOne = plainFrom(w);
  w.first.keep = true;
  shellKey(w, SDLK_RIGHT);
  const std::vector<Uint8> shellRight = w.first.bytes;
  Plain atTwo = plainFrom(w);
  shellKey(w, SDLK_LEFT);
  const std::vector<Uint8> shellLeft = w.first.bytes;
  w.first.keep = false;
  plainKey(atOne, SDLK_RIGHT, 1, 2);
  const bool sameRight = windowBytes() == shellRight;
  plainKey(atTwo, SDLK_LEFT, 2, 1);
  const bool sameLeft = windowBytes() == shellLeft;
  if (!sameRight || !sameLeft || shellRight.empty()) {
    state.SkipWithError("the plain frame is not the shell's first frame");
    return;
  }
  std::vector<double> shell, plain;
  bool right = false;
  for (auto _ : state) {
    right = !right;
    shell.push_back(shellKey(w, right ? SDLK_RIGHT : SDLK_LEFT));
    const auto t0 = Clock::now();
    if (right) {
      plainKey(atOne, SDLK_RIGHT, 1, 2);
    } else {
      plainKey(atTwo, SDLK_LEFT, 2, 1);
    }
    plain.push_back(benchsupport::UsBetween(t0, Clock::now()));
  }
  // The last move ends where the first began.
  if (right) shellKey(w, SDLK_LEFT);
  const benchsupport::Spread s = benchsupport::SpreadOf(shell), p = benchsupport::SpreadOf(plain);
  benchsupport::ReportSpread(state, "shell_us", s);
  benchsupport::ReportSpread(state, "plain_us", p);
  state.counters["ratio"] = s.median / p.median;
}
BENCHMARK(BM_KeyToFirstFrame)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv);
}
