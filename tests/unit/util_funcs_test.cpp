// Path helpers, the permission change of menu scripts, the command-line escape (checked against
// the real /bin/sh) and the stand-alone screen update.
#include "sysres/UI/util_funcs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell_support.h"
#include "support/process.h"
#include "vexilo/display/display.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::ScratchDir;
using shelltest::WriteFile;

// ---- SkinMap ----

TEST(SkinMapTest, PlainPathsLookInTheSkinThenTheDefaultSkin) {
  ScratchDir dir;
  // With no skin folder yet, the path comes back unchanged, not as an error or an empty string.
  EXPECT_EQ(SkinMap("sysres/pocketron/icons/"), "sysres/pocketron/icons/");
  fs::create_directories("skin/default/sysres/pocketron/icons");
  // A folder counts as a match just as a file does, and the closing slash is kept.
  EXPECT_EQ(SkinMap("sysres/pocketron/icons/"), "skin/default/sysres/pocketron/icons/");

  // Another skin: its own copy first, the default skin's as the fallback, else unchanged.
  WriteFile("skin/default/Menu/a.png", "");
  // Now a.png is only in the default skin, b.png is in both and c.png in neither, which gives one
  // case for each step of the search.
  WriteFile("skin/night/Menu/b.png", "");
  WriteFile("skin/default/Menu/b.png", "");
  EXPECT_EQ(SkinMapFor("night", "Menu/a.png"), "skin/default/Menu/a.png");
  EXPECT_EQ(SkinMapFor("night", "Menu/b.png"), "skin/night/Menu/b.png");
  EXPECT_EQ(SkinMapFor("night", "Menu/c.png"), "Menu/c.png");
  // The call without a skin name still gives the default skin's copy, although "night" has its own
  // b.png.
  EXPECT_EQ(SkinMap("Menu/b.png"), "skin/default/Menu/b.png");
}

TEST(SkinMapTest, DotDotPathsReplaceEveryDotDotWithTheSkinFolder) {
  ScratchDir dir;
  // The replaced path is used only when it exists; until then the ".." stays in the result.
  EXPECT_EQ(SkinMap("../Menu/x.png"), "../Menu/x.png");
  WriteFile("skin/default/Menu/x.png", "");
  EXPECT_EQ(SkinMap("../Menu/x.png"), "skin/default/Menu/x.png");

  // Not only the leading "..": "../a/../b.png" names skin/default/a/skin/default/b.png.
  WriteFile("skin/default/a/skin/default/b.png", "");
  EXPECT_EQ(SkinMap("../a/../b.png"), "skin/default/a/skin/default/b.png");

  // For "night", y.png is in both skins, x.png only in the default one (written above) and z.png
  // in neither. The fallback replaces the ".." afresh with the default folder.
  WriteFile("skin/night/Menu/y.png", "");
  WriteFile("skin/default/Menu/y.png", "");
  EXPECT_EQ(SkinMapFor("night", "../Menu/y.png"), "skin/night/Menu/y.png");
  EXPECT_EQ(SkinMapFor("night", "../Menu/x.png"), "skin/default/Menu/x.png");
  EXPECT_EQ(SkinMapFor("night", "../Menu/z.png"), "../Menu/z.png");
}

TEST(SkinMapTest, NothingIsCached) {
  ScratchDir dir;
  // The same path is asked before the file exists, while it does and after its removal. A
  // remembered answer, found or not found, would fail one of the later checks.
  EXPECT_EQ(SkinMap("late.png"), "late.png");
  WriteFile("skin/default/late.png", "");
  EXPECT_EQ(SkinMap("late.png"), "skin/default/late.png");
  fs::remove("skin/default/late.png");
  EXPECT_EQ(SkinMap("late.png"), "late.png");
}

// ---- file tests ----

TEST(FileTestsTest, StatusQueriesFollowSymbolicLinks) {
  ScratchDir dir;
  WriteFile("file", "x");
  fs::create_directory("dir");
  fs::create_symlink("file", "to_file");
  fs::create_symlink("dir", "to_dir");
  fs::create_symlink("gone", "broken");
  // The queries describe a link's target, so "broken" does not exist although the link itself
  // does. /dev/null exists but is neither a folder nor a regular file, so IsAFile is not the
  // opposite of IsDirectory. A path that can't be resolved, such as "file/x" below a regular file,
  // reads as false.
  struct Case {
    const char* path;
    bool exists, isDir, isFile;
  } cases[] = {
      {"file", true, false, true},       {"dir", true, true, false},
      {"to_file", true, false, true},    {"to_dir", true, true, false},
      {"broken", false, false, false},   {"missing", false, false, false},
      {"file/x", false, false, false},   {"", false, false, false},
      {"/dev/null", true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
    EXPECT_EQ(IsDirectory(c.path), c.isDir) << c.path;
    EXPECT_EQ(IsAFile(c.path), c.isFile) << c.path;
  }
}

TEST(MakeExecutableTest, EachReadBitAddsItsExecuteBit) {
  ScratchDir dir;
  // The new mode is the old one with its read bits, shifted right by two, added: 0640 has read
  // bits 0440, which give 0110, so the result is 0750. 0200 has no read bit and gains nothing,
  // 0711 keeps the execute bits it had, and the set-user-ID bit of 04644 survives.
  const std::pair<mode_t, mode_t> cases[] = {
      {0644, 0755}, {0600, 0700}, {0640, 0750}, {0444, 0555}, {0604, 0705},
      {0000, 0000}, {0200, 0200}, {0755, 0755}, {0711, 0711}, {04644, 04755},
  };
  for (const auto& [before, after] : cases) {
    WriteFile("script.sh", "#!/bin/sh\n");
    // chmod sets the exact mode, whatever the umask gave the file when it was created.
    ASSERT_EQ(::chmod("script.sh", before), 0);
    MakeExecutable("script.sh");
    struct stat st;
    ASSERT_EQ(::stat("script.sh", &st), 0);
    // The mask drops the file type, which st_mode also holds, but keeps the set-user-ID bit.
    EXPECT_EQ(st.st_mode & 07777, after) << std::oct << before;
  }
  // Through a link the target changes.
  ASSERT_EQ(::chmod("script.sh", 0640), 0);
  fs::create_symlink("script.sh", "link.sh");
  MakeExecutable("link.sh");
  struct stat st;
  ASSERT_EQ(::stat("script.sh", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
}

TEST(MakeExecutableDeathTest, AnUnreadableStatusStopsTheProgramNamingThePath) {
  ScratchDir dir;
  // The call ends the process instead of returning an error, so it has to run in a child whose
  // exit code and message are checked.
  EXPECT_EXIT(MakeExecutable("Menu/gone.sh"), ::testing::ExitedWithCode(1),
              shelltest::kStamp +
                  "MakeExecutable: status query of Menu/gone.sh failed: no such file or directory");
}

TEST(ReplaceSuffixTest, TheLastElementsEndingIsReplaced) {
  // Only a dot in the last path element counts, and only the last one there: "dir.d/game" is
  // unchanged, and "a.b.c" loses just the "c". A leading dot counts too, so ".profile" becomes
  // ".png". Without a dot nothing is appended.
  const std::pair<const char*, const char*> cases[] = {
      {"a/game.sh", "a/game.png"},  {"game.sh", "game.png"},
      {".profile", ".png"},         {"a/.profile", "a/.png"},
      {"dir.d/game", "dir.d/game"}, {"game", "game"},
      {"a.b.c", "a.b.png"},         {"a/game.", "a/game.png"},
      {"dir.d/", "dir.d/"},         {"", ""},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(ReplaceSuffix(path, "png"), want) << path;
  // The dot belongs to the path and not to the new ending, so an empty ending leaves "a/x.".
  EXPECT_EQ(ReplaceSuffix("a/x.sh", ""), "a/x.");
  EXPECT_EQ(ReplaceSuffix("a/x.sh", "tar.gz"), "a/x.tar.gz");
}

// ---- CmdClean ----

TEST(CmdCleanTest, ShellCharactersGetABackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"run me.sh", "run\\ me.sh"},
      {"x-y", "x\\-y"},
      {"a\\b", "a\\\\b"},
      {"Menu/10_Games/20_Snake.sh", "Menu/10_Games/20_Snake.sh"},
      {"$(x)", "\\$\\(x\\)"},
      {"it's", "it\\'s"},
      {"", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(CmdClean(text), want) << text;

  // Each of the 25 characters gets its backslash; every other byte stays as it is.
  const std::string escaped = "\\`$();|{}&'\"*?<>[]!^~-#\r ";
  // Starts at 1 because a zero byte can't be passed inside a command argument. Line feed and tab
  // are left out here since they are quoted, not escaped.
  for (int b = 1; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (c == '\n' || c == '\t') continue;
    std::string want =
        escaped.find(c) != std::string::npos ? std::string("\\") + c : std::string(1, c);
    EXPECT_EQ(CmdClean(std::string(1, c)), want) << "byte " << b;
  }
}

TEST(CmdCleanTest, LineFeedAndTabAreSingleQuoted) {
  // A backslash won't do for a line feed: the shell takes the pair as a line continuation and
  // removes both.
  EXPECT_EQ(CmdClean("a\nb"), "a'\n'b");
  EXPECT_EQ(CmdClean("a\tb"), "a'\t'b");
  EXPECT_EQ(CmdClean("\\\n"), "\\\\'\n'");
  // The quotes in the text are escaped outside the quoted part, so they can't close it early.
  EXPECT_EQ(CmdClean("'\n'"), "\\''\n'\\'");
}

// Runs /bin/sh -c "printf '[%s]' WORDS" and returns what it printed.
std::string shellPrints(const std::string& words) {
  // printf repeats its format for each argument, so a text the shell splits shows up: an unescaped
  // "a b" prints "[a][b]" instead of "[a b]". Reading through a pipe also keeps closing line
  // feeds, which a command substitution would drop.
  pocketron::test::Result r =
      pocketron::test::Run({"/bin/sh", "-c", "printf '[%s]' " + words},
                           pocketron::test::Options().Fds({{1, pocketron::test::Pipe()}}));
  // The added mark makes a failed run differ from the expected text even if the right words were
  // printed first.
  return r.status == 0 ? r.out : r.out + "<sh failed>";
}

std::string visible(const std::string& s) {
  std::string out;
  // unsigned char keeps bytes from 0x80 up at two hex digits; a negative char would be widened and
  // print more. The backslash is written in hex too, so a literal "\x0a" can't be mistaken for a
  // line feed.
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

TEST(CmdCleanTest, TheShellReadsTheResultBackAsOneWordForEveryByte) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    // Alone, a character can have a meaning it has only at the start of a word, as # and ~ do.
    // Doubled, it can form an operator such as && or put two quoted pieces side by side.
    for (const std::string& text : {one, "a" + one + "b", one + one}) {
      EXPECT_EQ(shellPrints(CmdClean(text)), "[" + text + "]")
          << "byte " << b << " in " << visible(text) << " -> " << visible(CmdClean(text));
    }
  }
}

TEST(CmdCleanTest, TheShellReadsMixedCommandLinesBackWhole) {
  std::string everyByte;
  // Counting down puts the line feed (10) right before the tab (9), so their quoted parts meet
  // inside one long word.
  for (int b = 255; b >= 1; --b) everyByte += static_cast<char>(b);
  const std::string cases[] = {
      "Menu/10_Games/My Game (v2) [beta]!.sh",
      "Menu/a b.sh",
      "it's \"quoted\"\n\tand `echo no` $(echo no) ${HOME} ~ *.sh #x",
      "line one\nline two\r\n\\\n\\",
      "  leading and trailing  ",
      "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.sh",
      "-n",
      everyByte,
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(shellPrints(CmdClean(text)), "[" + text + "]") << visible(text);
  }
}

// ---- SwapAndShow ----

TEST(SwapAndShowTest, ShowsTheBackBufferOnTheWindow) {
  vexilo::display::Init();
  SDL_Surface* back = vexilo::display::SetMode(320, 240, 0, 32);
  ASSERT_NE(back, nullptr);
  // The colour has three different channel values, so channels swapped on the way to the window
  // would be noticed.
  vexilo::surface::Fill(back, vexilo::Color{10, 200, 30, 255});
  SwapAndShow();
  SDL_Surface* win = vexilo::display::WinSurface();
  ASSERT_NE(win, nullptr);
  ASSERT_EQ(SDL_LockSurface(win), 0);
  // Two opposite corners and the centre show that the whole picture arrived. Rows are stepped by
  // pitch, which may exceed the 320 * 4 bytes of pixels, and the last pixel starts 319 * 4 = 1276
  // bytes into its row.
  for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {160, 120}}) {
    Uint32 px = 0;
    std::memcpy(&px, static_cast<Uint8*>(win->pixels) + y * win->pitch + x * 4, 4);
    Uint8 r, g, b;
    // Decoding with the window's own format lets its channel order differ from the back buffer's.
    SDL_GetRGB(px, win->format, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 30);
  }
  SDL_UnlockSurface(win);
}

}  // namespace
}  // namespace sysres::UI
