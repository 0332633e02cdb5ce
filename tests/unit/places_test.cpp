// What `pocketron-shell --where` prints, from real folders and the real environment.
#include "programs/places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "unit/shell_support.h"
#include "vexilo/datadir/datadir.h"

namespace programs {
namespace {

namespace fs = std::filesystem;
using pocketron::test::ScopedEnv;

TEST(WhereTest, ListsEveryPlaceInOrderAndMarksWhatEachServes) {
  shelltest::ScratchDir dir;
  // Symlinks are resolved up front because the expected listing is compared as exact text.
  const std::string root = fs::canonical(dir.Path()).string();
  // This test program's own installed place: <build>/../share/pocketron.
  const std::string installed =
      (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share/pocketron").string();
  // Keeps the user's real data folder out of the listing; the second place now lies inside the
  // scratch folder.
  ScopedEnv xdg("XDG_DATA_HOME", root + "/data");

  fs::create_directories("Menu");
  fs::create_directories("data/pocketron/skin/default");
  vexilo::datadir::Forget();
  // A star marks a place that serves something, with what it serves in brackets; the installed
  // place serves nothing here, so it gets two spaces.
  EXPECT_EQ(WhereText(), "* " + root + "  (Menu)\n* " + root +
                             "/data/pocketron  (skin/default)\n  " + installed + "\n");
  EXPECT_EQ(MenuHome(), ".");

  // Menu moves to the data folder and the skin goes altogether, so the working folder loses its
  // star and skin/default is reported as not found.
  fs::remove_all("Menu");
  fs::remove_all("data/pocketron/skin");
  fs::create_directories("data/pocketron/Menu");
  vexilo::datadir::Forget();
  EXPECT_EQ(WhereText(), "  " + root + "\n* " + root + "/data/pocketron  (Menu)\n  " + installed +
                             "\nnot found: skin/default\n");
  EXPECT_EQ(MenuHome(), root + "/data/pocketron/");
  vexilo::datadir::Forget();
}

}  // namespace
}  // namespace programs
