// A scroll move on a five-icon page with captions (32 frames: clear, move, draw the icons,
// show) beside 32 single frames of the same page (clear, draw the icons, show), on SDL's dummy
// video driver. The ratio says what the move adds to the frames it shows.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/display/display.h"

namespace {

namespace UI = sysres::UI;

struct World {
  std::unique_ptr<UI::MainScreen> screen;
  UI::Page* page = nullptr;
};

World& world() {
  static World w = [] {
    World made;
    made.screen = UI::NewMainScreen();
    made.screen->Problems = &benchsupport::Problems();
    UI::MainScreen& s = *made.screen;
    s.HWND = vexilo::display::BigSurface();
    s.CanvasHWND = vexilo::surface::Surface(s.Width, s.Height);
    s.SkinManager = UI::NewSkinManager();
    s.SkinManager->Problems = &benchsupport::Problems();
    s.SkinManager->Init();
    std::unique_ptr<UI::Page> page = UI::NewPage();
    page->Name = "Games";
    const char* names[] = {"Snake", "Classics", "Snake", "Classics", "Snake"};
    for (const char* name : names) {
      std::unique_ptr<UI::IconItem> icon = UI::NewIconItem();
      icon->ImageName = std::string("Menu/10_Home/10_Games/") + name + ".png";
      icon->Problems = &benchsupport::Problems();
      icon->AddLabel(name, s.IconFont);
      page->AppendIcon(std::move(icon));
    }
    made.page = page.get();
    s.AppendPage(std::move(page));
    s.FartherPages();
    return made;
  }();
  return w;
}

// One move right from the second icon and back again per iteration, so that every iteration
// starts from the same state: two scrolling moves, 64 frames.
void BM_ScrollMoves(benchmark::State& state) {
  World& w = world();
  benchsupport::QuietStdout quiet;
  for (auto _ : state) {
    w.page->IconIndex = 2;
    w.page->PrevIconIndex = 1;
    w.page->IconsEasingLeft(100);
    w.page->IconIndex = 1;
    w.page->PrevIconIndex = 2;
    w.page->IconsEasingRight(100);
  }
  state.counters["frames"] = benchmark::Counter(64.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollMoves)->Unit(benchmark::kMillisecond);

// The same 64 frames without the motion.
void BM_StillFrames(benchmark::State& state) {
  World& w = world();
  benchsupport::QuietStdout quiet;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      w.page->ClearCanvas();
      w.page->DrawIcons();
      w.screen->SwapAndShow();
    }
  }
  state.counters["frames"] = benchmark::Counter(64.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StillFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv, [] { UI::MyIconPool->Init(); });
}
