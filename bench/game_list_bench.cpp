// List folders: opening a 10 000-game list to its first frame beside a minimal program that
// lists the same folder with readdir and sorts the names the same way (and a 10-game list), a
// key on the 10 000-game list to its frame with a picture for every game, and the resident
// bytes each game costs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "sysres/UI/game_list.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"

namespace {

namespace fs = std::filesystem;
namespace UI = sysres::UI;

// A list folder with a games folder of n games, every one with a picture (hard links of one
// small PNG), made once per size.
std::string listFolder(int64_t n) {
  const fs::path dir = fs::temp_directory_path() / ("pocketron-bench-list-" + std::to_string(n));
  if (fs::exists(dir / "done")) return dir.string();
  fs::remove_all(dir);
  fs::create_directories(dir / "games/.media");
  std::ofstream(dir / "list.cfg") << "[list]\ngames = games\nextensions = gba\n";
  std::ofstream(dir / "launch.sh") << "#!/bin/sh\n";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 60, 30, 255));
  const fs::path picture = dir / "picture.png";
  IMG_SavePNG(s, picture.c_str());
  SDL_FreeSurface(s);
  static const char* const kWords[] = {"Star",  "Quest", "Racer", "Dragon", "Puzzle", "Knight",
                                       "Space", "Hero",  "Ninja", "Castle", "Island", "Zero"};
  std::mt19937 rng(7);
  for (int64_t i = 0; i < n; ++i) {
    const std::string name = std::string(kWords[rng() % 12]) + " " + kWords[rng() % 12] + " " +
                             std::to_string(rng() % 100) + " (" + std::to_string(i) + ")";
    std::ofstream(dir / "games" / (name + ".gba"));
    fs::create_hard_link(picture, dir / "games/.media" / (name + ".png"));
  }
  std::ofstream(dir / "done");
  return dir.string();
}

// The peer: what a careful programmer writes for the same order with the least work: readdir,
// the extension test, then one sort on the same keys (group, folded name, file name).
std::vector<std::string> peerList(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name[0] == '.' || e->d_type != DT_REG || !name.ends_with(".gba")) continue;
    names.push_back(std::move(name));
  }
  closedir(dir);
  struct Key {
    uint16_t group;
    std::string folded;
    size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view shown(names[i].data(), names[i].size() - 4);
    keys.push_back({UI::LetterGroup(shown), UI::FoldedName(shown), i});
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.group != b.group) return a.group < b.group;
    if (UI::NaturalLess(a.folded, b.folded)) return true;
    if (UI::NaturalLess(b.folded, a.folded)) return false;
    return names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Key& k : keys) sorted.push_back(std::move(names[k.index]));
  return sorted;
}

// A main screen with its canvas and skin colours, and no bars: the list draws the canvas.
UI::MainScreen& screen() {
  static std::unique_ptr<UI::MainScreen> s = [] {
    auto made = UI::NewMainScreen();
    made->Problems = &benchsupport::Problems();
    made->HWND = vexilo::display::WinSurface();
    made->InitLocal();
    return made;
  }();
  return *s;
}

vexilo::event::Event key(const std::string& logical) {
  vexilo::event::Event e;
  e.Type = vexilo::event::EVENT_KEYDOWN;
  e.Data = {{"Key", UI::Lookup(UI::CurKeys, logical)}, {"Mod", "0"}, {"Repeat", "0"}};
  return e;
}

void BM_PeerReadAndSort(benchmark::State& state) {
  const std::string games = listFolder(state.range(0)) + "/games";
  // The same bytes: the peer's order is the list's.
  std::vector<std::string> list;
  for (const UI::GameEntry& g : UI::ReadGameList(games, {"gba"}).Games) list.push_back(g.File);
  if (list != peerList(games)) state.SkipWithError("the peer's order differs from the list's");
  for (auto _ : state) benchmark::DoNotOptimize(peerList(games));
}
BENCHMARK(BM_PeerReadAndSort)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// Enter on the list folder's icon to the list's first frame: a fresh page each time, so that
// the folder is read as on its first opening.
void BM_EnterList(benchmark::State& state) {
  const std::string folder = listFolder(state.range(0));
  UI::MainScreen& s = screen();
  vexilo::log::LineBatch quiet;
  for (auto _ : state) {
    auto page = std::make_unique<UI::ListPage>(folder, "Games");
    page->Problems = &benchsupport::Problems();
    page->SetScreen(&s);
    page->SetCanvasHWND(s.CanvasHWND.get());
    s.SetCurPage(page.get());
    s.Draw();
    s.SwapAndShow();
    state.PauseTiming();
    s.CurrentPage = nullptr;
    page.reset();  // waits for its picture loader
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnterList)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

// An open 10 000-game list, on the main screen.
struct OpenList {
  UI::ListPage page{listFolder(10000), "Games"};
  OpenList() {
    page.Problems = &benchsupport::Problems();
    UI::MainScreen& s = screen();
    page.SetScreen(&s);
    page.SetCanvasHWND(s.CanvasHWND.get());
    s.SetCurPage(&page);
  }
  ~OpenList() { screen().CurrentPage = nullptr; }
};

// Down on the open 10 000-game list to its frame (the key's own work and drawing; the chosen
// game's picture is decoded meanwhile on the loader's thread).
void BM_KeyOnList(benchmark::State& state) {
  OpenList open;
  const vexilo::event::Event down = key("Down");
  for (auto _ : state) open.page.KeyDown(down);
}
BENCHMARK(BM_KeyOnList)->Unit(benchmark::kMicrosecond);

// The open list drawn again without a move: its rows' names are rendered already.
void BM_RedrawList(benchmark::State& state) {
  OpenList open;
  UI::MainScreen& s = screen();
  for (auto _ : state) {
    s.Draw();
    s.SwapAndShow();
  }
}
BENCHMARK(BM_RedrawList)->Unit(benchmark::kMicrosecond);

// The floor of a frame: the canvas filled and shown, nothing drawn on it.
void BM_FrameFloor(benchmark::State& state) {
  UI::MainScreen& s = screen();
  for (auto _ : state) {
    s.ClearCanvas();
    s.SwapAndShow();
  }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

// Down held: each key's frame, and the frame again whenever the chosen game's picture has
// arrived (every game has one), as the live loop draws them.
void BM_HeldDownWithPictures(benchmark::State& state) {
  OpenList open;
  UI::MainScreen& s = screen();
  const vexilo::event::Event down = key("Down");
  int64_t shown = 0, keys = 0;
  for (auto _ : state) {
    open.page.KeyDown(down);
    ++keys;
    if (open.page.TakePicture()) {
      s.Draw();
      s.SwapAndShow();
      ++shown;
    }
  }
  state.counters["pictures_per_key"] = keys == 0 ? 0.0 : static_cast<double>(shown) / keys;
}
BENCHMARK(BM_HeldDownWithPictures)->Unit(benchmark::kMicrosecond);

// Heap bytes a string holds beyond itself (none when its text is kept inside it).
size_t heapBytes(const std::string& s) {
  if (s.capacity() <= 15) return 0;
  return malloc_usable_size(const_cast<char*>(s.data())) + sizeof(size_t);
}

// Bytes per game of an open list: the resident growth while 10 000 games are read, and what
// the list itself holds (its rows, their names' heap blocks, the group table).
void BM_BytesPerGame(benchmark::State& state) {
  const std::string big = listFolder(10000);
  double resident = 0, held = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const int64_t before = benchsupport::StatusKiB("VmRSS");
    auto list = std::make_unique<UI::GameList>(UI::ReadGameList(big + "/games", {"gba"}));
    // What stays resident while the list is open, not the reading's passing peak.
    malloc_trim(0);
    const int64_t after = benchsupport::StatusKiB("VmRSS");
    size_t bytes = list->Games.capacity() * sizeof(UI::GameEntry) +
                   list->Groups.capacity() * sizeof(UI::GroupStart);
    for (const UI::GameEntry& g : list->Games) bytes += heapBytes(g.File) + heapBytes(g.Mapped);
    resident = static_cast<double>(after - before) * 1024.0 / 10000.0;
    held = static_cast<double>(bytes) / 10000.0;
    list.reset();
  }
  state.counters["resident_bytes_per_game"] = resident;
  state.counters["held_bytes_per_game"] = held;
}
BENCHMARK(BM_BytesPerGame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv);
}
