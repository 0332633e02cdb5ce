// pocketron-shell on a page of 10 000 icons beside the demonstration menu's first page, in the
// shell's own time (SDL's dummy video driver, no frame pacing, diagnostics off), the two pages
// taking turns in one loop so that both see the same load:
//   KeyToFirstFrame  a key-down is queued; the shell's loop step takes it and the move draws and
//                    shows its first frame: the time to that Flip (the rest drawn untimed).
//   MoveCpu          the CPU time of the drawing thread for the whole move (every frame of it
//                    and the redraw after it).
// The big page holds the demonstration page's icons over and over (the same pictures, shared,
// and captions), laid out as the shell lays out a page. Right and Left take turns, each a
// scrolling move between the second and third icon on both pages. Before timing, each page's
// first frame is checked to be the same bytes as with every icon of the page drawn (lines
// shown, swallowed). Median of the per-key figures with the lowest and highest; read the
// ratios big / demonstration (the goal is at most 1.2).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "key_frames.h"
#include "programs/startup.h"
#include "shell/opaque.h"
#include "spread.h"
#include "sysres/UI/constants.h"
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

constexpr int kBigPage = 10000;

struct World {
  programs::Shell shell;
  FirstFrame first;
  UI::PageInterface* demo = nullptr;
  std::unique_ptr<UI::Page> big;
};

// The demonstration page's icons repeated to kBigPage, laid out as a sub-menu page is.
std::unique_ptr<UI::Page> bigPageFrom(UI::MainScreen& screen, const UI::PageInterface& demo) {
  auto page = UI::NewPage();
  // The same title, so that both pages' frames show the same bars.
  page->Name = demo.GetName();
  const UI::IconList& icons = demo.GetIcons();
  for (int i = 0; i < kBigPage; ++i) {
    const auto* from = dynamic_cast<const UI::IconItem*>(icons[i % icons.size()].get());
    auto icon = UI::NewIconItem();
    icon->AddLabel(from->Label->GetText(), screen.IconFont);
    page->AppendIcon(std::move(icon));
  }
  page->SetIndex(0);
  page->SetAlign(UI::Number(UI::Alignment::SLeft));
  page->UpdateIconNumbers();
  page->SetScreen(&screen);
  page->SetCanvasHWND(screen.CanvasHWND.get());
  page->AdjustSAutoLeftAlign();
  page->SetPsIndex(1);
  page->SetIconIndex(1);
  // The pictures as the demonstration page shows them, shared.
  for (int i = 0; i < kBigPage; ++i) {
    page->Icons[i]->SetImgSurf(icons[i % icons.size()]->GetImgSurf());
  }
  return page;
}

World& world() {
  static World* w = [] {
    auto* w = new World;
    w->shell = benchsupport::StartQuietShell();
    w->demo = w->shell.screen->CurrentPage;
    w->big = bigPageFrom(*w->shell.screen, *w->demo);
    vexilo::display::SetFlipHook(&w->first);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return w;
  }();
  return *w;
}

struct Move {
  double firstUs = 0;  // key queued to first frame shown
  double cpuUs = 0;    // the whole move's CPU time
};

// The shell's loop step for one key on the page: the time to its first frame and the move's CPU.
Move shellKey(World& w, UI::PageInterface* page, SDL_Keycode key) {
  w.shell.screen->SetCurPage(page);
  const double cpu0 = benchsupport::ThreadCpuUs();
  const double us = benchsupport::KeyToFrameUs(w.shell, w.first, key);
  return {us, benchsupport::ThreadCpuUs() - cpu0};
}

// The first frame of Right then Left, drawn as the shell draws it now.
std::vector<std::vector<Uint8>> firstFrames(World& w, UI::PageInterface* page) {
  std::vector<std::vector<Uint8>> frames;
  w.first.keep = true;
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_LEFT}) {
    shellKey(w, page, key);
    frames.push_back(w.first.bytes);
  }
  w.first.keep = false;
  return frames;
}

void BM_BigPage(benchmark::State& state) {
  World& w = world();
  for (UI::PageInterface* page : {w.demo, static_cast<UI::PageInterface*>(w.big.get())}) {
    const auto seen = firstFrames(w, page);
    std::vector<std::vector<Uint8>> all;
    {
      benchsupport::QuietStdout quiet;
      vexilo::log::SetDiagnostics(true);
      all = firstFrames(w, page);
      vexilo::log::SetDiagnostics(false);
    }
    if (seen != all || seen[0].empty()) {
      state.SkipWithError("a first frame differs from the one every icon drawn gives");
      return;
    }
  }
  std::vector<double> bigFirst, demoFirst, bigCpu, demoCpu;
  bool right = false;
  for (auto _ : state) {
    right = !right;
    const SDL_Keycode key = right ? SDLK_RIGHT : SDLK_LEFT;
    const Move b = shellKey(w, w.big.get(), key);
    const Move d = shellKey(w, w.demo, key);
    bigFirst.push_back(b.firstUs);
    demoFirst.push_back(d.firstUs);
    bigCpu.push_back(b.cpuUs);
    demoCpu.push_back(d.cpuUs);
  }
  // The last move ends where the first began.
  if (right) {
    shellKey(w, w.big.get(), SDLK_LEFT);
    shellKey(w, w.demo, SDLK_LEFT);
  }
  w.shell.screen->SetCurPage(w.demo);
  const auto bf = benchsupport::SpreadOf(bigFirst), df = benchsupport::SpreadOf(demoFirst);
  const auto bc = benchsupport::SpreadOf(bigCpu), dc = benchsupport::SpreadOf(demoCpu);
  benchsupport::ReportSpread(state, "big_first_us", bf);
  benchsupport::ReportSpread(state, "demo_first_us", df);
  benchsupport::ReportSpread(state, "big_move_cpu_us", bc);
  benchsupport::ReportSpread(state, "demo_move_cpu_us", dc);
  state.counters["first_ratio"] = bf.median / df.median;
  state.counters["move_cpu_ratio"] = bc.median / dc.median;
}
BENCHMARK(BM_BigPage)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv);
}
