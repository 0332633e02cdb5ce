// The font module with the skin's real TrueType files: opening, measuring, style, the three
// render modes, the empty text, the fatal stops, and the sizes kept from one start to the next.
#include "vexilo/font/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "unit/unit_support.h"
#include "vexilo/surface/surface.h"

namespace {

namespace font = vexilo::font;
namespace surface = vexilo::surface;
using vexilo::Color;
using vexilo::SurfacePtr;

// The paths are relative, so the tests find the fonts only when run from the directory that holds
// skin/.
const std::string kVera = "skin/default/truetype/VeraMono.ttf";
const std::string kVarela = "skin/default/truetype/VarelaRound-Regular.ttf";

// Reads one pixel of any depth as red, green, blue and alpha. On an 8-bit surface the value read
// is a palette index, which SDL_GetRGBA looks up in the surface's palette, so shaded and solid
// text can be read with the same helper.
std::array<uint8_t, 4> rgbaAt(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  Uint32 value = 0;
  // Only BytesPerPixel bytes are copied into the zeroed value, so the last pixel of a row is not
  // read past its end and no aligned address is needed.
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
  // The blit honours the text's per-pixel alpha or colour key, so card pixels the text leaves
  // transparent stay exactly 50, 50, 50.
  surface::Blit(card.get(), text, nullptr, nullptr);
  return card;
}

// Counts exact matches in all four channels. Anti-aliased edge pixels are mixtures of two colours
// and so count for neither.
int countPixels(SDL_Surface* s, const std::array<uint8_t, 4>& px) {
  int n = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) n += rgbaAt(s, x, y) == px;
  return n;
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others. That matters here: the
// statement runs in a child process, and a parent that had already called font::Init could pass
// that state on to it.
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
    for (TTF_Font* f : opened_) font::Close(f);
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
  // Zero and a negative size must both behave as size 1, compared by font height and by the
  // measured text.
  for (int64_t size : {0, -3}) {
    TTF_Font* f = open(kVarela, size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TTF_FontHeight(f), TTF_FontHeight(one)) << size;
    EXPECT_EQ(font::Size(f, "Wide text"), font::Size(one, "Wide text")) << size;
  }
  // Guards the comparisons above: if the size were ignored altogether, the heights would also be
  // equal.
  EXPECT_GT(TTF_FontHeight(twelve), TTF_FontHeight(one));
}

TEST_F(Fonts, LineSizeIsTheFontsLineSkip) {
  // The numbers belong to the skin's own font files; replacing a file with another cut of the font
  // can change them.
  EXPECT_EQ(font::LineSize(open(kVera, 20)), 24);
  EXPECT_EQ(font::LineSize(open(kVarela, 15)), 19);
}

TEST_F(Fonts, SizeMatchesTheRenderedText) {
  TTF_Font* f = open(kVarela, 15);
  auto [w, h] = font::Size(f, "Launching....");
  SurfacePtr s = font::Render(f, "Launching....", true, Color{255, 255, 255, 255}, nullptr);
  EXPECT_EQ(w, s->w);
  EXPECT_EQ(h, s->h);
  // The measured width of an empty text is 0, although Render gives it a surface one pixel wide.
  // Code that sizes a surface from Size must allow for this difference.
  EXPECT_EQ(font::Size(f, "").first, 0);
}

// A null handle makes the measurement fail. Unlike a failed open or render, this does not end the
// process: the line goes to standard output and the caller gets a zero size.
TEST_F(Fonts, FailedMeasureWritesALineAndGivesZero) {
  testing::internal::CaptureStdout();
  auto size = font::Size(nullptr, "abc");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Get size of abc failed\n");
  EXPECT_EQ(size, (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(Fonts, SetBoldChangesOnlyTheBoldBit) {
  TTF_Font* f = open(kVera, 14);
  // Clearing bold on a font that is not bold must leave the style normal, which a plain toggle of
  // the bit would not do.
  font::SetBold(f, false);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_NORMAL);
  TTF_SetFontStyle(f, TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE);
  font::SetBold(f, true);
  EXPECT_EQ(TTF_GetFontStyle(f), TTF_STYLE_ITALIC | TTF_STYLE_UNDERLINE | TTF_STYLE_BOLD);
  // The second call with true shows that the bit is set rather than flipped, while italic and
  // underline survive.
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
  // The key starts at 1 so that reading 0 afterwards proves SDL wrote it. SDL_GetColorKey returns
  // 0 only when the surface has a colour key.
  Uint32 key = 1;
  EXPECT_EQ(SDL_GetColorKey(clear.get(), &key), 0);
  EXPECT_EQ(key, 0u);
  SurfacePtr shown = onCard(clear.get());
  // The card is one pixel wide, so as many grey pixels as the font is high means that the whole
  // card is still bare.
  EXPECT_EQ(countPixels(shown.get(), {50, 50, 50, 255}), height);  // nothing drawn

  const Color bg{10, 20, 30, 0};  // the background's alpha is not used: the pixel is opaque
  // With a background, both anti-aliasing settings must give the same filled column.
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

// With anti-aliasing and no background the surface has 32 bits per pixel and an alpha mask, so the
// area around the glyph lets the card through.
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

// With anti-aliasing and a background the surface is 8-bit and has no transparent pixels. Not one
// grey pixel of the card may remain after the blit, and the corner shows the background colour.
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
  // Without a background, the 8-bit solid text leaves the pixels around its glyph transparent, so
  // the card's corner stays grey.
  SurfacePtr bare = font::Render(f, "I", false, Color{0, 255, 0, 255}, nullptr);
  EXPECT_EQ(bare->format->BitsPerPixel, 8);
  SurfacePtr bareShown = onCard(bare.get());
  EXPECT_EQ(rgbaAt(bareShown.get(), 0, 0), (std::array<uint8_t, 4>{50, 50, 50, 255}));
  EXPECT_GT(countPixels(bareShown.get(), {0, 255, 0, 255}), 20);

  const Color bg{200, 0, 0, 255};
  SurfacePtr boxed = font::Render(f, "I", false, Color{0, 255, 0, 255}, &bg);
  // With a background the colour key must be gone and palette entry 0 must hold the background
  // colour. If the key stayed, the blit would skip those pixels and the card would show through.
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
  // A full-width character at size 15 is about 15 pixels wide, so a single one would not pass 20.
  // The check shows that both were drawn.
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

// ---- Sizes kept from one start to the next (KeepCaptions).

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test keeps its sizes in a folder of its own, with copies of the skin's fonts that it may
// replace; the process measures every text again once the test ends.
class KeptSizes : public Fonts {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kept_sizes.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy_file(kVera, dir_ + "/a.ttf");
    fs::copy_file(kVarela, dir_ + "/b.ttf");
    file_ = dir_ + "/cache/captions";
  }
  void TearDown() override {
    font::StopKeepingCaptions();
    Fonts::TearDown();
    fs::remove_all(dir_);
  }
  // What TTF_SizeUTF8 itself gives, beside any kept size.
  static std::pair<int64_t, int64_t> measured(TTF_Font* f, const std::string& text) {
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(f, text.c_str(), &w, &h), 0) << text;
    return {w, h};
  }
  // One "start": the table read, texts measured through it, the table saved.
  void start(const std::function<void()>& measure) {
    font::KeepCaptions(file_);
    measure();
    EXPECT_TRUE(font::SaveKeptCaptions());
    font::StopKeepingCaptions();
  }
  // The kept entries for text with their width replaced, so that a later size shows whether
  // an entry was used.
  void forgeWidth(const std::string& text, int width) {
    std::string bytes = readFile(file_);
    size_t from = 0, found = 0;
    for (size_t at; (at = bytes.find("|" + text + "\n", from)) != std::string::npos; ++found) {
      const size_t entry = bytes.rfind('\n', bytes.rfind('\n', at) - 1) + 1;
      const size_t end = bytes.find(' ', entry);
      bytes.replace(entry, end - entry, std::to_string(width));
      from = bytes.find('\n', bytes.find("|" + text + "\n", entry)) + 1;
    }
    ASSERT_GT(found, 0u) << text;
    writeFile(file_, bytes);
  }

  std::string dir_, file_;
};

TEST_F(KeptSizes, AStartOnKeptSizesGivesWhatMeasuringGives) {
  // The skin's fonts at the sizes the shell uses, with captions of the kinds menus hold.
  const std::vector<std::pair<std::string, int64_t>> fonts = {
      {kVera, 10}, {kVera, 12}, {kVarela, 12}, {kVarela, 15}, {kVarela, 16}, {kVarela, 40}};
  const std::vector<std::string> texts = {"Games",  "Music Player", "12:34", "Wi-Fi  ", "Ünïcödé",
                                          "日本語", "a\tb",         "x\ny",  " "};
  std::vector<std::pair<int64_t, int64_t>> first;
  start([&] {
    for (const auto& [path, size] : fonts) {
      TTF_Font* f = open(path, size);
      for (const std::string& t : texts) {
        first.push_back(font::Size(f, t));
        EXPECT_EQ(first.back(), measured(f, t)) << path << " " << size << " " << t;
      }
    }
  });
  // The second start finds each text kept (fonts opened anew, as a new process opens them).
  size_t i = 0;
  font::KeepCaptions(file_);
  for (const auto& [path, size] : fonts) {
    TTF_Font* f = open(path, size);
    for (const std::string& t : texts) EXPECT_EQ(font::Size(f, t), first[i++]) << t;
  }
  // Nothing was new and everything was used: the file is not written again.
  fs::remove(file_);
  EXPECT_TRUE(font::SaveKeptCaptions());
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(KeptSizes, AKeptSizeServesOnlyTheSameFileSettingsAndText) {
  start([&] {
    font::Size(open(dir_ + "/a.ttf", 12), "Games");
    font::Size(open(dir_ + "/b.ttf", 15), "Games");
  });
  forgeWidth("Games", 999);
  // The same file, size and settings: the kept entry is used (so the checks below are about
  // the key, not about a table that is never read).
  font::KeepCaptions(file_);
  EXPECT_EQ(font::Size(open(dir_ + "/a.ttf", 12), "Games").first, 999);
  font::StopKeepingCaptions();

  struct Case {
    const char* name;
    std::function<TTF_Font*()> font;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"another text", [&] { return open(dir_ + "/a.ttf", 12); }, "Game"},
      {"another size", [&] { return open(dir_ + "/a.ttf", 13); }, "Games"},
      {"bold",
       [&] {
         TTF_Font* f = open(dir_ + "/a.ttf", 12);
         font::SetBold(f, true);
         return f;
       },
       "Games"},
      {"no kerning",
       [&] {
         TTF_Font* f = open(dir_ + "/a.ttf", 12);
         TTF_SetFontKerning(f, 0);
         return f;
       },
       "Games"},
      {"light hinting",
       [&] {
         TTF_Font* f = open(dir_ + "/a.ttf", 12);
         TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
         return f;
       },
       "Games"},
      {"the file replaced by another font",
       [&] {
         fs::copy_file(kVarela, dir_ + "/a.ttf", fs::copy_options::overwrite_existing);
         return open(dir_ + "/a.ttf", 12);
       },
       "Games"},
      {"the file rewritten with the same bytes",
       [&] {
         writeFile(dir_ + "/a.ttf", readFile(kVera));
         return open(dir_ + "/a.ttf", 12);
       },
       "Games"},
  };
  for (const Case& c : cases) {
    forgeWidth("Games", 999);
    font::KeepCaptions(file_);
    TTF_Font* f = c.font();
    EXPECT_EQ(font::Size(f, c.text), measured(f, c.text)) << c.name;
    font::StopKeepingCaptions();
  }
}

TEST_F(KeptSizes, ADamagedOrForeignFileIsMeasuredAgain) {
  start([&] { font::Size(open(dir_ + "/a.ttf", 12), "Games"); });
  const std::string good = readFile(file_);
  // Every damage is made to a file whose entry says 999: a reader that took anything of it
  // would give that width.
  forgeWidth("Games", 999);
  const std::string forged = readFile(file_);
  const size_t body = forged.find('\n') + 1;
  const size_t keyStart = forged.find('\n', body) + 1;
  const size_t firstSpace = forged.find(' ', body);
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"another version", "pocketron captions 1" + forged.substr(forged.find(" SDL2_ttf"))},
      {"cut in the key", forged.substr(0, forged.size() - 3)},
      {"no end of line", forged.substr(0, forged.size() - 1)},
      {"length beyond the end", forged.substr(0, keyStart - 1) + "0\n" + forged.substr(keyStart)},
      {"a sign", forged.substr(0, body) + "+" + forged.substr(body)},
      {"ten digits", forged.substr(0, body) + "9999999999" + forged.substr(firstSpace)},
      {"two spaces", forged.substr(0, firstSpace) + " " + forged.substr(firstSpace)},
      {"not a number", forged.substr(0, body) + "x" + forged.substr(firstSpace)},
      {"a second entry cut short", forged + "5 5 100\nshort\n"},
      {"empty", ""},
      {"binary", std::string("\0\xff\n\n", 4)},
  };
  for (const auto& [name, bytes] : damaged) {
    writeFile(file_, bytes);
    font::KeepCaptions(file_);
    TTF_Font* f = open(dir_ + "/a.ttf", 12);
    EXPECT_EQ(font::Size(f, "Games"), measured(f, "Games")) << name;
    // The file is written whole again.
    EXPECT_TRUE(font::SaveKeptCaptions()) << name;
    EXPECT_EQ(readFile(file_), good) << name;
    font::StopKeepingCaptions();
  }
}

TEST_F(KeptSizes, TheFileKeepsWhatTheLastStartUsed) {
  start([&] {
    TTF_Font* f = open(dir_ + "/a.ttf", 12);
    font::Size(f, "12:34");
    font::Size(f, "Games");
  });
  start([&] {
    TTF_Font* f = open(dir_ + "/a.ttf", 12);
    font::Size(f, "12:35");
    font::Size(f, "Games");
  });
  // Once saved, a start keeps no new text: a clock measured each minute would grow the table
  // without end. The kept ones still serve.
  font::KeepCaptions(file_);
  TTF_Font* f = open(dir_ + "/a.ttf", 12);
  font::Size(f, "Games");
  font::Size(f, "12:35");
  EXPECT_TRUE(font::SaveKeptCaptions());
  const std::string saved = readFile(file_);
  EXPECT_EQ(font::Size(f, "12:36"), measured(f, "12:36"));
  EXPECT_TRUE(font::SaveKeptCaptions());
  EXPECT_EQ(readFile(file_), saved);
  font::StopKeepingCaptions();
  const std::string bytes = readFile(file_);
  EXPECT_EQ(bytes.find("|12:34\n"), std::string::npos);
  EXPECT_NE(bytes.find("|12:35\n"), std::string::npos);
  EXPECT_NE(bytes.find("|Games\n"), std::string::npos);
  // A zero-width text keeps nothing (the file holds none) and is measured each time.
  font::KeepCaptions(file_);
  EXPECT_EQ(font::Size(open(dir_ + "/a.ttf", 12), "\u200b").first, 0);
  EXPECT_TRUE(font::SaveKeptCaptions());
  EXPECT_EQ(readFile(file_).find("\u200b"), std::string::npos);
  // A folder that cannot be made is reported to the caller, who goes on without the file.
  writeFile(dir_ + "/plain", "");
  font::KeepCaptions(dir_ + "/plain/captions");
  font::Size(open(dir_ + "/a.ttf", 12), "Games");
  EXPECT_FALSE(font::SaveKeptCaptions());
}

TEST_F(KeptSizes, BlendedTextSizeTakesTheKeptSize) {
  start([&] { font::Size(open(dir_ + "/b.ttf", 15), "Launching...."); });
  font::KeepCaptions(file_);
  TTF_Font* f = open(dir_ + "/b.ttf", 15);
  font::BlendedText text;
  int w = 0, h = 0;
  ASSERT_TRUE(text.Size(f, "Launching....", Color{255, 255, 255, 255}, &w, &h));
  SurfacePtr s = font::Render(f, "Launching....", true, Color{255, 255, 255, 255}, nullptr);
  EXPECT_EQ(w, s->w);
  EXPECT_EQ(h, s->h);
}

// A surface's rows as bytes, without the padding at their ends.
std::string rowsOf(SDL_Surface* s) {
  std::string rows;
  for (int y = 0; y < s->h; ++y) {
    rows.append(static_cast<const char*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
  return rows;
}

// Everything a blit or a caller can see of a blended rendering.
std::string describe(SDL_Surface* s) {
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  SDL_GetSurfaceBlendMode(s, &mode);
  SDL_GetSurfaceAlphaMod(s, &alpha);
  SDL_GetSurfaceColorMod(s, &r, &g, &b);
  return std::string(SDL_GetPixelFormatName(s->format->format)) + " " + std::to_string(s->w) + "x" +
         std::to_string(s->h) + " flags " + std::to_string(s->flags) + " blend " +
         std::to_string(mode) + " key " + std::to_string(SDL_HasColorKey(s)) + " mods " +
         std::to_string(alpha) + "," + std::to_string(r) + "," + std::to_string(g) + "," +
         std::to_string(b) + " rle " + std::to_string(SDL_HasSurfaceRLE(s)) + " clip " +
         std::to_string(s->clip_rect.w) + "x" + std::to_string(s->clip_rect.h);
}

TEST_F(KeptSizes, AKeptPictureIsTheRenderingItself) {
  const std::vector<std::pair<std::string, int64_t>> fonts = {
      {kVera, 12}, {kVarela, 12}, {kVarela, 15}, {kVarela, 40}};
  const std::vector<std::string> texts = {"Games", "Music Player", "12:34", "Ünïcödé", "日本語"};
  const std::vector<Color> colours = {Color{83, 83, 83, 255}, Color{255, 255, 255, 255},
                                      Color{10, 200, 30, 128}};
  auto renderAll = [&](const std::function<void(TTF_Font*, const std::string&, const Color&,
                                                SDL_Surface*)>& check) {
    for (const auto& [path, size] : fonts) {
      TTF_Font* f = open(path, size);
      for (const std::string& t : texts) {
        for (const Color& c : colours) {
          SurfacePtr s = font::Render(f, t, true, c, nullptr);
          check(f, t, c, s.get());
        }
      }
    }
  };
  start([&] { renderAll([](TTF_Font*, const std::string&, const Color&, SDL_Surface*) {}); });
  font::KeepCaptions(file_);
  renderAll([](TTF_Font* f, const std::string& t, const Color& c, SDL_Surface* kept) {
    SurfacePtr fresh(TTF_RenderUTF8_Blended(f, t.c_str(), c.ToSDL()));
    ASSERT_NE(fresh, nullptr) << t;
    EXPECT_EQ(describe(kept), describe(fresh.get())) << t;
    EXPECT_EQ(rowsOf(kept), rowsOf(fresh.get())) << t;
  });
  font::StopKeepingCaptions();

  // The kept picture is what a later start shows (a forged pixel shows through), and only for
  // the same colour.
  std::string bytes = readFile(file_);
  const std::string key = "255,255,255,255|Games";
  size_t forgedCount = 0;
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    bytes.replace(at + key.size(), 4, "\x01\x02\x03\x04");
    ++forgedCount;
  }
  ASSERT_EQ(forgedCount, fonts.size());
  writeFile(file_, bytes);
  font::KeepCaptions(file_);
  TTF_Font* f = open(kVera, 12);
  SurfacePtr forged = font::Render(f, "Games", true, Color{255, 255, 255, 255}, nullptr);
  EXPECT_EQ(rowsOf(forged.get()).substr(0, 4), "\x01\x02\x03\x04");
  // Once saved, the pictures leave memory and captions are rendered again.
  EXPECT_TRUE(font::SaveKeptCaptions());
  SurfacePtr again = font::Render(f, "Games", true, Color{255, 255, 255, 255}, nullptr);
  SurfacePtr fromFont(TTF_RenderUTF8_Blended(f, "Games", SDL_Color{255, 255, 255, 255}));
  EXPECT_EQ(rowsOf(again.get()), rowsOf(fromFont.get()));
  SurfacePtr other = font::Render(f, "Games", true, Color{255, 255, 254, 255}, nullptr);
  SurfacePtr fresh(TTF_RenderUTF8_Blended(f, "Games", SDL_Color{255, 255, 254, 255}));
  EXPECT_EQ(rowsOf(other.get()), rowsOf(fresh.get()));
  // Shaded and solid renderings are never kept.
  SurfacePtr shaded = font::Render(f, "Games", true, Color{255, 255, 255, 255}, &colours[0]);
  EXPECT_EQ(shaded->format->BitsPerPixel, 8);
}
