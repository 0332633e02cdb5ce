// UTF-8 read one character at a time (well-formed sequences, and every kind of byte that begins
// none), written back, and the simple case mappings.
#include "vexilo/utf8/utf8.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vexilo::utf8::At;
using vexilo::utf8::Character;

// The Length values in characters must add up to text.size(), because the test walks the text by
// those lengths. A std::string holds the text, so a zero byte can be part of it.
struct DecodeCase {
  const char* name;
  std::string text;
  std::vector<Character> characters;  // in order, covering the whole text
};

// A failing case is named, not dumped as bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

Character valid(char32_t codePoint, size_t length) {
  return Character{codePoint, length, true};
}
// A byte that begins no character reads as the character of its own value.
Character stray(unsigned char byte) {
  // CodePoint alone can't tell the two helpers apart: valid(0xE9, 2) and stray(0xE9) both hold
  // 0xE9, and only Length and Valid differ. Length 1 makes reading resume at the very next byte.
  return Character{byte, 1, false};
}

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ReadsEachCharacterOrTheByteAlone) {
  const DecodeCase& c = GetParam();
  std::vector<Character> got;
  // The body runs before the step, so got.back() exists by the time i moves on. For "\xE9t", i = 0
  // reads a stray byte of length 1 and i = 1 reads 't'. A Length of 0 would keep the loop from
  // ending.
  for (size_t i = 0; i < c.text.size(); i += got.back().Length) got.push_back(At(c.text, i));
  // Stops here on a different count, since the loop below indexes both vectors with the same k.
  ASSERT_EQ(got.size(), c.characters.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].CodePoint, c.characters[k].CodePoint) << k;
    EXPECT_EQ(got[k].Length, c.characters[k].Length) << k;
    EXPECT_EQ(got[k].Valid, c.characters[k].Valid) << k;
  }
}

// Worked example: E3 86 91 gives 0x3000 + 0x180 + 0x11 = 0x3191. E0 9F BF would give 0x7FF, which
// fits in two bytes, so each of its bytes is stray. "Ascii" passes its length because a plain
// literal would end at the zero byte. The last literal is split before the A, which would
// otherwise be read as one more hex digit of \x86.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(
        DecodeCase{"Ascii", std::string("A\0~", 3), {valid('A', 1), valid(0, 1), valid('~', 1)}},
        DecodeCase{"EachLength",
                   "\xC3\xA9\xE3\x86\x91\xF0\x9F\x98\x80",
                   {valid(0xE9, 2), valid(0x3191, 3), valid(0x1F600, 4)}},
        DecodeCase{"Limits",
                   "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                   {valid(0x80, 2), valid(0x7FF, 2), valid(0x800, 3), valid(0xFFFF, 3),
                    valid(0x10000, 4), valid(0x10FFFF, 4)}},
        DecodeCase{"StrayContinuationBytes", "\x80\xBF", {stray(0x80), stray(0xBF)}},
        DecodeCase{"LatinByteAlone", "\xE9t", {stray(0xE9), valid('t', 1)}},
        DecodeCase{"OverlongTwoBytes",
                   "\xC0\xAF\xC1\xBF",
                   {stray(0xC0), stray(0xAF), stray(0xC1), stray(0xBF)}},
        DecodeCase{"OverlongThreeBytes", "\xE0\x9F\xBF", {stray(0xE0), stray(0x9F), stray(0xBF)}},
        DecodeCase{"OverlongFourBytes",
                   "\xF0\x8F\xBF\xBF",
                   {stray(0xF0), stray(0x8F), stray(0xBF), stray(0xBF)}},
        DecodeCase{"Surrogates",
                   "\xED\xA0\x80\xED\xBF\xBF\xED\x9F\xBF",
                   {stray(0xED), stray(0xA0), stray(0x80), stray(0xED), stray(0xBF), stray(0xBF),
                    valid(0xD7FF, 3)}},
        DecodeCase{"PastTheLastCodePoint",
                   "\xF4\x90\x80\x80\xF5\x80\x80\x80",
                   {stray(0xF4), stray(0x90), stray(0x80), stray(0x80), stray(0xF5), stray(0x80),
                    stray(0x80), stray(0x80)}},
        DecodeCase{"FiveAndSixByteForms",
                   "\xF8\x88\x80\x80\x80\xFC\x84",
                   {stray(0xF8), stray(0x88), stray(0x80), stray(0x80), stray(0x80), stray(0xFC),
                    stray(0x84)}},
        DecodeCase{"NeverBytes", "\xFE\xFF", {stray(0xFE), stray(0xFF)}},
        DecodeCase{"CutShortByTheEnd", "a\xE3\x86", {valid('a', 1), stray(0xE3), stray(0x86)}},
        DecodeCase{"CutShortByAnotherCharacter",
                   "\xE3\x86"
                   "A\xF0\x9F\x98\xC3\xA9",
                   {stray(0xE3), stray(0x86), valid('A', 1), stray(0xF0), stray(0x9F), stray(0x98),
                    valid(0xE9, 2)}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Every code point is written in its shortest form, which reads back as that one character.
TEST(Utf8, EveryCodePointIsWrittenInTheFormThatReadsBack) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates have no UTF-8 form, so what Append does with them is not checked here.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string text;
    vexilo::utf8::Append(text, cp);
    // The last code points of the shorter forms are 0x7F, 0x7FF and 0xFFFF; 0x7FF takes two bytes
    // and 0x800 three.
    const size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // ASSERT ends the test at the first bad code point instead of reporting up to a million of
    // them.
    ASSERT_EQ(text.size(), length) << std::hex << static_cast<uint32_t>(cp);
    const Character c = At(text, 0);
    ASSERT_TRUE(c.Valid) << std::hex << static_cast<uint32_t>(cp);
    ASSERT_EQ(c.CodePoint, cp);
    ASSERT_EQ(c.Length, length);
  }
  std::string text = "x";
  // One past the last code point adds nothing, and the "x" shows that text already there is kept.
  vexilo::utf8::Append(text, 0x110000);
  EXPECT_EQ(text, "x");
}

TEST(Utf8, CaseMappingsAreUnicodesSimpleOnes) {
  struct Row {
    char32_t from, upper, lower;
  };
  // The mappings need not undo each other: 0x1E9E goes down to 0xDF, but 0xDF stays itself going
  // up, and 0x131 goes up to 'I', whose lower case is 'i'. 0x1C5 is neither upper nor lower case,
  // so both directions change it. The value past 0x10FFFF comes back unchanged.
  const Row rows[] = {
      {'a', 'A', 'a'},
      {'Z', 'Z', 'z'},
      {'5', '5', '5'},
      {0xE9, 0xC9, 0xE9},
      {0xFF, 0x178, 0xFF},
      {0xB5, 0x39C, 0xB5},
      {0xD7, 0xD7, 0xD7},
      {0xDF, 0xDF, 0xDF},
      {0x1E9E, 0x1E9E, 0xDF},
      {0x1C5, 0x1C4, 0x1C6},
      {0x130, 0x130, 'i'},
      {0x131, 'I', 0x131},
      {0x17F, 'S', 0x17F},
      {0x3C2, 0x3A3, 0x3C2},
      {0x10428, 0x10400, 0x10428},
      {0x3191, 0x3191, 0x3191},
      {0x10FFFF, 0x10FFFF, 0x10FFFF},
      {0x110000, 0x110000, 0x110000},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(vexilo::utf8::ToUpper(r.from), r.upper) << std::hex << static_cast<uint32_t>(r.from);
    EXPECT_EQ(vexilo::utf8::ToLower(r.from), r.lower) << std::hex << static_cast<uint32_t>(r.from);
  }
}

// The C library's Unicode locale carries the same simple mappings, for every code point; a
// system without that locale has nothing to compare with.
TEST(Utf8, CaseMappingsAgreeWithTheCLibrarysUnicodeLocale) {
  // A locale object handed to the _l functions leaves the program's own locale as it is, so other
  // tests are not affected.
  const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (unicode == static_cast<locale_t>(0)) GTEST_SKIP() << "no C.UTF-8 locale here";
  // Surrogates are included here, unlike in the writing test: the mappings take plain numbers and
  // encode nothing.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    const auto wc = static_cast<wint_t>(cp);
    ASSERT_EQ(vexilo::utf8::ToUpper(cp), static_cast<char32_t>(towupper_l(wc, unicode)))
        << std::hex << static_cast<uint32_t>(cp);
    ASSERT_EQ(vexilo::utf8::ToLower(cp), static_cast<char32_t>(towlower_l(wc, unicode)))
        << std::hex << static_cast<uint32_t>(cp);
  }
  freelocale(unicode);
}

}  // namespace
