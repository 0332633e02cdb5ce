// The favourites' keys in pocketron-shell, key-down to the frame shown, in the shell's own time
// (SDL's dummy video driver, no frame pacing, diagnostics off), each beside its peer in the same
// loop, taking turns:
//   FavouriteKey  Y on a home page entry: the favourites file written (temporary file, synced,
//                 renamed, folder synced) and the frame with the star shown. Peer: the same key
//                 with the list kept in memory, then the same bytes written over the file in
//                 place and synced, the least a careful programmer would do for the same file
//                 and frame. SyncAlone is one fsync of a one-byte change, measured in the same
//                 loop. The first frames of both are checked to be the same bytes, and so are
//                 the two files at the end. With the 1 000 favourites of OpenPage kept. Wall
//                 time and the drawing thread's CPU time (the disk's waits left out).
//   OpenPage      Enter on the Favourites icon (1 000 favourites) or the Recent icon (30, its
//                 most): the page's first frame. Peer: the list page of a list folder holding
//                 the same games (the page the game lists open), opened in the same way from
//                 the same home page. Favourites: the whole frame checked to be the same bytes;
//                 Recent: all but the foot bar (X's hint, "Remove", is the Recent page's own).
// Median of the per-key figures with the lowest and highest; read the ratios.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "key_frames.h"
#include "programs/startup.h"
#include "shell/kept_lists.h"
#include "shell/opaque.h"
#include "shell/state.h"
#include "spread.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"

namespace {

namespace UI = sysres::UI;
using benchsupport::Clock;
using benchsupport::FirstFrame;
using benchsupport::ThreadCpuUs;
using benchsupport::UsBetween;

// A folder of the build tree's disk, made empty.
std::string freshFolder(const std::string& name) {
  const std::string path = std::string(BUILD_DIR) + "/bench-kept-" + name;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path, ec);
  return path;
}

// n empty games named so that the list's natural order is the order they are made in.
std::vector<std::string> makeGames(const std::string& folder, int n) {
  std::vector<std::string> games;
  const std::string real = std::filesystem::canonical(folder).string();
  for (int i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Game %04d.gba", i);
    std::ofstream(folder + "/" + name).close();
    games.push_back(real + "/" + name);
  }
  return games;
}

// The shell's lists on the disk and the peer's in memory, each with its pages and marks.
struct Kept {
  explicit Kept(const std::string& folder) : lists(folder) {}
  shell::KeptLists lists;
  shell::KeptPages pages{lists, nullptr};
  shell::FavouriteMarks marks{lists, nullptr, &pages};
};

struct World {
  programs::Shell shell;
  FirstFrame first;
  std::string state = freshFolder("state");
  std::string peerFile = freshFolder("peer") + "/favourites";
  Kept disk{state};
  Kept memory{""};
  UI::Page* home = nullptr;
  // The list pages of the same games as the Favourites and Recent pages, on the home page.
  UI::ListPage* favouritesPeer = nullptr;
  UI::ListPage* recentPeer = nullptr;
};

// A list folder named title whose games folder holds the games, as an icon of the home page.
UI::ListPage* addListIcon(UI::MainScreen& screen, UI::Page& home, const std::string& title,
                          const std::string& folder, const std::string& games) {
  std::ofstream(folder + "/list.cfg") << "[list]\ngames = " << games << "\n";
  auto list = std::make_unique<UI::ListPage>(folder, title);
  UI::ListPage* page = list.get();
  page->Problems = screen.Problems;
  page->SetScreen(&screen);
  page->SetCanvasHWND(screen.CanvasHWND.get());
  auto icon = UI::NewIconItem();
  icon->MyType = UI::Number(UI::IconType::DIR);
  icon->AddLabel(title, screen.IconFont);
  icon->SetImgSurf(home.Icons.front()->GetImgSurf());
  icon->LinkPage = std::move(list);
  home.Icons.push_back(std::move(icon));
  return page;
}

World& world() {
  static World* w = [] {
    auto* w = new World;
    w->shell = benchsupport::StartQuietShell();
    UI::MainScreen& screen = *w->shell.screen;
    w->home = dynamic_cast<UI::Page*>(screen.CurrentPage);
    const std::string lists = freshFolder("lists");
    std::filesystem::create_directories(lists + "/Favourites/Roms");
    std::filesystem::create_directories(lists + "/Recent/Roms");
    const std::vector<std::string> many = makeGames(lists + "/Favourites/Roms", 1000);
    const std::vector<std::string> few = makeGames(lists + "/Recent/Roms", 30);
    const auto before = static_cast<int64_t>(w->home->Icons.size());
    w->favouritesPeer = addListIcon(screen, *w->home, "Favourites", lists + "/Favourites",
                                    lists + "/Favourites/Roms");
    w->recentPeer =
        addListIcon(screen, *w->home, "Recent", lists + "/Recent", lists + "/Recent/Roms");
    w->home->PlaceRow(w->home->IconIndex, before);
    std::string problem;
    for (Kept* kept : {&w->disk, &w->memory}) {
      for (const std::string& game : many) kept->lists.ToggleFavourite(game, problem);
      // Newest first: the last one added is the list's first row.
      for (auto it = few.rbegin(); it != few.rend(); ++it) kept->lists.AddRecent(*it, problem);
    }
    vexilo::display::SetFlipHook(&w->first);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return w;
  }();
  return *w;
}

// The shell's loop step for one logical key: from the key queued to the first frame shown.
double shellKey(World& w, const std::string& logical) {
  return benchsupport::KeyToFrameUs(w.shell, w.first,
                                    SDL_GetKeyFromName(UI::Lookup(UI::CurKeys, logical).c_str()));
}

int64_t indexOf(const World& w, const UI::PageInterface* link) {
  for (size_t i = 0; i < w.home->Icons.size(); ++i) {
    if (w.home->Icons[i]->GetLinkPage() == link) return static_cast<int64_t>(i);
  }
  std::abort();
}

// The home page shown with the lists' marks and icons the kept one's, and chosen the icon that
// leads to link (or, without one, the icon at index).
void homeWith(World& w, Kept& kept, int64_t index, const UI::PageInterface* link = nullptr) {
  UI::MainScreen& screen = *w.shell.screen;
  while (screen.MyPageStack->Pop() != nullptr) {
  }
  screen.CurrentPage = w.home;
  screen.Marks = &kept.marks;
  kept.pages.Show(screen);
  w.home->PlaceRow(link != nullptr ? indexOf(w, link) : index,
                   static_cast<int64_t>(w.home->Icons.size()));
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_FavouriteKey(benchmark::State& state) {
  World& w = world();
  const int64_t entry = 1;  // Apps on the demonstration home page
  std::vector<double> ours, peer, sync, oursCpu, peerCpu;
  const int fd1 =
      ::open((w.state + "/../bench-kept-sync").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  char byte = 'a';
  bool checked = false;
  for (auto _ : state) {
    homeWith(w, w.disk, entry);
    w.first.keep = !checked;
    double cpu0 = ThreadCpuUs();
    ours.push_back(shellKey(w, "Y"));
    oursCpu.push_back(ThreadCpuUs() - cpu0);
    const std::vector<Uint8> oursFrame = w.first.bytes;
    homeWith(w, w.memory, entry);
    cpu0 = ThreadCpuUs();
    const auto t0 = Clock::now();
    shellKey(w, "Y");
    const std::string text =
        programs::EntryListText(programs::EntryList::Favourites, w.memory.lists.Favourites());
    const int fd = ::open(w.peerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("the peer's write");
    }
    if (fd >= 0) ::close(fd);
    peer.push_back(UsBetween(t0, Clock::now()));
    peerCpu.push_back(ThreadCpuUs() - cpu0);
    if (!checked) {
      checked = true;
      if (oursFrame.empty() || oursFrame != w.first.bytes) {
        state.SkipWithError("the peer's frame is not the shell's");
      }
      w.first.keep = false;
    }
    const auto s0 = Clock::now();
    if (::pwrite(fd1, &byte, 1, 0) != 1 || ::fsync(fd1) != 0) state.SkipWithError("sync");
    ++byte;
    sync.push_back(UsBetween(s0, Clock::now()));
  }
  ::close(fd1);
  // An odd number of toggles leaves the entry a favourite: taken back, untimed, in both.
  if (ours.size() % 2 == 1) {
    homeWith(w, w.disk, entry);
    shellKey(w, "Y");
    homeWith(w, w.memory, entry);
    shellKey(w, "Y");
  }
  if (readAll(w.state + "/favourites") !=
      programs::EntryListText(programs::EntryList::Favourites, w.disk.lists.Favourites())) {
    state.SkipWithError("the shell's file is not its list");
  }
  if (ours.size() % 2 == 0 && readAll(w.peerFile) != readAll(w.state + "/favourites")) {
    state.SkipWithError("the peer wrote other bytes");
  }
  const auto o = benchsupport::SpreadOf(ours), p = benchsupport::SpreadOf(peer);
  const auto s = benchsupport::SpreadOf(sync);
  benchsupport::ReportSpread(state, "shell_us", o);
  benchsupport::ReportSpread(state, "peer_us", p);
  benchsupport::ReportSpread(state, "sync_alone_us", s);
  state.counters["ratio"] = o.median / p.median;
  // The drawing thread's own time, the disk's waits left out.
  const auto oc = benchsupport::SpreadOf(oursCpu), pc = benchsupport::SpreadOf(peerCpu);
  benchsupport::ReportSpread(state, "shell_cpu_us", oc);
  benchsupport::ReportSpread(state, "peer_cpu_us", pc);
  state.counters["cpu_ratio"] = oc.median / pc.median;
}
BENCHMARK(BM_FavouriteKey)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Enter on the kept page's icon beside Enter on its peer list's icon, then back home untimed.
void openPage(benchmark::State& state, bool favourites) {
  World& w = world();
  UI::KeptPage& kept = favourites ? w.disk.pages.Favourites() : w.disk.pages.Recent();
  UI::ListPage* list = favourites ? w.favouritesPeer : w.recentPeer;
  std::vector<double> ours, peer;
  bool checked = false;
  for (auto _ : state) {
    homeWith(w, w.disk, 0, &kept);
    w.first.keep = !checked;
    ours.push_back(shellKey(w, "Enter"));
    const std::vector<Uint8> oursFrame = w.first.bytes;
    if (w.shell.screen->CurrentPage != &kept) state.SkipWithError("the page did not open");
    homeWith(w, w.disk, 0, list);
    peer.push_back(shellKey(w, "Enter"));
    if (w.shell.screen->CurrentPage != list) state.SkipWithError("the list did not open");
    if (!checked) {
      checked = true;
      // The foot bar's 20 rows are left out for the Recent page.
      const size_t compared =
          favourites ? oursFrame.size()
                     : static_cast<size_t>(w.first.pitch) * static_cast<size_t>(240 - 20);
      if (oursFrame.size() != w.first.bytes.size() || oursFrame.empty() ||
          !std::equal(oursFrame.begin(), oursFrame.begin() + static_cast<long>(compared),
                      w.first.bytes.begin())) {
        state.SkipWithError("the peer's frame is not the page's");
      }
      w.first.keep = false;
    }
  }
  homeWith(w, w.disk, 1);
  const auto o = benchsupport::SpreadOf(ours), p = benchsupport::SpreadOf(peer);
  benchsupport::ReportSpread(state, "page_us", o);
  benchsupport::ReportSpread(state, "list_page_us", p);
  state.counters["ratio"] = o.median / p.median;
  // A frame at 60 Hz.
  state.counters["of_a_frame"] = o.high / 16667.0;
}
void BM_OpenFavourites(benchmark::State& state) {
  openPage(state, true);
}
void BM_OpenRecent(benchmark::State& state) {
  openPage(state, false);
}
BENCHMARK(BM_OpenFavourites)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenRecent)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ShellBenchMain(argc, argv);
}
