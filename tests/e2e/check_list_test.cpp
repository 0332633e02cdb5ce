// pocketron-check on list folders, the real program in a runtime tree: list.cfg's unknown keys,
// a missing games folder or run program, extensions that match nothing, names.txt lines it
// cannot read, and the number of games found.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// The checker's lines about the list folder Menu/10_Home/20_List and its games in Roms.
std::vector<std::string> listLines(const e2e::RuntimeTree& t, int& status) {
  e2e::RunResult r = e2e::Run({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\"", t.Dir(), CHECK_BIN});
  status = r.status;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("20_List") != std::string::npos || line.starts_with("Roms")) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(CheckList, ReportsWhatAListFolderLacksAndHowManyGamesItShows) {
  struct Case {
    std::string name;
    std::string cfg;
    bool launch;
    std::string names;
    std::vector<std::string> want;
    int status;
  };
  const std::string kNote = "Menu/10_Home/20_List: note: a list of 2 games and 1 sub-folder from ";
  const std::vector<Case> cases = {
      {"clean",
       "[list]\ngames = ../../../Roms\nextensions = gba\n",
       true,
       "A.gba\tAlpha\n",
       {kNote + "Menu/10_Home/20_List/../../../Roms"},
       0},
      {"every fault",
       "[list]\ngames = ../../../Roms ; comment\nextensions = gba, nes\ncolour = red\n",
       false,
       "A.gba\tAlpha\nno tab\n",
       {kNote + "Menu/10_Home/20_List/../../../Roms",
        "Menu/10_Home/20_List/launch.sh: error: the list's run program is missing: choosing a "
        "game starts nothing",
        "Menu/10_Home/20_List/list.cfg: warning: unknown key colour is ignored (the keys of "
        "[list] are games, extensions, run)",
        "Menu/10_Home/20_List/list.cfg: note: no file in the games folder ends in .nes",
        "Roms/names.txt: warning: line 2: no tab: not \"file name<TAB>shown name\", so it is "
        "ignored"},
       1},
      {"no games folder",
       "[list]\ngames = ../../../Nowhere\n",
       true,
       "",
       {"Nowhere: error: the games folder cannot be read "
        "(Menu/10_Home/20_List/../../../Nowhere: No such file or directory): the list shows no "
        "games"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::RuntimeTree t;
    t.Write("Menu/10_Home/10_Play.sh", "#!/bin/sh\n", true);
    t.Write("Menu/10_Home/20_List/list.cfg", c.cfg);
    if (c.launch) t.Write("Menu/10_Home/20_List/launch.sh", "#!/bin/sh\n", true);
    t.Write("Roms/A.gba", "");
    t.Write("Roms/B.GBA", "");
    t.Write("Roms/Sub/C.gba", "");
    t.Write("Roms/names.txt", c.names);
    int status = 0;
    std::vector<std::string> got = listLines(t, status);
    // The picture note of the folder's icon is the menu's, not the list's.
    std::erase_if(got, [](const std::string& l) { return l.find("no picture at") != l.npos; });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
