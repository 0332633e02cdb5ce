// A list folder's games as plain data: list.cfg, the reading of a games folder (extensions,
// names.txt, hidden files, sub-folders, natural order, letter groups, non-Latin names, a folder
// that cannot be read) and the letter jumps, on real folders and files.
#include "sysres/UI/game_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell_support.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::WriteFile;

// Keeps the list's own order, so comparing the result with a plain vector checks sorting, renaming
// and hiding together.
std::vector<std::string> shownNames(const GameList& list) {
  std::vector<std::string> names;
  for (const GameEntry& g : list.Games) names.emplace_back(g.Shown());
  return names;
}

TEST(ListConfigTest, GamesExtensionsAndRunWithDefaultsAndComments) {
  shelltest::ScratchDir dir;
  struct Case {
    std::string text;
    std::string games;
    std::vector<std::string> extensions;
    std::string run;
    std::vector<std::string> unknown;
  };
  // The cases pin down the path and key rules. A relative games path is joined to the list folder
  // without being normalised ("L/../../Roms/GBA"), while an absolute one is taken as it is.
  // Extensions are trimmed, lower-cased and lose a leading dot. An unknown key of [list] is
  // reported bare, but one from another section carries its section, as in "[other] x".
  const std::vector<Case> cases = {
      {"[list]\n", "L", {}, "L/launch.sh", {}},
      {"[list]\ngames = ../../Roms/GBA   ; the folder of games\nextensions = gba, GB ,.zip ; "
       "case\nrun = go.sh\n",
       "L/../../Roms/GBA",
       {"gba", "gb", "zip"},
       "L/go.sh",
       {}},
      {"[list]\ngames = /abs/roms\ncolour = red\n[other]\nx = 1\n",
       "/abs/roms",
       {},
       "L/launch.sh",
       {"colour", "[other] x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("L/list.cfg", c.text);
    const ListConfig config = ReadListConfig("L");
    EXPECT_EQ(config.Problem, "");
    EXPECT_EQ(config.Games, c.games);
    EXPECT_EQ(config.Extensions, c.extensions);
    EXPECT_EQ(config.Run, c.run);
    EXPECT_EQ(config.UnknownKeys, c.unknown);
  }
  // A line that cannot be parsed sets Problem but leaves a usable config, so the caller can still
  // show the list folder itself.
  WriteFile("L/list.cfg", "not a line of ini\n");
  const ListConfig broken = ReadListConfig("L");
  EXPECT_NE(broken.Problem, "");
  EXPECT_EQ(broken.Games, "L") << "the defaults stand";
}

TEST(GameListTest, ReadsTheGamesInTheListsOrder) {
  shelltest::ScratchDir dir;
  // "Folder.gba/x" makes Folder.gba a directory whose name ends like a game. It must be listed as
  // a folder and keep its suffix, while real files lose theirs.
  for (const char* name :
       {"Game 10.gba", "Game 2.gba", "game 1.GBA", "Zelda.zip", "apple.gba", "Äpfel.gba",
        "1942.gba", "[beta].gba", "ドラゴン.gba", "Ωmega.gba", "Москва.gba", "readme.txt",
        ".hidden.gba", "names.txt", "Renamed.gba", "Hidden by names.gba", "Folder.gba/x"}) {
    WriteFile(fs::path("G") / name, "");
  }
  fs::create_directories("G/Puzzles");
  fs::create_directories("G/Imgs");
  fs::create_directories("G/.media");
  // The four lines are a rename, an empty name that hides the file, a line without a tab that is
  // reported by its number, and a bare carriage return that counts as blank and is not reported.
  WriteFile("G/names.txt", "Renamed.gba\tBoulder Dash\nHidden by names.gba\t\nno tab here\n\r\n");
  const GameList list = ReadGameList("G", {"gba", "zip"});
  EXPECT_EQ(list.Problem, "");
  EXPECT_EQ(list.Folder, fs::canonical("G").string());
  // Sorting goes by the shown name, so Renamed.gba stands among the Bs as "Boulder Dash". Case is
  // ignored and digit runs compare by value, which gives 1, 2, 10. Imgs and .media are missing
  // although they are folders.
  EXPECT_EQ(shownNames(list),
            (std::vector<std::string>{"1942", "[beta]", "apple", "Äpfel", "Boulder Dash",
                                      "Folder.gba", "game 1", "Game 2", "Game 10", "Puzzles",
                                      "Zelda", "Ωmega", "Москва", "ドラゴン"}));
  EXPECT_EQ(list.BadNameLines, std::vector<std::string>{"line 3: no tab here"});
  for (const GameEntry& g : list.Games) {
    // File holds the name on disk, so it still identifies an entry whose shown name differs.
    EXPECT_EQ(g.IsFolder, g.File == "Puzzles" || g.File == "Folder.gba") << g.File;
  }
  // Groups: digits and symbols, then A, B, F, G, P, Z, then Greek, Cyrillic, Katakana.
  std::vector<std::string> labels;
  for (const GroupStart& g : list.Groups) labels.push_back(GroupLabel(g.Group));
  EXPECT_EQ(labels, (std::vector<std::string>{"#", "A", "B", "F", "G", "P", "Z", "\u0391", "\u0410",
                                              "\u30A2"}));

  // An empty extension list means no filter: the 14 entries above become 15. Hidden files and the
  // entry hidden by names.txt stay out.
  const GameList every = ReadGameList("G", {});
  EXPECT_EQ(every.Games.size(), list.Games.size() + 1) << "readme.txt too, not names.txt";
}

TEST(GameListTest, AFolderThatCannotBeReadGivesAnEmptyListAndWhy) {
  shelltest::ScratchDir dir;
  const GameList missing = ReadGameList("nowhere", {});
  EXPECT_TRUE(missing.Games.empty());
  EXPECT_NE(missing.Problem.find("nowhere"), std::string::npos) << missing.Problem;
  // A path that exists but is a plain file must be reported too, not taken for an empty folder.
  WriteFile("file", "");
  EXPECT_NE(ReadGameList("file", {}).Problem, "");
}

TEST(GameListTest, NaturalOrderAndLetterGroups) {
  struct Order {
    const char* before;
    const char* after;
  };
  // Digit runs compare as numbers, so "007" comes before "08" because 7 < 8. When the values are
  // equal, as in "1" and "01", the one with fewer leading zeros goes first, which keeps the order
  // of different spellings definite.
  for (const Order& o : {Order{"game 2", "game 10"}, Order{"a", "ab"}, Order{"x9", "x10y"},
                         Order{"007", "08"}, Order{"1", "01"}, Order{"abc", "abd"}}) {
    EXPECT_TRUE(NaturalLess(o.before, o.after)) << o.before << " < " << o.after;
    EXPECT_FALSE(NaturalLess(o.after, o.before)) << o.after << " !< " << o.before;
  }
  // A sort comparator must never put a name before itself; std::sort requires this.
  EXPECT_FALSE(NaturalLess("same", "same"));
  // Folding changes case beyond ASCII but keeps accents. Dropping the accent, as for "Ärger" under
  // A, is left to LetterGroup.
  EXPECT_EQ(FoldedName("ÄBC Déf"), "äbc déf");
  struct Group {
    const char* name;
    const char* label;
  };
  // Empty names, digits, symbols and bytes that are not valid UTF-8 share "#". Accented,
  // ligature-like and full-width Latin letters go to their base letter, while a name in another
  // script gets that script's single label whatever its own first letter is.
  for (const Group& g :
       {Group{"", "#"}, Group{"7th", "#"}, Group{"!x", "#"}, Group{"\xff\xfe", "#"},
        Group{"apple", "A"}, Group{"Ärger", "A"}, Group{"Øresund", "O"}, Group{"ßa", "S"},
        Group{"Ｚ", "Z"}, Group{"Ωmega", "\u0391"}, Group{"Жук", "\u0410"}, Group{"東京", "\u6F22"},
        Group{"ひらがな", "\u3042"}, Group{"★", "#"}}) {
    EXPECT_EQ(GroupLabel(LetterGroup(g.name)), g.label) << g.name;
  }
}

// The letter jumps on a list of groups of the given sizes.
TEST(GameListTest, LetterJumpsStopAtTheFirstAndLastGroup) {
  GameList list;
  uint32_t row = 0;
  // The groups start at rows 0, 2 and 5, and row ends as the total of 6 games. Each start must be
  // stored before row moves on.
  for (uint32_t size : {2u, 3u, 1u}) {
    list.Groups.push_back({row, static_cast<uint16_t>(list.Groups.size())});
    row += size;
  }
  list.Games.resize(row);  // rows 0-1, 2-4, 5
  struct Jump {
    size_t from, right, left;
  };
  // Right goes to the start of the next group. Left goes first to the start of the current group,
  // and from there to the previous one: row 4 gives 2, and row 2 gives 0. At the ends the row
  // stays put, as 5 does to the right.
  for (const Jump& j :
       {Jump{0, 2, 0}, Jump{1, 2, 0}, Jump{2, 5, 0}, Jump{3, 5, 2}, Jump{4, 5, 2}, Jump{5, 5, 2}}) {
    EXPECT_EQ(JumpRight(list, j.from), j.right) << "right from " << j.from;
    EXPECT_EQ(JumpLeft(list, j.from), j.left) << "left from " << j.from;
  }
  // With no groups to search, both jumps must return row 0 instead of reading an element.
  GameList none;
  EXPECT_EQ(JumpRight(none, 0), 0u);
  EXPECT_EQ(JumpLeft(none, 0), 0u);
}

TEST(GameListTest, PicturesAreLookedForInMediaThenImgs) {
  GameEntry game;
  game.File = "Mario (E).gba";
  // The picture name swaps the game's extension for .png. No file exists here, so the function
  // returns candidates in order of preference and leaves it to the caller to check them.
  EXPECT_EQ(GamePictureCandidates("/r", game),
            (std::vector<std::string>{"/r/.media/Mario (E).png", "/r/Imgs/Mario (E).png"}));
}

}  // namespace
}  // namespace sysres::UI
