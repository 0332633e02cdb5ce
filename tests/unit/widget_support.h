#pragma once
// Helpers of the widget tests: the toolkit and shell start-up once per test program (fonts from
// skin/default/truetype, the icon pool), small real surfaces, pixel reads and picture files.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "pixel_support.h"
#include "support/problem_sink.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/ui.h"
#include "vexilo/color/color.h"
#include "vexilo/event/event.h"
#include "vexilo/surface/surface.h"
#include "vexilo/vexilo.h"

namespace widgettest {

// True when both surfaces exist and have the same size, format and pixels, row by row (the
// bytes past a row's pixels are not compared).
inline bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h ||
      a->format->format != b->format->format) {
    return false;
  }
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                    static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0) {
      return false;
    }
  }
  return true;
}

namespace fs = std::filesystem;

// A key-down of the logical key ("Enter", "Y"...) as the event module gives it to the pages.
inline vexilo::event::Event KeyEvent(const std::string& logicalName) {
  vexilo::event::Event e;
  e.Type = vexilo::event::EVENT_KEYDOWN;
  e.Data = {{"Repeat", ""},
            {"Key", sysres::UI::Lookup(sysres::UI::CurKeys, logicalName)},
            {"Mod", ""},
            {"Msg", ""}};
  return e;
}

// Runs in the repository root (CTest's working directory), where the skin lives.
class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    vexilo::Startup();
    sysres::UI::Startup(pocketron::test::LauncherProblems());
    sysres::UI::MyIconPool->Init();
  }
};

inline ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

inline TTF_Font* Font(const std::string& name) {
  return sysres::UI::Lookup(sysres::UI::Fonts, name);
}

// A toolkit surface of w x h filled with one colour.
inline vexilo::SurfacePtr Solid(int64_t w, int64_t h, const vexilo::Color& c) {
  vexilo::SurfacePtr s = vexilo::surface::Surface(w, h);
  vexilo::surface::Fill(s.get(), c);
  return s;
}

using pixeltest::PixelAt;

// Channels within tol of each other.
inline bool Near(const vexilo::Color& a, const vexilo::Color& b, uint32_t tol) {
  auto d = [](uint32_t x, uint32_t y) { return x > y ? x - y : y - x; };
  return d(a.R, b.R) <= tol && d(a.G, b.G) <= tol && d(a.B, b.B) <= tol && d(a.A, b.A) <= tol;
}

// True when every pixel of the rectangle has colour c.
inline bool AllOf(SDL_Surface* s, const SDL_Rect& r, const vexilo::Color& c) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      if (!(PixelAt(s, x, y) == c)) return false;
    }
  }
  return true;
}

// Counts the pixels of the surface that differ from c, and gives the box around them.
inline int64_t Differing(SDL_Surface* s, const vexilo::Color& c, SDL_Rect* box = nullptr) {
  int64_t n = 0;
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (PixelAt(s, x, y) == c) continue;
      ++n;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (box != nullptr)
    *box = n == 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return n;
}

// A fresh folder for picture files, removed again when destroyed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "widgettest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes the surface as a PNG named name and returns its path.
  std::string Png(const std::string& name, SDL_Surface* s) const {
    const std::string path = (path_ / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    return path;
  }

 private:
  fs::path path_;
};

}  // namespace widgettest
