// The launcher's start-up, stage by stage and whole, on the demonstration menu and on a
// generated tree of 500 entries: fonts, icon pool, menu read, layout (with the smooth scaling
// of sub-menu pages), the bus connection, the volume query, and everything up to the first
// picture (SDL's dummy video driver). Peak memory is reported as a counter.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "support/private_bus.h"
#include "sysres/DBUS/dbus.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/foot_bar.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/volume.h"
#include "vexilo/display/display.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace {

namespace fs = std::filesystem;
namespace UI = sysres::UI;

// Peak resident memory of this process so far, in MiB.
double peakMiB() {
  return static_cast<double>(benchsupport::StatusKiB("VmHWM")) / 1024.0;
}

// Menu trees, made once. The generated one has 10 pages of 30 scripts (half with a picture)
// and 10 sub-menus of one script each: 500 entries.
std::string menuRoot(int64_t which) {
  if (which == 0) return std::string(REPO_ROOT) + "/Menu";
  static const std::string root = [] {
    const fs::path dir = fs::temp_directory_path() / "pocketron-bench-menu";
    fs::remove_all(dir);
    const fs::path picture = fs::path(REPO_ROOT) / "Menu/10_Home/10_Games/Snake.png";
    for (int p = 0; p < 10; ++p) {
      const fs::path page = dir / ("Menu/" + std::to_string(10 + p) + "_Page" + std::to_string(p));
      fs::create_directories(page);
      for (int s = 0; s < 30; ++s) {
        const std::string name = "Entry" + std::to_string(s);
        std::ofstream(page / (std::to_string(100 + s) + "_" + name + ".sh")) << "#!/bin/sh\n";
        if (s % 2 == 0) fs::copy_file(picture, page / (name + ".png"));
      }
      for (int d = 0; d < 10; ++d) {
        const fs::path sub = page / (std::to_string(200 + d) + "_Sub" + std::to_string(d));
        fs::create_directories(sub);
        std::ofstream(sub / "10_Run.sh") << "#!/bin/sh\n";
        fs::copy_file(picture, page / ("Sub" + std::to_string(d) + ".png"));
      }
    }
    return (dir / "Menu").string();
  }();
  return root;
}

// The table owns what it opened and closes it when the program ends; forgetting the names is
// what lets the next round open the fonts again.
void closeFonts() {
  UI::Fonts.clear();
}

void BM_Fonts(benchmark::State& state) {
  for (auto _ : state) {
    UI::OpenFonts(UI::FontFolder("default"), benchsupport::Problems());
    state.PauseTiming();
    closeFonts();
    state.ResumeTiming();
  }
  UI::OpenFonts(UI::FontFolder("default"), benchsupport::Problems());
  state.counters["peak_MiB"] = peakMiB();
}
// A fixed number of rounds: the fonts of each round stay open until the program ends, so the peak
// counts them all (about 3.4 MiB a round).
BENCHMARK(BM_Fonts)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_IconPool(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<UI::IconPool> pool = UI::NewIconPool();
    pool->Problems = &benchsupport::Problems();
    pool->Init();
    benchmark::DoNotOptimize(pool.get());
  }
}
BENCHMARK(BM_IconPool)->Unit(benchmark::kMillisecond);

void BM_MenuRead(benchmark::State& state) {
  const std::string root = menuRoot(state.range(0));
  benchsupport::QuietStdout quiet;
  for (auto _ : state) {
    std::unique_ptr<UI::MainScreen> screen = UI::NewMainScreen();
    screen->Problems = &benchsupport::Problems();
    screen->ReadTheDirIntoPages(root, 0, nullptr);
    benchmark::DoNotOptimize(screen->Pages.data());
  }
}
BENCHMARK(BM_MenuRead)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& state) {
  const std::string root = menuRoot(state.range(0));
  benchsupport::QuietStdout quiet;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<UI::MainScreen> screen = UI::NewMainScreen();
    screen->Problems = &benchsupport::Problems();
    screen->CanvasHWND = vexilo::surface::Surface(screen->Width, screen->Height);
    screen->SkinManager = UI::NewSkinManager();
    screen->SkinManager->Problems = &benchsupport::Problems();
    screen->SkinManager->Init();
    screen->ReadTheDirIntoPages(root, 0, nullptr);
    state.ResumeTiming();
    screen->FartherPages();
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_Layout)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMillisecond);

void BM_BusConnect(benchmark::State& state) {
  pocketron::test::PrivateBus bus;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
  for (auto _ : state) {
    std::unique_ptr<sysres::DBUS::DBus> client = sysres::DBUS::NewDBus();
    client->Gate.Problems = &benchsupport::Problems();
    client->Init();
    benchmark::DoNotOptimize(client.get());
  }
}
BENCHMARK(BM_BusConnect)->Unit(benchmark::kMillisecond);

void BM_VolumeQuery(benchmark::State& state) {
  for (auto _ : state) {
    UI::VolumeReply reply = UI::GetVolume();
    if (!reply) {
      state.SkipWithError(("no mixer here: " + reply.Error()).c_str());
      break;
    }
  }
}
BENCHMARK(BM_VolumeQuery)->Unit(benchmark::kMillisecond);

// Everything the launcher does before its loop, after the window exists: icon pool, main
// screen with bus client, both bars (battery file, volume query), menu read, layout, first
// draw and show. The fonts are opened once by the module start-up, as in the program.
void BM_FirstPicture(benchmark::State& state) {
  if (!UI::GetVolume()) {
    state.SkipWithError("no mixer here");
    return;
  }
  const std::string root = menuRoot(state.range(0));
  pocketron::test::PrivateBus bus;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
  SDL_Surface* back = vexilo::display::BigSurface();
  benchsupport::QuietStdout quiet;
  for (auto _ : state) {
    UI::MyIconPool->Init();
    std::unique_ptr<UI::MainScreen> screen = UI::NewMainScreen();
    screen->Problems = &benchsupport::Problems();
    screen->HWND = back;
    screen->Init();
    std::unique_ptr<UI::TitleBar> title = UI::NewTitleBar();
    std::unique_ptr<UI::FootBar> foot = UI::NewFootBar();
    title->Init(screen.get());
    foot->Init(screen.get());
    screen->TitleBar = title.get();
    screen->FootBar = foot.get();
    screen->ReadTheDirIntoPages(root, 0, nullptr);
    screen->FartherPages();
    screen->Draw();
    screen->SwapAndShow();
    UI::SwapAndShow();
  }
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_FirstPicture)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv);
}
