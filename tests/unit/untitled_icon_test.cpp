// Generated two-letter icons: word case mapping, rendering once, drawing centred on the blank.
#include "sysres/UI/untitled_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysres/UI/skin_manager.h"
#include "vexilo/font/font.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::Differing;
using widgettest::Solid;

const vexilo::Color kWhite{255, 255, 255, 255};

TEST(UntitledIconTest, NewIconHoldsTheDefaults) {
  auto icon = NewUntitledIcon();
  EXPECT_EQ(icon->Words, (std::vector<std::string>{"P", "k"}));
  EXPECT_EQ(icon->Width, 80);
  EXPECT_EQ(icon->Height, 80);
  EXPECT_EQ(icon->PosX, 0);
  EXPECT_EQ(icon->PosY, 0);
  EXPECT_EQ(icon->FontObj, widgettest::Font("varela40"));
  ASSERT_NE(icon->FontObj, nullptr);
  EXPECT_EQ(*icon->Color, (vexilo::Color{83, 83, 83, 255}));
  EXPECT_EQ(icon->BlankPng, SkinMap("pocketron/blank.png"));
  EXPECT_EQ(icon->BG, nullptr);
  EXPECT_EQ(icon->Text, nullptr);
}

struct WordsCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> expected;  // Words afterwards
  bool rendered;
};

void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.name;
}

class SetWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(SetWordsTest, MapsCaseAndRendersOnlyForTwoWords) {
  auto icon = NewUntitledIcon();
  icon->SetWords(GetParam().words);
  EXPECT_EQ(icon->Words, GetParam().expected);
  if (GetParam().rendered) {
    ASSERT_NE(icon->Text, nullptr);
    const auto [w, h] = vexilo::font::Size(icon->FontObj, icon->Words[0] + icon->Words[1]);
    EXPECT_EQ(icon->Text->w, w);
    EXPECT_EQ(icon->Text->h, h);
  } else {
    EXPECT_EQ(icon->Text, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, SetWordsTest,
    ::testing::Values(WordsCase{"TwoWords", {"a", "B"}, {"A", "b"}, true},
                      WordsCase{"TwoLongerWords", {"game", "BOY"}, {"GAME", "boy"}, true},
                      WordsCase{"OneWord", {"x"}, {"X", "k"}, false},
                      WordsCase{"ThreeWords", {"a", "b", "c"}, {"P", "k"}, false},
                      WordsCase{"NoWords", {}, {"P", "k"}, false},
                      // Single bytes 0x80-0xFF are the characters of those code points,
                      // turned into UTF-8 with the Unicode simple case mapping:
                      // e-acute both ways, y-diaeresis up to U+0178, micro up to U+039C,
                      // sharp s stays (its upper case is two letters), the multiplication
                      // sign has no case.
                      WordsCase{"LatinBytes", {"\xE9", "\xC9"}, {"\xC3\x89", "\xC3\xA9"}, true},
                      WordsCase{"YDiaeresis", {"\xFF", "\xFF"}, {"\xC5\xB8", "\xC3\xBF"}, true},
                      WordsCase{"Micro", {"\xB5"}, {"\xCE\x9C", "k"}, false},
                      WordsCase{"SharpSAndTimes", {"\xDF", "\xD7"}, {"\xC3\x9F", "\xC3\x97"}, true},
                      // UTF-8 words are mapped character by character.
                      WordsCase{"Utf8",
                                {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
                                {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
                                true},
                      WordsCase{"Greek", {"\xCE\xB1", "\xCE\x91"}, {"\xCE\x91", "\xCE\xB1"}, true}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return info.param.name; });

TEST(UntitledIconTest, SurfaceDrawsTheLettersCentredOnItsOwnBlank) {
  widgettest::TempDir dir;
  auto blank = Solid(80, 80, kWhite);
  auto icon = NewUntitledIcon();
  icon->BlankPng = dir.Png("blank.png", blank.get());
  icon->Init();
  ASSERT_NE(icon->BG, nullptr);
  icon->SetWords({"t", "E"});
  SDL_Surface* s = icon->Surface();
  ASSERT_EQ(s, icon->BG.get());

  const int tw = icon->Text->w, th = icon->Text->h;
  const int x = 40 - tw / 2, y = 40 - th / 2;
  SDL_Rect box{};
  ASSERT_GT(Differing(s, kWhite, &box), 0);
  EXPECT_GE(box.x, x);
  EXPECT_GE(box.y, y);
  EXPECT_LE(box.x + box.w, x + tw);
  EXPECT_LE(box.y + box.h, y + th);
  // The letters' ink is spread round the centre, not pushed to a corner.
  EXPECT_LT(std::abs((box.x + box.w / 2) - 40), 6);

  // Drawing again puts the same letters at the same place.
  icon->Surface();
  SDL_Rect again{};
  Differing(s, kWhite, &again);
  EXPECT_EQ(again.x, box.x);
  EXPECT_EQ(again.w, box.w);
}

TEST(UntitledIconTest, EachIconLoadsItsOwnBlank) {
  auto a = NewUntitledIcon();
  auto b = NewUntitledIcon();
  a->Init();  // the skin's own blank picture
  b->Init();
  ASSERT_NE(a->BG, nullptr);
  EXPECT_NE(a->BG.get(), b->BG.get());
  EXPECT_EQ(a->BG->w, 80);
}

TEST(UntitledIconTest, DrawWithoutBlankOrLettersDoesNothing) {
  auto icon = NewUntitledIcon();
  icon->SetWords({"a", "b"});
  icon->Draw();  // no BG: returns quietly
  EXPECT_EQ(icon->Surface(), nullptr);

  widgettest::TempDir dir;
  auto blank = Solid(80, 80, kWhite);
  auto bare = NewUntitledIcon();
  bare->BlankPng = dir.Png("blank.png", blank.get());
  bare->Init();
  bare->Draw();  // no letters rendered: the blank stays blank
  EXPECT_EQ(Differing(bare->BG.get(), kWhite), 0);
}

}  // namespace
}  // namespace sysres::UI
