#pragma once
// Helpers of the title-bar, foot-bar and volume tests: the stand-in mixer commands, environment
// and temporary folders, a skin of solid-colour picture strips whose every frame has a colour of
// its own, pixel access, and a stand-in Wi-Fi source.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pixel_support.h"
#include "support/problem_sink.h"
#include "support/scoped_env.h"
#include "sysres/DBUS/dbus.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/ui.h"
#include "vexilo/color/color.h"
#include "vexilo/surface/surface.h"
#include "vexilo/vexilo.h"

namespace barstest {

namespace fs = std::filesystem;

inline const std::string kStandIns = std::string(REPO_ROOT) + "/tests/fixtures/mixer";

using pocketron::test::ScopedEnv;

// A fresh directory below the system's temporary folder, removed with its contents.
//
// A "threadsafe" death-test child runs its test again from the start and ends by a fatal stop,
// which runs no destructor. A directory made under a shared name is therefore made once, by
// the parent, which names it in the environment variable of that name; the child adopts it and
// leaves its removal to the parent.
class TempDir {
 public:
  explicit TempDir(const char* sharedName = nullptr) : sharedName_(sharedName) {
    const char* inherited = sharedName != nullptr ? std::getenv(sharedName) : nullptr;
    if (inherited != nullptr && !GTEST_FLAG_GET(internal_run_death_test).empty()) {
      path_ = inherited;
      adopted_ = true;
      return;
    }
    std::string pattern = (fs::temp_directory_path() / "bars_test.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    if (sharedName_ != nullptr) ::setenv(sharedName_, path_.c_str(), 1);
  }
  ~TempDir() {
    if (adopted_) return;
    if (sharedName_ != nullptr) ::unsetenv(sharedName_);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  // The path as a folder prefix, with its trailing slash.
  std::string folder(const std::string& sub) const { return (path_ / sub).string() + "/"; }

 private:
  const char* sharedName_;
  fs::path path_;
  bool adopted_ = false;
};

inline void WriteText(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The colour of frame `frame` of picture strip `strip`: opaque and unique over every strip
// and frame the tests make, and far from the skin's greys and white.
inline vexilo::Color FrameColor(int strip, int frame) {
  return vexilo::Color{static_cast<uint32_t>(16 + 24 * strip),
                       static_cast<uint32_t>(8 + 20 * frame), 77, 255};
}

// The strips of the test skin and their number in FrameColor.
enum Strip { kWifi, kCharging, kDischarging, kUnknown, kSound, kCorners, kKeys };

// Writes a vertical strip of `frames` frames of w x h, each filled with FrameColor(strip, k).
inline void WriteStrip(const fs::path& path, int strip, int frames, int w, int h) {
  fs::create_directories(path.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h * frames, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int k = 0; k < frames; ++k) {
    vexilo::Color c = FrameColor(strip, k);
    SDL_Rect r{0, k * h, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.R, c.G, c.B, c.A));
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// The bars' pictures below dir: titlebar_icons/, footbar_icons/ and icons/roundcorners.png.
inline void WriteTestSkin(const TempDir& dir) {
  const fs::path t = dir.path() / "titlebar_icons";
  WriteStrip(t / "wifi.png", kWifi, 5, 18, 18);
  WriteStrip(t / "withcharging.png", kCharging, 9, 18, 18);
  WriteStrip(t / "without_charging.png", kDischarging, 9, 18, 18);
  WriteStrip(t / "battery_unknown.png", kUnknown, 1, 18, 18);
  WriteStrip(t / "soundvolume.png", kSound, 4, 18, 18);
  WriteStrip(dir.path() / "footbar_icons" / "footbar.png", kKeys, 5, 18, 18);
  WriteStrip(dir.path() / "icons" / "roundcorners.png", kCorners, 4, 10, 10);
}

// The toolkit's and the shell's start-up, once per test program (fonts from the repository's
// skin, which is the working directory of the tests). Death tests then re-run the test program
// for the one test, so no thread of the parent is forked.
inline void StartOnce() {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static const bool started = [] {
    vexilo::Startup();
    sysres::UI::Startup(pocketron::test::LauncherProblems());
    return true;
  }();
  (void)started;
}

// Puts the test skin's corner strip into the shared icon pool under "roundcorners".
inline void UseTestCorners(const TempDir& dir) {
  SDL_Surface* s = IMG_Load((dir.path() / "icons" / "roundcorners.png").c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  sysres::UI::MyIconPool->Icons["roundcorners"] = vexilo::SurfacePtr(s);
}

using pixeltest::PixelAt;

inline std::string ColorText(const vexilo::Color& c) {
  std::ostringstream out;
  out << "(" << c.R << ", " << c.G << ", " << c.B << ", " << c.A << ")";
  return out.str();
}

// Every pixel of the rectangle has the colour; the first few that do not are reported.
inline ::testing::AssertionResult AreaIs(SDL_Surface* s, SDL_Rect r, const vexilo::Color& c) {
  int wrong = 0;
  std::ostringstream why;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) {
      vexilo::Color got = PixelAt(s, x, y);
      if (got == c) continue;
      if (++wrong <= 5) why << " (" << x << ", " << y << ") is " << ColorText(got) << ";";
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixels of (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h
         << ") are not " << ColorText(c) << ":" << why.str();
}

// The pictures are identical; otherwise both are written next to each other under the
// temporary folder (and the differing pixels in white on black) so the failure can be looked at.
inline ::testing::AssertionResult SamePicture(SDL_Surface* actual, SDL_Surface* expected,
                                              const std::string& name) {
  if (actual->w != expected->w || actual->h != expected->h) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  int wrong = 0;
  std::ostringstream why;
  SDL_Surface* diff =
      SDL_CreateRGBSurfaceWithFormat(0, actual->w, actual->h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(diff, nullptr, SDL_MapRGBA(diff->format, 0, 0, 0, 255));
  for (int y = 0; y < actual->h; ++y) {
    for (int x = 0; x < actual->w; ++x) {
      vexilo::Color a = PixelAt(actual, x, y);
      vexilo::Color e = PixelAt(expected, x, y);
      if (a == e) continue;
      SDL_Rect dot{x, y, 1, 1};
      SDL_FillRect(diff, &dot, SDL_MapRGBA(diff->format, 255, 255, 255, 255));
      if (++wrong <= 5) {
        why << " (" << x << ", " << y << ") is " << ColorText(a) << ", expected " << ColorText(e)
            << ";";
      }
    }
  }
  if (wrong == 0) {
    SDL_FreeSurface(diff);
    return ::testing::AssertionSuccess();
  }
  fs::path out = fs::temp_directory_path() / ("bars_test_" + name);
  IMG_SavePNG(actual, (out.string() + "_actual.png").c_str());
  IMG_SavePNG(expected, (out.string() + "_expected.png").c_str());
  IMG_SavePNG(diff, (out.string() + "_diff.png").c_str());
  SDL_FreeSurface(diff);
  return ::testing::AssertionFailure()
         << wrong << " pixels differ (pictures at " << out.string() << "_*.png):" << why.str();
}

// Rows y .. y+h-1 of a surface as a picture of their own (an exact copy).
inline vexilo::SurfacePtr Rows(SDL_Surface* s, int y, int h) {
  vexilo::SurfacePtr out = vexilo::surface::Surface(s->w, h);
  SDL_Rect area{0, y, s->w, h};
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(s, &area, out.get(), nullptr);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  return out;
}

// The picture as an alpha-blending copy onto a transparent surface leaves it (the back
// buffer of the bar tests starts transparent).
inline vexilo::SurfacePtr CopiedOntoTransparent(SDL_Surface* picture) {
  vexilo::SurfacePtr copy = vexilo::surface::Surface(picture->w, picture->h);
  vexilo::surface::Blit(copy.get(), picture, nullptr, nullptr);
  return copy;
}

// What a bar must show, composed by hand (each bar's test says where the parts go) to compare
// pixel by pixel: a 320-pixel-wide picture of one background colour that frames of strips and
// rows are put on.
class BarPicture {
 public:
  BarPicture(int height, const vexilo::Color& background)
      : picture_(vexilo::surface::Surface(320, height)) {
    vexilo::surface::Fill(picture_.get(), background);
  }
  // Frame k of a strip of size x size frames, its top-left corner at (x, y).
  void frame(SDL_Surface* strip, int size, int k, int x, int y) {
    SDL_Rect area{0, k * size, size, size};
    SDL_Rect pos{x, y, 0, 0};
    vexilo::surface::Blit(picture_.get(), strip, &pos, &area);
  }
  // Row y across the whole picture in colour c (a separator line).
  void row(int y, const vexilo::Color& c) {
    SDL_Rect r{0, y, 320, 1};
    SDL_FillRect(picture_.get(), &r, SDL_MapRGBA(picture_->format, c.R, c.G, c.B, c.A));
  }
  SDL_Surface* get() { return picture_.get(); }

 protected:
  vexilo::SurfacePtr picture_;
};

// The fixture of a bar's tests: the test skin (its corner strip in the icon pool), a main
// screen with the skin's colours over a transparent 320 x 240 back buffer, and the bar, made by
// newBar, reading its pictures from the skin's folder of that name.
template <typename Bar>
class BarFixture : public ::testing::Test {
 protected:
  using NewBar = std::unique_ptr<Bar> (*)();
  BarFixture(NewBar newBar, const char* folder) : newBar_(newBar), folder_(folder) {}

  static void SetUpTestSuite() { StartOnce(); }

  void SetUp() override {
    WriteTestSkin(skin_);
    UseTestCorners(skin_);
    screen_ = sysres::UI::NewMainScreen();
    screen_->Problems = &pocketron::test::LauncherProblems();
    screen_->SkinManager = sysres::UI::NewSkinManager();
    screen_->SkinManager->Problems = screen_->Problems;
    screen_->SkinManager->Init();
    back_ = vexilo::surface::Surface(320, 240);
    screen_->HWND = back_.get();
    bar_ = newBar_();
    bar_->icon_base_path = skin_.folder(folder_);
  }

  vexilo::Color color(const char* name) { return *screen_->SkinManager->GiveColor(name); }

  TempDir skin_{"BARS_TEST_SKIN_DIR"};
  std::unique_ptr<sysres::UI::MainScreen> screen_;
  vexilo::SurfacePtr back_;
  std::unique_ptr<Bar> bar_;

 private:
  NewBar newBar_;
  const char* folder_;
};

// A Wi-Fi source whose answers the test sets; it counts the questions.
class StandInWifi : public sysres::DBUS::DBusInterface {
 public:
  bool Connected = false;
  int64_t Strength = 0;
  int Questions = 0;
  bool IsWifiConnectedNow() override {
    ++Questions;
    return Connected;
  }
  int64_t WifiStrength() override {
    ++Questions;
    return Strength;
  }
};

}  // namespace barstest
