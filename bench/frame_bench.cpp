// One launcher frame through the shell beside the same work written in plain SDL, on SDL's
// dummy video driver, in the same run:
//   PageFrame   a five-icon page with captions: Page::Draw, then the main screen's canvas onto
//               the back buffer and Flip (MainScreen::SwapAndShow).
//   BigPageFrame the same for a page of 2 500 icons, nearly all of them off the canvas (each
//               still writes its line).
//   BarsFrame   the title bar and foot bar drawn onto the back buffer (no network client: the
//               Wi-Fi questions are the bus's time, not the bar's); TitleBarDraw and
//               FootBarDraw are its two halves.
// Each has a Plain twin: what a careful programmer would write in plain SDL and SDL2_ttf for
// the same picture and the same diagnostic lines. The plain page frame renders its captions
// once, then each frame fills, blits the captions, icons and selector and makes the same two
// blended full-screen copies; the plain bars render their changing texts every frame, as the
// bars do. At start-up a check that both leave the same pixels (back buffer and window) and
// write the same lines. The
// */alternating runs draw both in turn under the same load: their ratio counter is the figure
// to read. The */10000frames runs report the resident memory before and after 10 000 frames. Read
// the ratios shell / plain; absolute times are noise on shared machines. Runs from the repository
// root (fonts, skin, menu pictures, stand-in mixer).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_support.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/foot_bar.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/label.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/ui.h"
#include "vexilo/display/display.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"
#include "vexilo/vexilo.h"

namespace UI = sysres::UI;

namespace {

// Everything both sides draw with, made once.
struct World {
  SDL_Surface* back = nullptr;
  std::unique_ptr<UI::MainScreen> screen;
  std::unique_ptr<UI::Page> page;
  std::unique_ptr<UI::TitleBar> titleBar;
  std::unique_ptr<UI::FootBar> footBar;
  std::string mixerDir;
  // A page of kBigPage icons on the same screen, most of them off the canvas.
  std::unique_ptr<UI::Page> bigPage;
};

constexpr int kBigPage = 2500;

World* built = nullptr;

World& world() {
  static World* w = [] {
    auto* w = new World;
    vexilo::display::Init();
    w->back = vexilo::display::SetMode(320, 240, 0, 32);
    UI::MyIconPool->Init();
    w->screen = UI::NewMainScreen();
    w->screen->Problems = &benchsupport::Problems();
    UI::MainScreen& screen = *w->screen;
    screen.HWND = w->back;
    screen.CanvasHWND = vexilo::surface::Surface(screen.Width, screen.Height);
    screen.SkinManager = UI::NewSkinManager();
    screen.SkinManager->Problems = &benchsupport::Problems();
    screen.SkinManager->Init();

    // A page laid out on the screen's canvas and shown, as the main screen lays out its own.
    auto layOut = [&screen](UI::Page& p) {
      p.SetCanvasHWND(screen.CanvasHWND.get());
      p.UpdateIconNumbers();
      p.SetScreen(&screen);
      p.Adjust();
      p.SetOnShow(true);
    };

    w->page = UI::NewPage();
    UI::Page& page = *w->page;
    page.Name = "Games";
    const char* icons[][2] = {{"Menu/10_Home/10_Games/Snake.png", "Snake"},
                              {"Menu/10_Home/10_Games/Classics.png", "Classics"},
                              {"Menu/10_Home/10_Games/30_Classics/Breakout.png", "Breakout"},
                              {"Menu/10_Home/10_Games/30_Classics/30_Puzzles/Sudoku.png", "Sudoku"},
                              {"Menu/10_Home/10_Games/30_Classics/30_Puzzles/Mines.png", "Mines"}};
    for (auto& [image, name] : icons) {
      auto icon = UI::NewIconItem();
      icon->ImageName = image;
      icon->Problems = &benchsupport::Problems();
      icon->AddLabel(name, screen.IconFont);
      page.AppendIcon(std::move(icon));
    }
    layOut(page);
    screen.CurrentPage = &page;

    w->bigPage = UI::NewPage();
    UI::Page& big = *w->bigPage;
    big.Name = "Everything";
    for (int i = 0; i < kBigPage; ++i) {
      auto icon = UI::NewIconItem();
      icon->ImageName = icons[i % 5][0];
      icon->Problems = &benchsupport::Problems();
      icon->AddLabel(std::string(icons[i % 5][1]) + std::to_string(i), screen.IconFont);
      big.AppendIcon(std::move(icon));
    }
    layOut(big);

    // The title bar reads the volume once at Init: a stand-in mixer answers.
    std::string dir = (std::filesystem::temp_directory_path() / "frame_bench.XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    w->mixerDir = dir;
    std::ofstream(dir + "/pactl.txt") << "\tVolume: front-left: 1 /  55% / 0 dB\n";
    const std::string standIns = std::filesystem::absolute("tests/fixtures/mixer").string();
    setenv("PATH", (standIns + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("MIXER_OUTPUT", (dir + "/pactl.txt").c_str(), 1);
    {
      benchsupport::QuietStdout quiet;
      w->titleBar = UI::NewTitleBar();
      w->titleBar->Init(&screen);
      w->footBar = UI::NewFootBar();
      w->footBar->Init(&screen);
    }
    screen.TitleBar = w->titleBar.get();
    screen.FootBar = w->footBar.get();
    built = w;
    return w;
  }();
  return *w;
}

// ---- The shell's frames ----

void shellPageFrame(World& w) {
  w.page->Draw();
  w.screen->SwapAndShow();
}

void shellBarsFrame(World& w) {
  w.titleBar->Draw(w.page->GetName());
  w.footBar->SetLabelTexts(w.page->GetFootMsg());
  w.footBar->Draw();
}

// ---- The same work in plain SDL ----

// What the plain frames draw: the shell's own pictures and texts, taken once after layout.
struct PlainIcon {
  SDL_Surface* image;
  std::string caption;
  SDL_Surface* rendered;  // the caption, rendered once
  SDL_Rect imagePos;
  SDL_Rect captionPos;
  int captionW, captionH;
};

// A page's picture in plain SDL: its icons, captions and selector, taken after layout.
struct PlainPage {
  SDL_Surface* canvas;  // 320 x 195
  TTF_Font* iconFont;
  SDL_Color textColor;
  Uint32 white;
  std::vector<PlainIcon> icons;
  SDL_Surface* selector;
  SDL_Rect selectorPos;
};

struct Plain : PlainPage {
  PlainPage big;
  // Bars.
  SDL_Surface* titleCanvas;
  SDL_Surface* footCanvas;
  SDL_Surface* corners;
  SDL_Surface* strips[3];  // sound, Wi-Fi, battery
  int frames[3];
  SDL_Surface* keys;
  TTF_Font* titleFont;
  TTF_Font* timeFont;
  TTF_Font* keyFont;
  Uint32 titleBg, line, titleLine, footWhite, footLine;
  std::string title;
  std::string footTexts[5];
};

void takePage(World& w, UI::Page& page, PlainPage* p) {
  p->canvas = SDL_CreateRGBSurfaceWithFormat(0, 320, 195, 32, SDL_PIXELFORMAT_RGBA32);
  p->iconFont = w.screen->IconFont;
  p->textColor = SDL_Color{83, 83, 83, 255};
  p->white = SDL_MapRGBA(p->canvas->format, 255, 255, 255, 255);
  {
    const auto [px, py] = page.Coord();
    for (const auto& icon : page.GetIcons()) {
      auto* item = dynamic_cast<UI::IconItem*>(icon.get());
      PlainIcon pi;
      pi.image = item->ImgSurf;
      pi.caption = item->Label->GetText();
      TTF_SetFontStyle(p->iconFont, TTF_GetFontStyle(p->iconFont) & ~TTF_STYLE_BOLD);
      pi.rendered = TTF_RenderUTF8_Blended(p->iconFont, pi.caption.c_str(), p->textColor);
      const auto [lw, lh] = item->Label->Size();
      pi.captionW = static_cast<int>(lw);
      pi.captionH = static_cast<int>(lh);
      pi.imagePos = SDL_Rect{
          static_cast<int>(std::min<int64_t>(320, item->PosX + px - item->Width / 2)),
          static_cast<int>(std::min<int64_t>(240, item->PosY + py - item->Height / 2)), 0, 0};
      pi.captionPos = SDL_Rect{static_cast<int>(item->PosX + px - lw / 2),
                               static_cast<int>(item->PosY + py + item->Height / 2 + 6), 0, 0};
      p->icons.push_back(pi);
    }
    // The selector as the page places it: x after the selector's icon, y after the chosen one.
    auto* ps = dynamic_cast<UI::PageSelector*>(page.Ps.get());
    const auto& pageIcons = page.GetIcons();
    p->selector = ps->IconSurf;
    p->selectorPos =
        SDL_Rect{static_cast<int>(std::min<int64_t>(
                     pageIcons[page.PsIndex]->Coord().first + px - ps->Width / 2, page.Width)),
                 static_cast<int>(std::min<int64_t>(
                     pageIcons[page.IconIndex]->Coord().second - ps->Height / 2, page.Height)),
                 0, 0};
  }
}

Plain& plain() {
  static Plain* p = [] {
    World& w = world();
    auto* p = new Plain;
    takePage(w, *w.page, p);
    takePage(w, *w.bigPage, &p->big);

    p->titleCanvas = SDL_CreateRGBSurfaceWithFormat(0, 320, 25, 32, SDL_PIXELFORMAT_RGBA32);
    p->footCanvas = SDL_CreateRGBSurfaceWithFormat(0, 320, 20, 32, SDL_PIXELFORMAT_RGBA32);
    p->corners = UI::MyIconPool->GetImgSurf("roundcorners");
    p->strips[0] = w.titleBar->Icons.at("sound")->GetImgSurf();
    p->strips[1] = w.titleBar->Icons.at("wifistatus")->GetImgSurf();
    p->strips[2] = w.titleBar->Icons.at("battery")->GetImgSurf();
    p->frames[0] = static_cast<int>(w.titleBar->Icons.at("sound")->GetIconIndex());
    p->frames[1] = 0;
    p->frames[2] = static_cast<int>(w.titleBar->Icons.at("battery")->GetIconIndex());
    p->keys = w.footBar->KeyStrip.get();
    p->titleFont = w.titleBar->TitleFont;
    p->timeFont = w.titleBar->TimeFont;
    p->keyFont = w.footBar->LabelFont;
    const auto map = [&](SDL_Surface* s, const char* name) {
      auto c = w.screen->SkinManager->GiveColor(name);
      return SDL_MapRGBA(s->format, c->R, c->G, c->B, c->A);
    };
    p->titleBg = map(p->titleCanvas, "TitleBg");
    p->titleLine = map(p->titleCanvas, "Line");
    p->footWhite = map(p->footCanvas, "White");
    p->footLine = map(p->footCanvas, "Line");
    p->title = w.page->GetName();
    const UI::FootMsgs msgs = w.page->GetFootMsg();
    for (int i = 0; i < 5; ++i) p->footTexts[i] = msgs[i];
    return p;
  }();
  return *p;
}

void blitText(SDL_Surface* dst, TTF_Font* font, const std::string& text, SDL_Color color, int x,
              int y) {
  TTF_SetFontStyle(font, TTF_GetFontStyle(font) & ~TTF_STYLE_BOLD);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color);
  SDL_Rect pos{x, y, 0, 0};
  SDL_BlitSurface(s, nullptr, dst, &pos);
  SDL_FreeSurface(s);
}

void blitFrame(SDL_Surface* dst, SDL_Surface* strip, int size, int frame, int x, int y) {
  SDL_Rect area{0, frame * size, size, size};
  SDL_Rect pos{x, y, 0, 0};
  SDL_BlitSurface(strip, &area, dst, &pos);
}

void plainPageFrame(World& w, PlainPage& p) {
  SDL_FillRect(p.canvas, nullptr, p.white);
  for (const PlainIcon& icon : p.icons) {
    std::printf("IconItem Draw VCenter: %d %d %s\n", icon.captionW, icon.captionH,
                icon.caption.c_str());
    SDL_Rect captionPos = icon.captionPos;
    SDL_BlitSurface(icon.rendered, nullptr, p.canvas, &captionPos);
    SDL_Rect pos = icon.imagePos;
    SDL_BlitSurface(icon.image, nullptr, p.canvas, &pos);
  }
  std::puts("DrawPageSelector");
  SDL_Rect sel = p.selectorPos;
  SDL_BlitSurface(p.selector, nullptr, p.canvas, &sel);
  SDL_Rect where{0, 25, 320, 195};
  SDL_BlitSurface(p.canvas, nullptr, w.back, &where);
  SDL_BlitSurface(w.back, nullptr, vexilo::display::WinSurface(), nullptr);
  SDL_UpdateWindowSurface(vexilo::display::Window());
}

void plainTitleBar(World& w, Plain& p) {
  SDL_FillRect(p.titleCanvas, nullptr, p.titleBg);
  blitFrame(p.titleCanvas, p.corners, 10, 0, 0, 0);
  blitFrame(p.titleCanvas, p.corners, 10, 1, 310, 0);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M", &local);
  int tw = 0, th = 0, titleW = 0, titleH = 0;
  TTF_SizeUTF8(p.timeFont, clock, &tw, &th);
  TTF_SizeUTF8(p.titleFont, p.title.c_str(), &titleW, &titleH);
  blitText(p.titleCanvas, p.titleFont, p.title, p.textColor, 3, (24 - titleH) / 2);
  blitText(p.titleCanvas, p.timeFont, clock, p.textColor, 320 - tw / 2 - 3 - tw / 2, (24 - th) / 2);
  const int base = 263 - tw;
  blitFrame(p.titleCanvas, p.strips[1], 18, p.frames[1], base + 14, 3);
  blitFrame(p.titleCanvas, p.strips[0], 18, p.frames[0], base - 9, 3);
  blitFrame(p.titleCanvas, p.strips[2], 18, p.frames[2], base + 35, 3);
  SDL_Rect row{0, 24, 320, 1};
  SDL_FillRect(p.titleCanvas, &row, p.titleLine);
  SDL_BlitSurface(p.titleCanvas, nullptr, w.back, nullptr);
}

// The navigation hint, then the drawn right-hand hints from the right edge.
void plainFootBar(World& w, Plain& p) {
  SDL_FillRect(p.footCanvas, nullptr, p.footWhite);
  blitFrame(p.footCanvas, p.corners, 10, 2, 0, 10);
  blitFrame(p.footCanvas, p.corners, 10, 3, 310, 10);
  const SDL_Color keyColor{83, 83, 83, 255};
  auto hint = [&](int slot, int centre) {
    int lw = 0, lh = 0;
    TTF_SizeUTF8(p.keyFont, p.footTexts[slot].c_str(), &lw, &lh);
    blitText(p.footCanvas, p.keyFont, p.footTexts[slot], keyColor, centre + 12, 11 - lh / 2);
    blitFrame(p.footCanvas, p.keys, 18, slot, centre - 9, 2);
    return lw;
  };
  hint(0, 12);
  int used = 0;
  const int walk[4] = {4, 3, 2, 1};
  for (int i = 0; i < 4; ++i) {
    const std::string& text = p.footTexts[walk[i]];
    if (text.empty()) continue;
    int lw = 0, lh = 0;
    TTF_SizeUTF8(p.keyFont, text.c_str(), &lw, &lh);
    if (i > 0) used += 5;
    used += lw + 18;
    hint(walk[i], 320 - used);
  }
  SDL_Rect top{0, 0, 320, 1};
  SDL_FillRect(p.footCanvas, &top, p.footLine);
  SDL_Rect bottom{0, 220, 0, 0};
  SDL_BlitSurface(p.footCanvas, nullptr, w.back, &bottom);
}

void plainBarsFrame(World& w, Plain& p) {
  plainTitleBar(w, p);
  plainFootBar(w, p);
}

// ---- Benchmarks ----

using FrameFn = std::function<void()>;

// One frame kind, drawn by the shell and by its plain-SDL twin.
struct FramePair {
  const char* name;
  FrameFn shell;
  FrameFn plain;
};

std::vector<FramePair> framePairs() {
  return {
      {"PageFrame", [] { shellPageFrame(world()); }, [] { plainPageFrame(world(), plain()); }},
      {"BigPageFrame",
       [] {
         World& w = world();
         w.bigPage->Draw();
         w.screen->SwapAndShow();
       },
       [] { plainPageFrame(world(), plain().big); }},
      {"BarsFrame", [] { shellBarsFrame(world()); }, [] { plainBarsFrame(world(), plain()); }},
      {"TitleBarDraw", [] { world().titleBar->Draw(world().page->GetName()); },
       [] { plainTitleBar(world(), plain()); }},
      {"FootBarDraw",
       [] {
         World& w = world();
         w.footBar->SetLabelTexts(w.page->GetFootMsg());
         w.footBar->Draw();
       },
       [] { plainFootBar(world(), plain()); }},
  };
}

void runFrames(benchmark::State& state, const FrameFn& frame) {
  benchsupport::QuietStdout quiet;
  frame();  // warm the glyph caches of both sides alike
  for (auto _ : state) frame();
}

// Shell and plain frames in turn in one loop, so both see the same machine load; the ratio of
// their summed times is the figure to read.
void runAlternating(benchmark::State& state, const FramePair& pair) {
  using Clock = std::chrono::steady_clock;
  benchsupport::QuietStdout quiet;
  pair.shell();
  pair.plain();
  Clock::duration shell{}, plainTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    pair.shell();
    const auto t1 = Clock::now();
    pair.plain();
    shell += t1 - t0;
    plainTime += Clock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["shell_us"] = std::chrono::duration<double, std::micro>(shell).count() / n;
  state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plainTime).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(shell).count() /
                            std::chrono::duration<double>(plainTime).count();
}

// Resident memory before and after the frames.
void runMemory(benchmark::State& state, const FrameFn& frame) {
  benchsupport::QuietStdout quiet;
  frame();
  const int64_t before = benchsupport::StatusKiB("VmRSS");
  for (auto _ : state) frame();
  state.counters["rss_before_KiB"] = static_cast<double>(before);
  state.counters["rss_after_KiB"] = static_cast<double>(benchsupport::StatusKiB("VmRSS"));
}

// What one frame leaves: the back buffer, the window surface and the lines written.
struct FrameResult {
  std::vector<Uint8> back, window;
  std::string lines;
};

std::vector<Uint8> bytesOf(const SDL_Surface* s) {
  const auto* p = static_cast<const Uint8*>(s->pixels);
  return std::vector<Uint8>(p, p + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
}

FrameResult frameResult(const FrameFn& frame) {
  SDL_Surface* back = world().back;
  SDL_Surface* window = vexilo::display::WinSurface();
  // Each side starts from the same surfaces: a canvas pixel that is not quite opaque blends
  // with what lay there before.
  SDL_FillRect(back, nullptr, 0);
  SDL_FillRect(window, nullptr, 0);
  benchsupport::CapturedStdout captured;
  frame();
  FrameResult r{bytesOf(back), bytesOf(window), captured.Text()};
  return r;
}

// Pixels in which the plain frame's picture differs from the shell's (back buffer and window),
// and whether it wrote other lines: a plain twin that does not do the same work shows here.
void checkPlainTwin(const FramePair& pair) {
  const FrameResult shell = frameResult(pair.shell);
  const FrameResult plain = frameResult(pair.plain);
  const auto differing = [](const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    int64_t n = 0;
    for (size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) {
      n += std::memcmp(&a[i], &b[i], 4) != 0;
    }
    return n;
  };
  const int64_t back = differing(shell.back, plain.back);
  const int64_t window = differing(shell.window, plain.window);
  if (back != 0 || window != 0) {
    std::printf(
        "warning: the plain %s differs from the shell's in %lld back-buffer and %lld "
        "window pixels\n",
        pair.name, static_cast<long long>(back), static_cast<long long>(window));
  }
  if (shell.lines != plain.lines) {
    std::printf("warning: the plain %s writes other lines than the shell's\n", pair.name);
  }
}

void registerBenchmarks() {
  for (const FramePair& pair : framePairs()) {
    const std::string name = std::string("BM_") + pair.name;
    benchmark::RegisterBenchmark(name.c_str(), [pair](benchmark::State& s) {
      runFrames(s, pair.shell);
    })->Apply(benchsupport::CountedIterations);
    benchmark::RegisterBenchmark((name + "Plain").c_str(), [pair](benchmark::State& s) {
      runFrames(s, pair.plain);
    })->Apply(benchsupport::CountedIterations);
    benchmark::RegisterBenchmark((name + "/alternating").c_str(),
                                 [pair](benchmark::State& s) { runAlternating(s, pair); });
  }
  for (const FramePair& pair : framePairs()) {
    if (std::string(pair.name) != "PageFrame" && std::string(pair.name) != "BarsFrame") continue;
    const std::string name = std::string("BM_") + pair.name;
    benchmark::RegisterBenchmark((name + "/10000frames").c_str(), [pair](benchmark::State& s) {
      runMemory(s, pair.shell);
    })->Iterations(10000);
  }
}

// After the usual table, prints for each frame kind the ratio shell / plain: from the
// alternating run (both sides under the same load), and from the two separate runs. With
// repetitions the median stands for a benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && (r.run_type != Run::RT_Iteration || medians_.count(name))) continue;
      if (median) medians_.insert(name);
      times_[name] = r.GetAdjustedRealTime();
      auto ratio = r.counters.find("ratio");
      if (ratio != r.counters.end()) ratios_[name] = ratio->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const FramePair& pair : framePairs()) {
      const std::string name = std::string("BM_") + pair.name;
      const std::string alternating = name + "/alternating";
      if (ratios_.count(alternating)) {
        std::printf("ratio shell / plain, %s alternating: %.3f\n", pair.name, ratios_[alternating]);
      }
      if (times_.count(name) && times_.count(name + "Plain") && times_[name + "Plain"] > 0) {
        std::printf("ratio shell / plain, %s separate runs: %.3f\n", pair.name,
                    times_[name] / times_[name + "Plain"]);
      }
    }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> ratios_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  vexilo::Startup();
  UI::Startup(benchsupport::Problems());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerBenchmarks();
  for (const FramePair& pair : framePairs()) checkPlainTwin(pair);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  if (built != nullptr) std::filesystem::remove_all(built->mixerDir, ignored);
  std::fflush(stdout);
  std::_Exit(0);
}
