// The font module with the skin's real TrueType files: opening, measuring, style, the three
// render modes, the empty text, and the fatal stops.
#include "vexilo/font/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "unit/unit_support.h"
#include "vexilo/surface/surface.h"

namespace {

namespace font = vexilo::font;
namespace surface = vexilo::surface;
using vexilo::Color;
using vexilo::SurfacePtr;

const std::string kVera = "skin/default/truetype/VeraMono.ttf";
const std::string kVarela = "skin/default/truetype/VarelaRound-Regular.ttf";

std::array<uint8_t, 4> rgbaAt(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  Uint32 value = 0;
  std::memcpy(&value,
              static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

// Blits the rendered text onto an opaque grey card: what a label looks like on screen.
SurfacePtr onCard(SDL_Surface* text) {
  SurfacePtr card = surface::Surface(text->w, text->h);
  surface::Fill(card.get(), Color{50, 50, 50, 255});
  surface::Blit(card.get(), text, nullptr, nullptr);
  return card;
}

int countPixels(SDL_Surface* s, const std::array<uint8_t, 4>& px) {
  int n = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) n += rgbaAt(s, x, y) == px;
  return n;
}

TEST(FontDeathTest, FontBeforeInitStops) {
  EXPECT_EXIT(font::Font(kVera, 12), ::testing::ExitedWithCode(2),
              "^Init Font by using font.Init\\(\\) first\n$");
}

TEST(FontDeathTest, MissingFontFileOrNoFileAtAllStops) {
  EXPECT_EXIT(
      {
        font::Init();
        font::Font("skin/default/truetype/Nope.ttf", 12);
      },
      ::testing::ExitedWithCode(2),
      "^Open font skin/default/truetype/Nope.ttf failed Couldn't open "
      "skin/default/truetype/Nope.ttf\n$");
  // A device is never opened, let alone read without end.
  EXPECT_EXIT(
      {
        font::Init();
        font::Font("/dev/zero", 12);
      },
      ::testing::ExitedWithCode(2),
      "^Open font /dev/zero failed Couldn't open /dev/zero: not a regular file \\(a character "
      "device\\)\n$");
}

class Fonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font::Init();
    font::Init();  // a second start-up changes nothing
    ASSERT_NE(TTF_WasInit(), 0);
  }
  // The programs keep their fonts open until they end; a test closes the ones it opened.
  void TearDown() override {
    for (TTF_Font* f : opened_) TTF_CloseFont(f);
  }
  TTF_Font* open(const std::string& path, int64_t size) {
    TTF_Font* f = font::Font(path, size);
    opened_.push_back(f);
    return f;
  }

 private:
  std::vector<TTF_Font*> opened_;
};

TEST_F(Fonts, SizeBelowOneOpensAtSizeOne) {
  TTF_Font* one = open(kVarela, 1);
  TTF_Font* twelve = open(kVarela, 12);
  for (int64_t size : {0, -3}) {
    TTF_Font* f = open(kVarela, size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TTF_FontHeight(f), TTF_FontHeight(one)) << size;
    EXPECT_EQ(font::Size(f, "Wide text"), font::Size(one, "Wide text")) << size;
  }
  EXPECT_GT(TTF_FontHeight(twelve), TTF_FontHeight(one));
}

TEST_F(Fonts, LineSizeIsTheFontsLineSkip) {
  EXPECT_EQ(font::LineSize(open(kVera, 20)), 24);
  EXPECT_EQ(font::LineSize(open(kVarela, 15)), 19);
}

TEST_F(Fonts, SizeMatchesTheRenderedText) {
  TTF_Font* f = open(kVarela, 15);
  auto [w, h] = font::Size(f, "Launching....");
  SurfacePtr s = font::Render(f, "Launching....", true, Color{255, 255, 255, 255}, nullptr);
  EXPECT_EQ(w, s->w);
  EXPECT_EQ(h, s->h);
  EXPECT_EQ(font::Size(f, "").first, 0);
}

TEST_F(Fonts, FailedMeasureWritesALineAndGivesZero) {
  testing::internal::CaptureStdout();
  auto size = font::Size(nullptr, "abc");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Get size of abc failed\n");
  EXPECT_EQ(size, (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(Fonts, SetBoldChangesOnlyTheBoldBit) {
  TTF_Font* f = open(kVera, 14);
  font::SetBold(f, false);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_NORMAL);
  TTF_SetFontStyle(f, TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE);
  font::SetBold(f, true);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE | TTF_STYLE_BOLD);
  font::SetBold(f, true);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE | TTF_STYLE_BOLD);
  font::SetBold(f, false);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE);
  // Bold text is wider: the style reaches the rendering of every later use of the handle.
  TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
  int64_t plain = font::Size(f, "MMMM").first;
  font::SetBold(f, true);
  EXPECT_GT(font::Size(f, "MMMM").first, plain);
  font::SetBold(f, false);
}

TEST_F(Fonts, EmptyTextIsOnePixelWideAndFontHigh) {
  TTF_Font* f = open(kVarela, 16);
  const int height = TTF_FontHeight(f);

  SurfacePtr clear = font::Render(f, "", true, Color{255, 255, 255, 255}, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->w, 1);
  EXPECT_EQ(clear->h, height);
  Uint32 key = 1;
  EXPECT_EQ(SDL_GetColorKey(clear.get(), &key), 0);
  EXPECT_EQ(key, 0u);
  SurfacePtr shown = onCard(clear.get());
  EXPECT_EQ(countPixels(shown.get(), {50, 50, 50, 255}), height);  // nothing drawn

  const Color bg{10, 20, 30, 0};  // the background's alpha is not used: the pixel is opaque
  for (bool aa : {true, false}) {
    SurfacePtr filled = font::Render(f, "", aa, Color{255, 255, 255, 255}, &bg);
    EXPECT_EQ(filled->w, 1);
    EXPECT_EQ(filled->h, height);
    for (int y = 0; y < height; ++y)
      ASSERT_EQ(rgbaAt(filled.get(), 0, y), (std::array<uint8_t, 4>{10, 20, 30, 255}));
  }
}

TEST_F(Fonts, TextOfZeroWidthCharactersRendersLikeAnEmptyText) {
  // SDL2_ttf refuses to render these ("Text has zero width"); a file name made of them must
  // not stop the program.
  const char* const texts[] = {
      "\xE2\x80\x8B",                     // U+200B zero width space
      "\xE2\x80\x8C\xE2\x80\x8D",         // U+200C, U+200D joiners
      "\xE2\x81\xA0",                     // U+2060 word joiner
      "\xEF\xBB\xBF",                     // U+FEFF byte-order mark
      "\xC2\xAD",                         // U+00AD soft hyphen
      "\xE2\x80\x8B\xEF\xBB\xBF\xC2\xAD"  // several in a row
  };
  for (const std::string& path : {kVarela, kVera}) {
    TTF_Font* f = open(path, 15);
    const int height = TTF_FontHeight(f);
    for (const char* text : texts) {
      SCOPED_TRACE(path + " " + text);
      ASSERT_EQ(font::Size(f, text).first, 0) << "not a zero-width text in this font";
      SurfacePtr clear = font::Render(f, text, true, Color{255, 255, 255, 255}, nullptr);
      ASSERT_NE(clear, nullptr);
      EXPECT_EQ(clear->w, 1);
      EXPECT_EQ(clear->h, height);
      EXPECT_EQ(countPixels(onCard(clear.get()).get(), {50, 50, 50, 255}), height);
      const Color bg{10, 20, 30, 255};
      SurfacePtr filled = font::Render(f, text, true, Color{255, 255, 255, 255}, &bg);
      EXPECT_EQ(filled->w, 1);
      EXPECT_EQ(rgbaAt(filled.get(), 0, 0), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    }
  }
}

TEST_F(Fonts, BlendedTextShowsOnlyItsGlyphs) {
  TTF_Font* f = open(kVarela, 40);
  SurfacePtr s = font::Render(f, "I", true, Color{255, 0, 0, 255}, nullptr);
  EXPECT_EQ(s->format->BytesPerPixel, 4);
  EXPECT_NE(s->format->Amask, 0u);
  SurfacePtr shown = onCard(s.get());
  EXPECT_EQ(rgbaAt(shown.get(), 0, 0), (std::array<uint8_t, 4>{50, 50, 50, 255}));
  EXPECT_GT(countPixels(shown.get(), {255, 0, 0, 255}), 20);  // the stem of the I, pure red
  EXPECT_GT(countPixels(shown.get(), {50, 50, 50, 255}), s->w * s->h / 2);
}

TEST_F(Fonts, ShadedTextIsAnOpaqueRectangle) {
  TTF_Font* f = open(kVarela, 40);
  const Color bg{0, 0, 200, 255};
  SurfacePtr s = font::Render(f, "I", true, Color{255, 255, 0, 255}, &bg);
  EXPECT_EQ(s->format->BitsPerPixel, 8);
  auto size = font::Size(f, "I");
  EXPECT_EQ(s->w, size.first);
  EXPECT_EQ(s->h, size.second);
  SurfacePtr shown = onCard(s.get());
  EXPECT_EQ(countPixels(shown.get(), {50, 50, 50, 255}), 0);  // the card is wholly covered
  EXPECT_EQ(rgbaAt(shown.get(), 0, 0), (std::array<uint8_t, 4>{0, 0, 200, 255}));
  EXPECT_GT(countPixels(shown.get(), {255, 255, 0, 255}), 20);
}

TEST_F(Fonts, SolidTextStandsOnItsBackgroundOnlyWhenOneIsGiven) {
  TTF_Font* f = open(kVarela, 40);
  SurfacePtr bare = font::Render(f, "I", false, Color{0, 255, 0, 255}, nullptr);
  EXPECT_EQ(bare->format->BitsPerPixel, 8);
  SurfacePtr bareShown = onCard(bare.get());
  EXPECT_EQ(rgbaAt(bareShown.get(), 0, 0), (std::array<uint8_t, 4>{50, 50, 50, 255}));
  EXPECT_GT(countPixels(bareShown.get(), {0, 255, 0, 255}), 20);

  const Color bg{200, 0, 0, 255};
  SurfacePtr boxed = font::Render(f, "I", false, Color{0, 255, 0, 255}, &bg);
  EXPECT_FALSE(SDL_HasColorKey(boxed.get()));
  SDL_Color entry0 = boxed->format->palette->colors[0];
  EXPECT_EQ((std::array<int, 3>{entry0.r, entry0.g, entry0.b}), (std::array<int, 3>{200, 0, 0}));
  SurfacePtr boxedShown = onCard(boxed.get());
  EXPECT_EQ(countPixels(boxedShown.get(), {50, 50, 50, 255}), 0);
  EXPECT_EQ(rgbaAt(boxedShown.get(), 0, 0), (std::array<uint8_t, 4>{200, 0, 0, 255}));
  EXPECT_GT(countPixels(boxedShown.get(), {0, 255, 0, 255}), 20);
}

TEST_F(Fonts, MultiByteTextRenders) {
  TTF_Font* f = open("skin/default/truetype/NotoSansCJK-Regular.ttf", 15);
  SurfacePtr s = font::Render(f, "\xE4\xBD\xA0\xE5\xA5\xBD", true, Color{255, 255, 255, 255},
                              nullptr);  // two CJK ideographs
  EXPECT_EQ(s->w, font::Size(f, "\xE4\xBD\xA0\xE5\xA5\xBD").first);
  EXPECT_GT(s->w, 20);
}

// A kept rendering must be exactly what a fresh one gives, after every kind of change, and be
// reused while nothing changes.
TEST_F(Fonts, BlendedTextRendersAgainOnlyWhenSomethingChanged) {
  TTF_Font* varela = open(kVarela, 15);
  TTF_Font* vera = open(kVera, 10);
  const auto sameBytes = [](SDL_Surface* a, const SurfacePtr& b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y) {
      if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                      static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                      static_cast<size_t>(a->w) * a->format->BytesPerPixel) != 0)
        return false;
    }
    return true;
  };
  font::BlendedText kept;
  struct Step {
    const char* what;
    TTF_Font* font;
    std::string text;
    Color color;
    int style;
    int outline;
  };
  const Color grey{83, 83, 83, 255}, red{200, 0, 0, 255};
  const Step steps[] = {
      {"first", varela, "Sudoku", grey, TTF_STYLE_NORMAL, 0},
      {"same again", varela, "Sudoku", grey, TTF_STYLE_NORMAL, 0},
      {"text", varela, "Suduko", grey, TTF_STYLE_NORMAL, 0},
      {"colour", varela, "Suduko", red, TTF_STYLE_NORMAL, 0},
      {"font", vera, "Suduko", red, TTF_STYLE_NORMAL, 0},
      {"style", vera, "Suduko", red, TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE, 0},
      {"outline", vera, "Suduko", red, TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE, 1},
      {"back", varela, "Sudoku", grey, TTF_STYLE_NORMAL, 0},
  };
  SDL_Surface* previous = nullptr;
  for (const Step& step : steps) {
    TTF_SetFontStyle(step.font, step.style);
    TTF_SetFontOutline(step.font, step.outline);
    int w = 0, h = 0;
    EXPECT_TRUE(kept.Size(step.font, step.text, step.color, &w, &h)) << step.what;
    SDL_Surface* got = kept.Get(step.font, step.text, step.color);
    EXPECT_EQ(w, got->w) << step.what;
    EXPECT_EQ(h, got->h) << step.what;
    SurfacePtr fresh = font::Render(step.font, step.text, true, step.color, nullptr);
    EXPECT_TRUE(sameBytes(got, fresh)) << step.what;
    if (std::string(step.what) == "same again") {
      EXPECT_EQ(got, previous);
    }
    previous = got;
  }
  TTF_SetFontStyle(vera, TTF_STYLE_NORMAL);
  TTF_SetFontOutline(vera, 0);
}

}  // namespace
