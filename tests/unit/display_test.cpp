// The display module on SDL's dummy video driver: start-up, the window and its back buffer,
// Flip, and the fatal stops.
#include "vexilo/display/display.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "unit/unit_support.h"
#include "vexilo/color/color.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/surface/surface.h"
#include "vexilo/vexilo.h"

namespace {

namespace display = vexilo::display;
using vexilo::Color;

// Returns the red, green and blue of one window pixel and drops its alpha. The surface is fetched
// again on each call, and x and y must lie inside it because nothing checks them.
std::array<uint8_t, 3> windowRgb(int x, int y) {
  SDL_Surface* s = display::WinSurface();
  Uint32 value = 0;
  // Rows are stepped by pitch, in bytes, since a row may be padded. The zero start of value keeps
  // the bytes that a format under four bytes per pixel leaves uncopied at zero.
  std::memcpy(&value,
              static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

// EXPECT_EXIT runs its statement in a child process, so the exit ends only the child. The anchors
// demand that the message is all of stderr.
TEST(DisplayDeathTest, SetModeBeforeInitStops) {
  EXPECT_EXIT(display::SetMode(320, 240, 0, 32), ::testing::ExitedWithCode(2),
              "^run vexilo.DisplayInit first\n$");
  EXPECT_EXIT(display::AssertInited(), ::testing::ExitedWithCode(2),
              "^run vexilo.DisplayInit first\n$");
}

TEST(DisplayDeathTest, FlipBeforeSetModeDoesNothing) {
  // Flip is tried before Init, then after Init with no window. Only a child that survives both
  // prints the line, and it must end itself, because a death test fails if its statement simply
  // finishes.
  EXPECT_EXIT(
      {
        display::Flip();
        display::Init();
        display::Flip();
        std::fprintf(stderr, "still here\n");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "(^|\n)still here\n$");
}

TEST(DisplayDeathTest, FailedStartStopsWithSdlsText) {
  // The driver name is changed in the child alone, so later tests keep their own video driver.
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "nosuch", 1);
        display::Init();
      },
      ::testing::ExitedWithCode(2), "^nosuch not available\n$");
}

TEST(DisplayDeathTest, WindowThatCannotBeMadeStops) {
  // The dummy video driver has no OpenGL.
  EXPECT_EXIT(
      {
        vexilo::Startup();
        display::Init();
        display::SetMode(320, 240, SDL_WINDOW_OPENGL, 32);
      },
      ::testing::ExitedWithCode(2),
      "(^|\n)OpenGL support is either not configured in SDL or not available in current SDL "
      "video driver \\(dummy\\) or platform\n$");
}

// SDL starts with an empty Compose table; the programs started later see XCOMPOSEFILE as it was.
TEST(DisplayDeathTest, StartLeavesTheComposeTableSettingAsItWas) {
  // The null entry stands for an unset variable. Its cast lets both list elements deduce as const
  // char*.
  for (const char* before : {static_cast<const char*>(nullptr), "/home/u/.XCompose"}) {
    EXPECT_EXIT(
        {
          if (before != nullptr) setenv("XCOMPOSEFILE", before, 1);
          if (before == nullptr) unsetenv("XCOMPOSEFILE");
          display::Init();
          const char* after = std::getenv("XCOMPOSEFILE");
          std::fprintf(stderr, "%s\n", after != nullptr ? after : "unset");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        std::string("(^|\n)") + (before != nullptr ? before : "unset") + "\n$");
  }
}

class Display : public ::testing::Test {
 protected:
  // Runs once for the suite, so its tests share one display state. GoogleTest runs suites named
  // *DeathTest first, which is why those still find the module not started.
  static void SetUpTestSuite() {
    vexilo::Startup();
    EXPECT_TRUE(display::Init());
    EXPECT_TRUE(display::Inited());
  }
};

TEST_F(Display, SetModeOpensTheWindowAndItsBackBuffer) {
  SDL_Surface* back = nullptr;
  // The window work runs through the runner, as in the programs.
  vexilo::mainthread::MainThreadRun([&] { back = display::SetMode(320, 240, 0, 16); });
  // ASSERT ends the test here, as the checks below dereference the pointer.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back, display::BigSurface());
  SDL_Window* w = display::Window();
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "vexilo");
  EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN, 0u);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 320);
  EXPECT_EQ(wh, 240);
  // The depth argument is not used: the back buffer is a toolkit surface of the window's size.
  EXPECT_EQ(back->w, display::WinSurface()->w);
  EXPECT_EQ(back->h, display::WinSurface()->h);
  EXPECT_EQ(back->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888));
  const auto* px = static_cast<const uint8_t*>(back->pixels);
  // Pitch times height takes in any row padding: at least 320 * 4 * 240 = 307200 bytes. ASSERT
  // stops at the first wrong byte instead of reporting each one.
  for (int i = 0; i < back->pitch * back->h; ++i) ASSERT_EQ(px[i], 0) << "byte " << i;
}

TEST_F(Display, ExtraWindowFlagsAreKept) {
  SDL_Surface* earlier = display::SetMode(320, 240, 0, 32);
  SDL_Window* earlierWindow = display::Window();
  display::SetMode(100, 50, SDL_WINDOW_BORDERLESS, 32);
  // A second call opens a second window; the first one and its back buffer stay usable.
  EXPECT_NE(display::Window(), earlierWindow);
  EXPECT_NE(display::BigSurface(), earlier);
  vexilo::surface::Fill(earlier, Color{1, 2, 3, 4});
  // Byte 2 of the first pixel is blue, the 3 of the fill colour.
  EXPECT_EQ(static_cast<const uint8_t*>(earlier->pixels)[2], 3);
  Uint32 flags = SDL_GetWindowFlags(display::Window());
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(display::BigSurface()->w, 100);
  EXPECT_EQ(display::BigSurface()->h, 50);
}

TEST_F(Display, SetTitleNamesTheWindowsOpenedAfterIt) {
  display::SetMode(320, 240, 0, 32);
  SDL_Window* earlier = display::Window();
  display::SetTitle("Pocketron");
  display::SetMode(320, 240, 0, 32);
  EXPECT_STREQ(SDL_GetWindowTitle(display::Window()), "Pocketron");
  EXPECT_STREQ(SDL_GetWindowTitle(earlier), "vexilo");
  // The title outlasts a SetMode call, and another test in this suite expects "vexilo", so it is
  // put back.
  display::SetTitle("vexilo");
}

// The steps depend on their order: each Flip blends over the picture the one before it left.
TEST_F(Display, FlipCopiesTheBackBufferBlendingByItsAlpha) {
  SDL_Surface* back = display::SetMode(320, 240, 0, 32);
  vexilo::mainthread::MainThreadRun([&] {
    vexilo::surface::Fill(back, Color{255, 0, 0, 255});
    display::Flip();
  });
  EXPECT_EQ(windowRgb(0, 0), (std::array<uint8_t, 3>{255, 0, 0}));
  // The far corner shows that the copy reaches the last column and row.
  EXPECT_EQ(windowRgb(319, 239), (std::array<uint8_t, 3>{255, 0, 0}));

  // A transparent back buffer leaves the window's picture; a half-transparent one mixes.
  vexilo::surface::Fill(back, Color{0, 0, 255, 0});
  display::Flip();
  EXPECT_EQ(windowRgb(160, 120), (std::array<uint8_t, 3>{255, 0, 0}));
  vexilo::surface::Fill(back, Color{0, 0, 255, 128});
  display::Flip();
  std::array<uint8_t, 3> mixed = windowRgb(160, 120);
  // Alpha 128 over the red left in the window gives red 255 * 127 / 255 = 127 and blue 255 * 128 /
  // 255 = 128. The margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(mixed[0], 127, 2);
  EXPECT_EQ(mixed[1], 0);
  EXPECT_NEAR(mixed[2], 128, 2);
}

}  // namespace
