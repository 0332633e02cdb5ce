// The launcher's first screen on a real window: the start-up order of the shell, and the
// picture read back pixel by pixel (title bar, canvas, icon pictures at their places, the
// selector, foot bar).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/launcher_run.h"

namespace {

using e2e::Rgb;

const Rgb kWhite{255, 255, 255};
const Rgb kTitleBg{228, 228, 228};
const Rgb kLine{169, 169, 169};
const Rgb kBlack{0, 0, 0};
const Rgb kRed{200, 30, 40};
const Rgb kGreen{20, 180, 60};
const Rgb kBlue{30, 60, 210};

// A w x h picture of one opaque colour.
void writePicture(const std::string& path, int w, int h, const Rgb& c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c[0], c[1], c[2], 255));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

// Three scripts with pictures on the home page, one more page, and a sub-menu.
void prepare(const e2e::RuntimeTree& t) {
  t.Write("Menu/10_Home/10_Red.sh", "#!/bin/sh\n", true);
  t.Write("Menu/10_Home/20_Green.sh", "#!/bin/sh\n", true);
  t.Write("Menu/10_Home/30_Blue.sh", "#!/bin/sh\n", true);
  writePicture(t.Path("Menu/10_Home/Red.png"), 80, 80, kRed);
  writePicture(t.Path("Menu/10_Home/Green.png"), 80, 80, kGreen);
  writePicture(t.Path("Menu/10_Home/Blue.png"), 64, 64, kBlue);
  t.Write("Menu/20_More/10_Sub/x.sh", "#!/bin/sh\n", true);
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  return it == lines.end() ? lines.size() : static_cast<size_t>(it - lines.begin());
}

class LauncherScreen : public ::testing::Test {
 protected:
  static e2e::LauncherRun::Options options() {
    e2e::LauncherRun::Options o;
    o.prepare = prepare;
    return o;
  }
  e2e::LauncherRun run{options()};
};

TEST_F(LauncherScreen, StartsUpInOrder) {
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const std::vector<std::string> lines = run.App().Lines();
  const size_t battery = indexOf(lines, "Could not open file ");
  const size_t volume = indexOf(lines, "current volume: 42");
  const size_t read = indexOf(lines, "Menu/20_More/Sub.png");  // a sub-menu without picture
  const size_t drawn = indexOf(lines, "IconItem Draw VCenter:");
  const size_t selector = indexOf(lines, "DrawPageSelector");
  const size_t dump = indexOf(lines, "MainScreen ");
  // The title bar reads battery and volume during its Init, before the menu is read; the
  // first draw follows the read, and the main screen's dump line ends the start-up.
  EXPECT_LT(battery, volume);
  EXPECT_LT(volume, read);
  EXPECT_LT(read, drawn);
  EXPECT_LT(drawn, selector);
  EXPECT_LT(selector, dump);
  ASSERT_LT(dump, lines.size()) << run.App().Describe();
  EXPECT_NE(lines[dump].find("Pages=2 PageMax=2 PageIndex=0 PosX=0 PosY=25 Width=320 Height=195"),
            std::string::npos)
      << lines[dump];
  EXPECT_NE(lines[dump].find("CurrentPage=\"Home\""), std::string::npos) << lines[dump];
}

bool fills(const e2e::Picture& p, int x0, int y0, int w, int h, const Rgb& c, std::string* where) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      if (p.At(x, y) != c) {
        std::ostringstream os;
        e2e::operator<<(e2e::operator<<(os << "(" << x << ", " << y << ") is ", p.At(x, y))
                            << ", expected ",
                        c);
        *where = os.str();
        return false;
      }
    }
  }
  return true;
}

TEST_F(LauncherScreen, FirstPictureHasBarsCanvasIconsAndSelector) {
  ASSERT_TRUE(run.Ready()) << run.App().Describe();
  const e2e::Picture shot = run.Shot();
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 240);
  std::string where;
  auto check = [&](int x, int y, int w, int h, const Rgb& c, const char* what) {
    bool ok = fills(shot, x, y, w, h, c, &where);
    if (!ok) shot.Save(e2e::FailurePath("first", ".png"));
    EXPECT_TRUE(ok) << what << ": " << where;
  };

  // Title bar: rounded top corners, the bar's background at its left below the title, the
  // separator line along row 24.
  EXPECT_TRUE(shot.At(0, 0) == kBlack);
  EXPECT_TRUE(shot.At(319, 0) == kBlack);
  check(0, 20, 40, 4, kTitleBg, "title bar background");
  check(0, 24, 320, 1, kLine, "title bar separator");

  // Canvas rows 25-219: the home page on white. The icons' centres are (60, 97), (160, 77)
  // (the second icon, chosen, stands 20 pixels higher) and (260, 97) on the canvas; each
  // picture is drawn with its top-left corner at the centre minus half the 80 x 80 box.
  check(0, 25, 20, 195, kWhite, "canvas left of the first icon");
  check(20, 25 + 57, 80, 80, kRed, "first icon");
  check(220, 25 + 57, 64, 64, kBlue, "third icon (64 x 64, at the box's top-left)");
  check(284, 25 + 57, 36, 64, kWhite, "right of the small third icon");
  // The selector (92 x 92) covers the chosen icon from (114, 31); its middle is clear.
  EXPECT_TRUE(shot.At(160, 25 + 77) == kGreen);
  EXPECT_TRUE(shot.At(116, 25 + 77) != kWhite) << "the selector's frame left of the chosen icon";
  check(114 + 92, 25 + 31, 14, 92, kWhite, "between the selector and the third icon");

  // Foot bar rows 220-239: the separator along its top row, white background, rounded bottom
  // corners, and the "Nav." hint at the left edge.
  check(0, 220, 320, 1, kLine, "foot bar separator");
  EXPECT_TRUE(shot.At(0, 239) == kBlack);
  EXPECT_TRUE(shot.At(319, 239) == kBlack);
  check(100, 225, 100, 14, kWhite, "foot bar between the hints");
  EXPECT_TRUE(shot.At(12, 230) != kWhite) << "the navigation key picture";
}

// The captions' sizes and pictures kept in the cache folder by one start serve the next: the
// second start writes the same lines and shows the same picture. The menu has captions on two
// pages, a sub-menu and generated icons (entries without a picture), in the skin's fonts.
TEST(LauncherKeptSizes, ASecondStartShowsWhatTheFirstShowed) {
  e2e::RuntimeTree cache;
  e2e::LauncherRun::Options o;
  o.prepare = [](const e2e::RuntimeTree& t) {
    prepare(t);
    t.Write("Menu/10_Home/40_Music Player.sh", "#!/bin/sh\n", true);
    t.Write("Menu/10_Home/50_Ünïcödé.sh", "#!/bin/sh\n", true);
    t.Write("Menu/10_Home/60_日本語/10_x.sh", "#!/bin/sh\n", true);
  };
  o.env["XDG_CACHE_HOME"] = cache.Dir();
  const std::string file = cache.Path("pocketron/captions");
  struct Start {
    std::vector<std::string> lines;
    e2e::Picture shot;
  };
  auto start = [&o] {
    e2e::LauncherRun run(o);
    EXPECT_TRUE(run.Ready()) << run.App().Describe();
    // The lines up to the first picture's: nothing after it is waited for.
    Start s{run.LinesToShown(), run.Shot()};
    EXPECT_TRUE(!s.lines.empty() && s.lines.back().rfind(e2e::LauncherRun::kShownLine, 0) == 0);
    return s;
  };
  const Start first = start();
  ASSERT_FALSE(first.shot.Empty());
  std::ifstream in(file, std::ios::binary);
  const std::string kept(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(kept.find("|Music Player\n"), std::string::npos);
  EXPECT_NE(kept.find("|日本語\n"), std::string::npos);
  const Start second = start();
  EXPECT_EQ(second.lines, first.lines);
  // Below the title bar, whose clock may have turned between the two starts.
  e2e::Picture a = first.shot, b = second.shot;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < a.width; ++x) {
      a.Set(x, y, kBlack);
      b.Set(x, y, kBlack);
    }
  }
  EXPECT_TRUE(e2e::SamePixels(b, a, "kept-sizes"));
}

}  // namespace
