// The font table: every font of the four families opened once at start-up from the skin.
#include "sysres/UI/fonts.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "shell_support.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/ui.h"
#include "vexilo/font/font.h"
#include "vexilo/vexilo.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;

// One family of the font table. The sizes run from "from" to "to" with both ends included, and an
// entry's name is the prefix followed by the size, such as "varela12".
struct FamilyRow {
  const char* prefix;
  int from;
  int to;
  const char* familyName;  // as the font file names its family
};

// The inclusive ranges hold 29, 16, 8 and 8 sizes, which add up to the 61 fonts expected below. A
// changed range changes that total too.
constexpr FamilyRow kFamilies[] = {
    {"varela", 12, 40, "Varela Round"},
    {"veramono", 10, 25, "Bitstream Vera Sans Mono"},
    {"notosansmono", 10, 17, "Noto Sans Mono"},
    {"notosanscjk", 10, 17, "Noto Sans CJK JP"},
};

class FontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vexilo::Startup();
    Startup(pocketron::test::LauncherProblems());
  }
};

TEST_F(FontsTest, EveryNamedFontIsOpenFromItsFamilyFile) {
  size_t expected = 0;
  for (const FamilyRow& f : kFamilies) {
    // Starts again at 0 for each family, since line heights are compared only between sizes of one
    // family.
    int64_t lastSkip = 0;
    for (int size = f.from; size <= f.to; ++size, ++expected) {
      std::string name = f.prefix + std::to_string(size);
      TTF_Font* font = Lookup(Fonts, name);
      ASSERT_NE(font, nullptr) << name;
      ASSERT_NE(TTF_FontFaceFamilyName(font), nullptr) << name;
      EXPECT_STREQ(TTF_FontFaceFamilyName(font), f.familyName) << name;
      // One more point never gives a smaller line.
      EXPECT_GE(TTF_FontLineSkip(font), lastSkip) << name;
      lastSkip = TTF_FontLineSkip(font);
    }
  }
  EXPECT_EQ(expected, 61u);
  // The loop proves that the 61 expected names exist; the equal table size proves that there is no
  // further entry.
  EXPECT_EQ(Fonts.size(), 61u);
}

// The family check above would still pass if a name were opened at the wrong size, so a few exact
// line distances pin the sizes down.
TEST_F(FontsTest, EachFontHasThePointSizeOfItsName) {
  // Line distances of these files at these sizes, measured once with SDL2_ttf.
  const std::pair<const char*, int> skips[] = {
      {"varela12", 15},   {"varela15", 19},   {"varela16", 20},      {"varela40", 49},
      {"veramono10", 12}, {"veramono20", 24}, {"notosanscjk15", 22},
  };
  for (const auto& [name, skip] : skips) {
    TTF_Font* font = Lookup(Fonts, name);
    ASSERT_NE(font, nullptr) << name;
    EXPECT_EQ(TTF_FontLineSkip(font), skip) << name;
  }
}

TEST_F(FontsTest, NamesOutsideTheRangesAreAbsent) {
  // These names lie one step outside each range, or have an unknown prefix, a wrong capital or no
  // letters at all. The second list holds range ends that must be found.
  for (const char* name :
       {"varela41", "varela11", "veramono9", "veramono26", "notosansmono9", "notosansmono18",
        "notosanscjk9", "notosanscjk18", "noto10", "notocjk10", "Varela15", ""}) {
    EXPECT_EQ(Lookup(Fonts, name), nullptr) << name;
  }
  for (const char* name : {"notosanscjk17", "notosansmono10", "varela40", "veramono25"}) {
    EXPECT_NE(Lookup(Fonts, name), nullptr) << name;
  }
}

TEST_F(FontsTest, AnotherSkinsFontsComeFromItsOwnFolder) {
  EXPECT_EQ(FontFolder("default"), "skin/default/truetype");
  EXPECT_EQ(FontFolder("night"), "skin/night/truetype");

  // A skin whose four font files are all the Varela file: every family must then be Varela.
  fs::path varela = fs::absolute("skin/default/truetype/VarelaRound-Regular.ttf");
  {
    shelltest::ScratchDir dir;
    fs::create_directories(FontFolder("night"));
    for (const char* file : {"VarelaRound-Regular.ttf", "VeraMono.ttf", "NotoSansMono-Regular.ttf",
                             "NotoSansCJK-Regular.ttf"}) {
      fs::create_symlink(varela, fs::path(FontFolder("night")) / file);
    }
    OpenFonts(FontFolder("night"), pocketron::test::LauncherProblems());
  }
  EXPECT_EQ(Fonts.size(), 61u);
  for (const auto& [name, font] : Fonts) {
    ASSERT_NE(font, nullptr) << name;
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Varela Round") << name;
  }
  // The default skin's fonts again for the tests after this one; the table keeps the night
  // skin's fonts open until it ends.
  OpenFonts(FontFolder("default"), pocketron::test::LauncherProblems());
  EXPECT_STREQ(TTF_FontFaceFamilyName(Lookup(Fonts, "veramono10")), "Bitstream Vera Sans Mono");
}

size_t openDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// The table owns what it is given, a font whose name is given again too: its end closes every
// font (and with it the file each reads) and lets the TrueType library go.
TEST_F(FontsTest, ATableClosesItsFontsAndLetsTheLibraryGoWhenItEnds) {
  const std::string varela = FontFolder("default") + "/VarelaRound-Regular.ttf";
  const int holds = TTF_WasInit();
  const size_t descriptors = openDescriptors();
  {
    FontTable table;
    table.HoldLibrary();
    table.HoldLibrary();  // once is enough
    EXPECT_EQ(TTF_WasInit(), holds + 1);
    table.Set("varela12", vexilo::font::OpenFont(varela, 12).Value);
    table.Set("varela12", vexilo::font::OpenFont(varela, 13).Value);
    table.Set("none", nullptr);
    EXPECT_EQ(openDescriptors(), descriptors + 2);
    EXPECT_EQ(TTF_FontHeight(Lookup(table, "varela12")), TTF_FontHeight(Lookup(Fonts, "varela13")));
  }
  EXPECT_EQ(openDescriptors(), descriptors);
  EXPECT_EQ(TTF_WasInit(), holds);
}

TEST(FontsDeathTest, AMissingFontFolderStopsOnTheFirstVarelaFile) {
  EXPECT_EXIT(OpenFonts("skin/nowhere/truetype", pocketron::test::LauncherProblems()),
              ::testing::ExitedWithCode(2),
              "^Open font skin/nowhere/truetype/VarelaRound-Regular.ttf failed ");
}

// Opened meanwhile, a missing file stops the program where it waits for the fonts, with the
// same message, and not before.
TEST(FontsDeathTest, AnOpeningMeanwhileStopsWhereItIsAwaited) {
  EXPECT_EXIT(
      {
        StartOpeningFonts("skin/nowhere/truetype", pocketron::test::LauncherProblems());
        std::fputs("still starting\n", stderr);
        AwaitFonts();
        std::fputs("not reached\n", stderr);
      },
      ::testing::ExitedWithCode(2),
      "^still starting\nOpen font skin/nowhere/truetype/VarelaRound-Regular.ttf failed [^\n]*\n$");
}

TEST(FontsDeathTest, ALookupWaitsForTheOpeningMeanwhile) {
  EXPECT_EXIT(
      {
        StartOpeningFonts(FontFolder("default"), pocketron::test::LauncherProblems());
        TTF_Font* font = Lookup(Fonts, "varela15");
        std::fprintf(stderr, "%d\n", font != nullptr ? TTF_FontLineSkip(font) : -1);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "^19\n$");
}

}  // namespace
}  // namespace sysres::UI
