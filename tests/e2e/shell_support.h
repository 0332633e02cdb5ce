#pragma once
// What the shell program's end-to-end tests share: a small menu of solid-colour pictures, the
// expected canvas composed from those parts, and picture comparisons of screen regions.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shell_run.h"
#include "support/clock_text.h"

namespace shelltest {

// The whole of a file as bytes (empty when it cannot be read).
inline std::string ReadFile(const std::string& path) {
  return pocketron::test::detail::ReadFile(path);
}

using e2e::Rgb;

// A sanitizer build: its programs run several times slower and keep freed memory aside, so
// timings and resident sizes measured in it are reported, not held to bounds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Waits until the condition holds; false when it still does not after e2e::kTimeout.
inline bool WaitFor(const std::function<bool()>& cond) {
  const auto deadline = e2e::Clock::now() + e2e::kTimeout;
  while (!cond()) {
    if (e2e::Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// How many lines of the text (a program's standard error, say) hold the part.
inline int LinesWith(const std::string& text, const std::string& part) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

inline const Rgb kWhite{255, 255, 255};
inline const Rgb kRed{200, 30, 40};
inline const Rgb kGreen{20, 180, 60};
inline const Rgb kBlue{30, 60, 210};
inline const Rgb kYellow{230, 200, 20};

// A w x h picture of one opaque colour.
inline void WritePicture(const std::string& path, int w, int h, const Rgb& c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c[0], c[1], c[2], 255));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

// The home page holds four scripts with solid pictures (so its row scrolls one slot) and a
// sub-menu of two scripts.
inline const std::vector<Rgb> kHomeColours{kRed, kGreen, kBlue, kYellow};
inline void WriteMenu(const e2e::RuntimeTree& t) {
  const char* names[] = {"Red", "Green", "Blue", "Yellow"};
  for (int i = 0; i < 4; ++i) {
    const std::string n = names[i];
    t.Write("Menu/10_Home/" + std::to_string(10 + 10 * i) + "_" + n + ".sh", "#!/bin/sh\n", true);
    WritePicture(t.Path("Menu/10_Home/" + n + ".png"), 80, 80, kHomeColours[i]);
  }
  t.Write("Menu/10_Home/50_Sub/10_One.sh", "#!/bin/sh\n", true);
  t.Write("Menu/10_Home/50_Sub/20_Two.sh", "#!/bin/sh\n", true);
}

// Where the home page's icons stand with icon `chosen` chosen: the row scrolled by
// clamp(chosen - 1, 0, n - 3) slots of 100 pixels, the chosen icon 20 pixels higher.
struct IconPlace {
  int x, y;  // centre on the canvas
};
inline std::vector<IconPlace> HomePlaces(int chosen, int n = 5) {
  const int scroll = std::clamp(chosen - 1, 0, std::max(n - 3, 0));
  std::vector<IconPlace> places;
  for (int i = 0; i < n; ++i)
    places.push_back({60 + 100 * i - 100 * scroll, i == chosen ? 77 : 97});
  return places;
}

// Checks the canvas rows (25-219) of a screen: white, with each solid picture's 80 x 80 box at
// its place. The caption band below each icon and the selector square round the chosen one
// are the only pixels left unchecked.
inline ::testing::AssertionResult CanvasShows(const e2e::Picture& shot,
                                              const std::vector<IconPlace>& places,
                                              const std::vector<Rgb>& colours, int chosen,
                                              const std::string& name) {
  if (shot.width != 320 || shot.height != 240)
    return ::testing::AssertionFailure() << "no 320 x 240 picture for " << name;
  auto inBox = [](int x, int y, int x0, int y0, int w, int h) {
    return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
  };
  auto want = [&](int x, int y) -> std::optional<Rgb> {
    const int cy = y - 25;
    if (cy < 0 || cy >= 195) return shot.At(x, y);  // outside the canvas
    for (size_t i = 0; i < places.size(); ++i) {
      const IconPlace& p = places[i];
      if (static_cast<int>(i) == chosen && inBox(x, cy, p.x - 46, p.y - 46, 92, 92))
        return std::nullopt;
      if (inBox(x, cy, p.x - 50, p.y + 40, 100, 40)) return std::nullopt;  // caption
      if (inBox(x, cy, p.x - 40, p.y - 40, 80, 80)) {
        if (i < colours.size()) return colours[i];
        return std::nullopt;  // a generated picture
      }
    }
    return kWhite;
  };
  e2e::Picture expected = shot;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (auto c = want(x, y)) expected.Set(x, y, *c);
  return e2e::SamePixels(shot, expected, name);
}

// The rows y0..y1-1 of a picture (the bars and canvas can be compared apart).
inline e2e::Picture Rows(const e2e::Picture& p, int y0, int y1) {
  e2e::Picture out;
  if (p.Empty()) return out;
  out.width = p.width;
  out.height = y1 - y0;
  out.rgb.assign(p.rgb.begin() + static_cast<long>(y0) * p.width * 3,
                 p.rgb.begin() + static_cast<long>(y1) * p.width * 3);
  return out;
}

// Below the title bar (its clock and volume are live), the screen of a running shell comes to
// match the preview's picture after the same keys.
inline ::testing::AssertionResult MatchesPreview(e2e::ShellRun& run,
                                                 const std::vector<std::string>& keys,
                                                 const std::string& name) {
  std::string list;
  for (const std::string& k : keys) list += (list.empty() ? "" : ",") + k;
  std::vector<std::string> args;
  if (!keys.empty()) args = {"--keys", list};
  e2e::Preview p = e2e::RunPreview(run.Tree(), args, "preview-" + name);
  const e2e::Picture want = Rows(p.Picture(static_cast<int>(keys.size())), 25, 240);
  e2e::Picture shot = e2e::ScreenshotWhen(
      run.X(), run.Win(), [&](const e2e::Picture& s) { return Rows(s, 25, 240).rgb == want.rgb; });
  return e2e::SamePixels(Rows(shot, 25, 240), want, name);
}

inline std::string ClockNow() {
  return testsupport::ClockText();
}

// The live title bar comes to match the preview's with the current clock and these options.
inline ::testing::AssertionResult BarShows(e2e::ShellRun& run,
                                           const std::vector<std::string>& status,
                                           const std::string& name) {
  std::string previewClock;
  e2e::Picture want;
  auto ready = [&](const e2e::Picture& shot) {
    if (const std::string c = ClockNow(); c != previewClock) {
      previewClock = c;
      std::vector<std::string> args{"--clock", c};
      args.insert(args.end(), status.begin(), status.end());
      want = Rows(e2e::RunPreview(run.Tree(), args, "bar-" + name).Picture(0), 0, 25);
    }
    return Rows(shot, 0, 25).rgb == want.rgb;
  };
  e2e::Picture shot = e2e::ScreenshotWhen(run.X(), run.Win(), ready);
  // Only when no screenshot was compared: asked again, the minute might have turned since the
  // matching one, and a preview of the new minute would not match it.
  if (want.Empty()) ready(shot);
  return e2e::SamePixels(Rows(shot, 0, 25), want, name);
}

// The null sink's pactl listing with its 42 % replaced by percent.
inline std::string NullSink(const std::string& percent) {
  std::ifstream in(REPO_ROOT "/tests/fixtures/mixer/pactl_null_sink.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = text.find("42%"); at != std::string::npos;
       at = text.find("42%", at + percent.size())) {
    text.replace(at, 3, percent);
  }
  return text;
}

}  // namespace shelltest
