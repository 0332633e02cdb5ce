// The data places and the choice among them, on real folders.
#include "vexilo/datadir/datadir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "unit/shell_support.h"

namespace vexilo::datadir {
namespace {

namespace fs = std::filesystem;
using pocketron::test::ScopedEnv;
using shelltest::ScratchDir;
using shelltest::WriteFile;

// Compares the whole list, so order counts as well as content. "" (the working directory) comes
// first, then the user's place, then either the installed place or the source tree.
TEST(DataPlacesTest, OrderAndWhatIsLeftOut) {
  struct Case {
    const char* what;
    // The rows fill this as XDG_DATA_HOME, HOME, the program file, the data folder and the source
    // tree, in that order; "" means not set or not known.
    Environment env;
    std::vector<std::string> places;
  };
  // In the first row the program /opt/p/bin/prog and the relative folder "share" give
  // /opt/p/share/pocketron/: the folder is taken beside bin, not inside it. An absolute folder
  // such as /srv/share is used without looking at the program's path.
  const Case cases[] = {
      {"all three",
       {"/x/data", "/home/u", "/opt/p/bin/prog", "share", ""},
       {"", "/x/data/pocketron/", "/opt/p/share/pocketron/"}},
      {"no XDG_DATA_HOME: the default below HOME",
       {"", "/home/u", "/usr/bin/prog", "share", ""},
       {"", "/home/u/.local/share/pocketron/", "/usr/share/pocketron/"}},
      {"a relative XDG_DATA_HOME is ignored",
       {"data", "/home/u", "/usr/bin/prog", "share", ""},
       {"", "/home/u/.local/share/pocketron/", "/usr/share/pocketron/"}},
      {"no usable HOME either: no user place",
       {"", "relative", "/usr/bin/prog", "share", ""},
       {"", "/usr/share/pocketron/"}},
      {"slashes and dots are tidied",
       {"/x//data/", "", "/root/tree/usr/bin/./prog", "share", ""},
       {"", "/x/data/pocketron/", "/root/tree/usr/share/pocketron/"}},
      {"an absolute data folder stands alone",
       {"", "/home/u", "/opt/p/bin/prog", "/srv/share", ""},
       {"", "/home/u/.local/share/pocketron/", "/srv/share/pocketron/"}},
      {"program file unknown: no installed place",
       {"", "/home/u", "", "share", ""},
       {"", "/home/u/.local/share/pocketron/"}},
      {"run from a build tree: its source tree instead of the installed place",
       {"", "/home/u", "/src/tree/build/normal/prog", "share", "/src/tree"},
       {"", "/home/u/.local/share/pocketron/", "/src/tree/"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Places(c.env), c.places) << c.what;
  }
}

// The build tree's cache names the source tree; a folder without one names none.
TEST(DataPlacesTest, TheSourceTreeComesFromTheBuildTreesCache) {
  // The relative paths in this test count on the scratch folder being the working directory.
  ScratchDir dir;
  WriteFile("build/CMakeCache.txt",
            "# This is the CMakeCache file.\nCMAKE_BUILD_TYPE:STRING=Release\n"
            "CMAKE_HOME_DIRECTORY:INTERNAL=/src/tree\n");
  // The entry is there but its value is a relative path, which must be turned down like a missing
  // one.
  WriteFile("relative/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=src/tree\n");
  fs::create_directories("bin");
  EXPECT_EQ(SourceTreeOf("build"), "/src/tree");
  EXPECT_EQ(SourceTreeOf("relative"), "");
  // "bin" exists without a cache file and "nowhere" does not exist at all; both must give "" and
  // not an error.
  EXPECT_EQ(SourceTreeOf("bin"), "");
  EXPECT_EQ(SourceTreeOf("nowhere"), "");
}

// Which place serves the skin and which the menu, each on its own, for every mix of places
// that have them.
TEST(DataPlacesTest, EachItemComesFromTheFirstPlaceThatHasIt) {
  ScratchDir dir;
  const std::string root = dir.Path().string();
  fs::create_directories("cwd");
  // Same order as Places gives: the working directory, the user's place, the installed place. The
  // last two are absolute, so they hold while the loop changes the working directory.
  const std::vector<std::string> places{"", root + "/user/", root + "/installed/"};
  struct Case {
    const char* what;
    std::vector<std::string> present;  // below the scratch folder
    std::string skin, menu;            // what Locate gives, "@" standing for the scratch folder
  };
  const Case cases[] = {
      {"working directory has both",
       {"cwd/skin/default", "cwd/Menu", "installed/skin/default", "installed/Menu"},
       "skin/default",
       "Menu"},
      {"menu here, skin installed",
       {"cwd/Menu", "installed/skin/default", "installed/Menu"},
       "@/installed/skin/default",
       "Menu"},
      {"user's menu over the installed one",
       {"user/Menu", "installed/Menu", "installed/skin/default"},
       "@/installed/skin/default",
       "@/user/Menu"},
      {"user's skin, installed menu",
       {"user/skin/default", "installed/skin/default", "installed/Menu"},
       "@/user/skin/default",
       "@/installed/Menu"},
      {"another skin's folder does not count",
       {"cwd/skin/night", "installed/skin/default"},
       "@/installed/skin/default",
       "Menu"},
      {"nowhere: the relative path as it was", {}, "skin/default", "Menu"},
  };
  for (const Case& c : cases) {
    // Each row starts from empty places, so nothing made for an earlier row can be found. The
    // paths go through root because from the second row on the working directory is cwd itself,
    // and a relative "user" would miss.
    fs::remove_all(root + "/user");
    fs::remove_all(root + "/installed");
    fs::remove_all(root + "/cwd");
    fs::create_directories(root + "/cwd");
    for (const std::string& p : c.present) fs::create_directories(root + "/" + p);
    // Needed in every round: the folder the process stood in was removed above, and the new one of
    // the same name is a different directory.
    fs::current_path(root + "/cwd");
    // "@/user/Menu" becomes root + "/user/Menu"; a result without "@", such as "Menu", is compared
    // as it stands.
    auto expand = [&](std::string s) { return s.starts_with("@") ? root + s.substr(1) : s; };
    EXPECT_EQ(Locate(places, "skin/default"), expand(c.skin)) << c.what;
    EXPECT_EQ(Locate(places, "Menu"), expand(c.menu)) << c.what;
  }
  // Steps out of cwd before dir is destroyed.
  fs::current_path(root);
}

// Find reads the process's environment once per item and keeps its choice until Forget.
TEST(DataPlacesTest, FindUsesTheUsersPlaceAndKeepsItsChoice) {
  ScratchDir dir;
  const std::string root = dir.Path().string();
  // Declared after dir, so the variable gets its old value back before the scratch folder goes.
  ScopedEnv xdg("XDG_DATA_HOME", root + "/data");
  WriteFile("data/pocketron/Menu/10_Games/10_Snake.sh", "");
  fs::create_directories("here");
  fs::current_path("here");
  // An earlier test in the same process may have left a choice behind, which Find would return
  // without looking at these folders.
  Forget();
  EXPECT_EQ(Find("Menu"), root + "/data/pocketron/Menu");
  EXPECT_EQ(PlaceOf("Menu"), root + "/data/pocketron/");

  // The working directory now has a Menu too, and it ranks before the user's place. Find still
  // gives the old answer, which shows that it does not search again.
  fs::create_directories("Menu");
  EXPECT_EQ(Find("Menu"), root + "/data/pocketron/Menu") << "decided at the first call";
  Forget();
  EXPECT_EQ(Find("Menu"), "Menu");
  EXPECT_EQ(PlaceOf("Menu"), "");
  fs::current_path(root);
  // Drops the choice "Menu", which was right only for the folder "here", so that later tests
  // search anew.
  Forget();
}

}  // namespace
}  // namespace vexilo::datadir
