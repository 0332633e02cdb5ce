// Skin colours: the eight defaults, the [Colors] section of the skin file, the colour parser,
// and the INI reader under it.
#include "sysres/UI/skin_manager.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <string>

#include "shell_support.h"
#include "sysres/platform/ini_file.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::ScratchDir;
using shelltest::WriteFile;
using vexilo::Color;

// The path is relative, so the working directory decides which skin file Init opens; entering a
// ScratchDir is what keeps a test off the repository's own file.
constexpr const char* kConfig = "skin/default/config.cfg";

// Serves both as a row of the defaults and as the one expected difference in expectColors; there
// an empty name stands for no difference.
struct Named {
  const char* name;
  Color color;
};

const Named kDefaults[] = {
    {"High", {51, 166, 255, 255}},   {"Text", {83, 83, 83, 255}},
    {"Front", {131, 199, 219, 255}}, {"URL", {51, 166, 255, 255}},
    {"Line", {169, 169, 169, 255}},  {"TitleBg", {228, 228, 228, 255}},
    {"Active", {175, 90, 0, 255}},   {"White", {255, 255, 255, 255}},
};

// Runs Init in a scratch folder holding the given skin file (none for a null text) and returns
// the manager; out receives standard output.
std::unique_ptr<SkinManager> initWith(const char* file, std::string* out = nullptr) {
  // The folder is removed when this function returns, so callers can check only what the manager
  // holds in memory, not anything that reads the skin file again.
  ScratchDir dir;
  // A null text leaves the file out and gives a read error, while an empty text writes an empty
  // file, which is read without a message.
  if (file != nullptr) WriteFile(kConfig, file);
  auto skin = NewSkinManager();
  skin->Problems = &pocketron::test::LauncherProblems();
  ::testing::internal::CaptureStdout();
  // A malformed colour value would end the whole test process here, so callers pass only values
  // the parser accepts; the others belong in the death tests.
  skin->Init();
  // Fetched even when out is null, because this call also ends the capture, and gtest refuses to
  // start a second one while the first is running.
  std::string printed = ::testing::internal::GetCapturedStdout();
  if (out != nullptr) *out = printed;
  return skin;
}

// Checks all eight colours, not only the changed one, so an override that spills onto another name
// fails too. The size check together with the lookup of each default name rules out extra entries.
void expectColors(const SkinManager& skin, const Named& changed) {
  EXPECT_EQ(skin.Colors.size(), 8u);
  for (const Named& d : kDefaults) {
    // One side has to be a std::string for the names to be compared by content; two const char
    // pointers would be compared by address.
    const Color& want = std::string(d.name) == changed.name ? changed.color : d.color;
    // Guards the at() below, which throws for a missing name. A failure leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(skin.Colors.count(d.name), 1u) << d.name;
    EXPECT_EQ(*skin.Colors.at(d.name), want) << d.name;
  }
}

TEST(SkinManagerTest, WithoutASkinFileTheDefaultsStayAndTheReadErrorIsShown) {
  std::string out;
  auto skin = initWith(nullptr, &out);
  EXPECT_EQ(out, "Fail to read file: open skin/default/config.cfg: no such file or directory\n");
  expectColors(*skin, {"", {}});
  EXPECT_EQ(*skin->GiveColor("Line"), (Color{169, 169, 169, 255}));
}

TEST(SkinManagerTest, UnreadableOrMalformedFilesKeepTheDefaults) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"[Colors]\nHigh = #0a141e\n[Colors\n",
       "Fail to read file: skin/default/config.cfg:3: unclosed section header: [Colors\n"},
      {"[Colors]\nHigh #0a141e\n",
       "Fail to read file: skin/default/config.cfg:2: key-value delimiter not found: High "
       "#0a141e\n"},
  };
  // The first file sets High to 10, 20, 30 in its second line and breaks off in its third, yet
  // High must stay 51, 166, 255: one syntax error discards the whole file, including the lines
  // before it.
  for (const Case& c : cases) {
    std::string out;
    auto skin = initWith(c.file, &out);
    EXPECT_EQ(out, c.message);
    expectColors(*skin, {"", {}});
  }

  // No regular file where the file should be: read at once as unreadable, never waited on.
  // A file of more than 1 MiB is not read either.
  struct Special {
    // Runs inside the scratch folder, with skin/default already made. An ASSERT that fails in here
    // leaves only the lambda, and the checks after it still run.
    std::function<void()> make;
    const char* message;
  } specials[] = {
      {[] { std::filesystem::create_directories(kConfig); },
       "Fail to read file: open skin/default/config.cfg: not a regular file (a directory)\n"},
      {[] { ASSERT_EQ(::mkfifo(kConfig, 0644), 0); },
       "Fail to read file: open skin/default/config.cfg: not a regular file (a FIFO)\n"},
      {[] { std::filesystem::create_symlink("/dev/zero", kConfig); },
       "Fail to read file: open skin/default/config.cfg: not a regular file (a character "
       "device)\n"},
      {[] { WriteFile(kConfig, "[Colors]\nHigh=#0a141e\n" + std::string(1 << 20, ';')); },
       "Fail to read file: read skin/default/config.cfg: too large (more than 1 MiB)\n"},
  };
  // The oversized file is 22 bytes of valid settings and 1048576 semicolons, 1048598 bytes in all.
  // The semicolons form a comment line, so the size alone is the reason for turning it down, and
  // its High must not be applied.
  for (const Special& c : specials) {
    ScratchDir dir;
    // mkfifo and create_symlink do not make parent folders, so these must exist before make runs.
    std::filesystem::create_directories("skin/default");
    c.make();
    auto skin = NewSkinManager();
    skin->Problems = &pocketron::test::LauncherProblems();
    ::testing::internal::CaptureStdout();
    skin->Init();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    expectColors(*skin, {"", {}});
  }
}

TEST(SkinManagerTest, ColorsSectionOverridesOneNameAtATime) {
  struct Case {
    const char* file;
    Named changed;
  } cases[] = {
      {"[Colors]\nHigh = #0a141e\n", {"High", {10, 20, 30, 255}}},
      // Inline comments are off: the comment stays in the value, after the sixth digit.
      {"[Colors]\nHigh = #0a141e ;comment\n", {"High", {10, 20, 30, 255}}},
      {"[Colors]\nHigh = #0a141e #comment\n", {"High", {10, 20, 30, 255}}},
      // Alpha is never read.
      {"[Colors]\nText = #ffffff80\n", {"Text", {255, 255, 255, 255}}},
      {"[Colors]\nLine = #zz0000\n", {"Line", {0, 0, 0, 255}}},
      {"[Colors]\nLine = #0g1122\n", {"Line", {0, 0x11, 0x22, 255}}},
      {"[Colors]\nActive = #AbCdEf\n", {"Active", {0xab, 0xcd, 0xef, 255}}},
      {"[Colors]\nActive = ###102030\n", {"Active", {16, 32, 48, 255}}},
      {"; skin\n[Colors]\n# note\n\n  URL:#010203  \r\n", {"URL", {1, 2, 3, 255}}},
      {"[Colors]\nWhite = \"#040506\"\n", {"White", {4, 5, 6, 255}}},
      // The last value of a name given twice wins.
      {"[Colors]\nFront = #111111\nFront = #222222\n", {"Front", {0x22, 0x22, 0x22, 255}}},
      // Sections of the same name are one section.
      {"[Colors]\nHigh = #010101\n[Other]\nx = 1\n[Colors]\nHigh = #020202\n",
       {"High", {2, 2, 2, 255}}},
  };
  // Every file here must load without a message, even those with digits that are not hexadecimal:
  // such a pair becomes 0 and the other pairs still count, so #0g1122 gives 0, 17, 34.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string out;
    auto skin = initWith(c.file, &out);
    EXPECT_EQ(out, "");
    expectColors(*skin, c.changed);
  }
}

TEST(SkinManagerTest, OnlyTheEightExactNamesOfTheColorsSectionAreRead) {
  const char* files[] = {
      "[Colors]\nFoo = #010203\nhigh = #010203\nTEXT = #010203\n",
      "[colors]\nHigh = #010203\n",
      "[Other]\nHigh = #010203\n",
      "High = #010203\n",  // before any section
      "",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::string out;
    auto skin = initWith(file, &out);
    EXPECT_EQ(out, "");
    expectColors(*skin, {"", {}});
    EXPECT_EQ(skin->Colors.count("Foo"), 0u);
    EXPECT_EQ(skin->Colors.count("high"), 0u);
  }
}

// Uses no ScratchDir, and relies on earlier tests having restored the working directory, which
// ScratchDir does in its destructor.
TEST(SkinManagerTest, TheShippedSkinFileHoldsTheDefaults) {
  auto skin = NewSkinManager();
  skin->Problems = &pocketron::test::LauncherProblems();
  ::testing::internal::CaptureStdout();
  skin->Init();  // the repository root is the working directory
  // A missing or unreadable file would leave the defaults in place as well, so only the empty
  // output shows that the file was really read.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  expectColors(*skin, {"", {}});
}

TEST(SkinManagerTest, GiveColorHandsOutTheStoredRecordOrAFreshRed) {
  auto skin = initWith("[Colors]\nHigh = #0a141e\n");
  // Compared by address: a known name yields the very record held in Colors, not an equal copy.
  EXPECT_EQ(skin->GiveColor("High").get(), skin->Colors.at("High").get());
  EXPECT_EQ(skin->GiveColor("High"), skin->GiveColor("High"));

  auto red1 = skin->GiveColor("Nope");
  auto red2 = skin->GiveColor("Nope");
  EXPECT_EQ(*red1, (Color{255, 0, 0, 255}));
  EXPECT_EQ(*red2, (Color{255, 0, 0, 255}));
  // Both pointers are still held here, so different addresses prove two separate records; changing
  // one fallback red cannot alter another.
  EXPECT_NE(red1.get(), red2.get());
  EXPECT_EQ(*skin->GiveColor("high"), (Color{255, 0, 0, 255}));
  // Asking for unknown names must not add them to the map, as a lookup with operator[] would.
  EXPECT_EQ(skin->Colors.size(), 8u);

  // Changing the skin's name leaves the loaded colours alone: High keeps the value that Init read.
  skin->ChangeSkin("other");
  EXPECT_EQ(*skin->GiveColor("High"), (Color{10, 20, 30, 255}));
  EXPECT_EQ(skin->Colors.size(), 8u);
}

TEST(SkinManagerTest, ConvertToRGBReadsThreePairsAfterTheHashes) {
  // Neither Init nor Problems is needed, since the conversion works on its argument alone. In "#12
  // 456" the pairs are "12", " 4" and "56", giving 18, 0, 86: a space or a sign makes its pair 0
  // and does not shift the ones after it.
  SkinManager skin;
  const std::pair<const char*, Color> cases[] = {
      {"#0a141e", {10, 20, 30, 255}},      {"#FFFFFF", {255, 255, 255, 255}},
      {"#ffffff80", {255, 255, 255, 255}}, {"##0a141e", {10, 20, 30, 255}},
      {"#zz0000", {0, 0, 0, 255}},         {"#12 456", {0x12, 0, 0x56, 255}},
      {"#-10000", {0, 0, 0, 255}},         {"#0a141e ;note", {10, 20, 30, 255}},
  };
  for (const auto& [text, color] : cases) EXPECT_EQ(skin.ConvertToRGB(text), color) << text;
}

TEST(SkinManagerDeathTest, MalformedColourValuesStopTheProgram) {
  // Six characters must follow the leading hashes, whatever the total length: "#####abcde" has ten
  // characters but only five after its hashes. A hash at the end does not replace the leading one.
  for (const char* value : {"A9A9A9", "#abc", "#12345", "", "0a141e#", "##abcd", "#####abcde"}) {
    SCOPED_TRACE(value);
    SkinManager skin;
    // The call runs in a child process, whose standard error is matched. kStamp starts with ^ and
    // the pattern ends with $, so this one line must be all the child writes.
    EXPECT_EXIT(skin.ConvertToRGB(value), ::testing::ExitedWithCode(1),
                shelltest::kStamp + "ConvertToRGB hex string format error " + value + "\n$");
  }
}

TEST(SkinManagerDeathTest, AMalformedValueInTheSkinFileStopsInit) {
  // Names are taken in file order: "Text" comes first although "High" sorts first.
  const std::pair<const char*, const char*> cases[] = {
      {"[Colors]\nLine = A9A9A9\n", "A9A9A9"},
      {"[Colors]\nLine = #abc\n", "#abc"},
      {"[Colors]\nText = #abc\nHigh = A9A9A9\n", "#abc"},
  };
  // In the third case both values are malformed, but the program stops at Text, so the message
  // names #abc and never gets to A9A9A9.
  for (const auto& [file, value] : cases) {
    SCOPED_TRACE(file);
    ScratchDir dir;  // made here, so the stopped child leaves nothing behind
    WriteFile(kConfig, file);
    auto skin = NewSkinManager();
    skin->Problems = &pocketron::test::LauncherProblems();
    EXPECT_EXIT(skin->Init(), ::testing::ExitedWithCode(1),
                shelltest::kStamp + "ConvertToRGB hex string format error " + value + "\n$");
  }
}

TEST(IniFileTest, KeysKeepFileOrderCaseAndWholeValues) {
  auto parsed = platform::ini::File::Parse(
      "top = 1\n[B]\nzeta = ;not a comment\nAlpha=#x # y\n[A]\nk: 'q'\n[B]\nmid = 2\nzeta = 3\n",
      "t.cfg");
  ASSERT_TRUE(parsed) << parsed.Error();
  const auto& file = parsed.Value;
  // Four groups of keys make three sections: the keys before any header go into one with an empty
  // name, and the second [B] joins the first.
  ASSERT_EQ(file->Sections().size(), 3u);
  EXPECT_EQ(file->Sections()[0].Name(), "");
  EXPECT_EQ(file->Sections()[0].Value("top"), "1");
  const platform::ini::Section* b = file->GetSection("B");
  ASSERT_NE(b, nullptr);
  // Setting zeta again in the second [B] replaces its value with 3 but keeps its first place in
  // the order.
  EXPECT_EQ(b->Keys(), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
  EXPECT_EQ(b->Value("zeta"), "3");
  EXPECT_EQ(b->Value("Alpha"), "#x # y");
  // A missing key reads as an empty value, so HasKey is needed to tell it from a key that is
  // present but empty.
  EXPECT_EQ(b->Value("alpha"), "");
  EXPECT_FALSE(b->HasKey("alpha"));
  EXPECT_EQ(file->GetSection("A")->Value("k"), "q");
  EXPECT_EQ(file->GetSection("a"), nullptr);
}

// ---- SkinMap ----

TEST(SkinMapTest, PlainPathsLookInTheSkinThenTheDefaultSkin) {
  ScratchDir dir;
  EXPECT_EQ(SkinMap("sysres/pocketron/icons/"), "sysres/pocketron/icons/");
  // A folder counts as a match just as a file does, and the trailing slash is kept, so callers can
  // go on appending file names.
  fs::create_directories("skin/default/sysres/pocketron/icons");
  EXPECT_EQ(SkinMap("sysres/pocketron/icons/"), "skin/default/sysres/pocketron/icons/");

  // Another skin: its own copy first, the default skin's as the fallback, else unchanged.
  WriteFile("skin/default/Menu/a.png", "");
  WriteFile("skin/night/Menu/b.png", "");
  WriteFile("skin/default/Menu/b.png", "");
  EXPECT_EQ(SkinMapFor("night", "Menu/a.png"), "skin/default/Menu/a.png");
  EXPECT_EQ(SkinMapFor("night", "Menu/b.png"), "skin/night/Menu/b.png");
  EXPECT_EQ(SkinMapFor("night", "Menu/c.png"), "Menu/c.png");
  // Without a skin name the default skin is used, even though night has a copy of this picture
  // too.
  EXPECT_EQ(SkinMap("Menu/b.png"), "skin/default/Menu/b.png");
}

TEST(SkinMapTest, DotDotPathsReplaceEveryDotDotWithTheSkinFolder) {
  ScratchDir dir;
  EXPECT_EQ(SkinMap("../Menu/x.png"), "../Menu/x.png");
  WriteFile("skin/default/Menu/x.png", "");
  EXPECT_EQ(SkinMap("../Menu/x.png"), "skin/default/Menu/x.png");

  // Not only the leading "..": "../a/../b.png" names skin/default/a/skin/default/b.png.
  WriteFile("skin/default/a/skin/default/b.png", "");
  // Tidying the path first would turn it into "../b.png" and look for skin/default/b.png, which
  // does not exist here.
  EXPECT_EQ(SkinMap("../a/../b.png"), "skin/default/a/skin/default/b.png");

  WriteFile("skin/night/Menu/y.png", "");
  WriteFile("skin/default/Menu/y.png", "");
  EXPECT_EQ(SkinMapFor("night", "../Menu/y.png"), "skin/night/Menu/y.png");
  EXPECT_EQ(SkinMapFor("night", "../Menu/x.png"), "skin/default/Menu/x.png");
  // Found in neither skin, the path comes back with its ".." intact, not with a skin folder put
  // in.
  EXPECT_EQ(SkinMapFor("night", "../Menu/z.png"), "../Menu/z.png");
}

// A remembered miss would fail the second lookup, and a remembered hit the third, after the file
// is removed.
TEST(SkinMapTest, NothingIsCached) {
  ScratchDir dir;
  EXPECT_EQ(SkinMap("late.png"), "late.png");
  WriteFile("skin/default/late.png", "");
  EXPECT_EQ(SkinMap("late.png"), "skin/default/late.png");
  fs::remove("skin/default/late.png");
  EXPECT_EQ(SkinMap("late.png"), "late.png");
}

}  // namespace
}  // namespace sysres::UI
