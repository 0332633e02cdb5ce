// Status queries, permission bits and path endings of platform/files.h, on real files.
#include "sysres/platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell_support.h"

namespace sysres::platform {
namespace {

namespace fs = std::filesystem;
using shelltest::ScratchDir;
using shelltest::WriteFile;

// ---- file tests ----

TEST(FileTestsTest, StatusQueriesFollowSymbolicLinks) {
  ScratchDir dir;
  WriteFile("file", "x");
  fs::create_directory("dir");
  fs::create_symlink("file", "to_file");
  fs::create_symlink("dir", "to_dir");
  // Creating a link does not check its target; "gone" is never made, so the link exists while what
  // it names does not.
  fs::create_symlink("gone", "broken");
  // Existence is a separate answer from the two kinds: /dev/null exists but is neither a folder
  // nor a regular file. "file/x" goes through a regular file as if it were a folder, and like the
  // empty path it must give false, not an error.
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

// A read bit moved right by two is the execute bit of the same class: 0640 has 0440 for reading,
// which adds 0110 and gives 0750. With no read bit, as in 0200, nothing is added.
TEST(MakeExecutableTest, EachReadBitAddsItsExecuteBit) {
  ScratchDir dir;
  const std::pair<mode_t, mode_t> cases[] = {
      {0644, 0755}, {0600, 0700}, {0640, 0750}, {0444, 0555}, {0604, 0705},
      {0000, 0000}, {0200, 0200}, {0755, 0755}, {0711, 0711}, {04644, 04755},
  };
  for (const auto& [before, after] : cases) {
    WriteFile("script.sh", "#!/bin/sh\n");
    // chmod sets the mode exactly, whatever the umask left on the new file.
    ASSERT_EQ(::chmod("script.sh", before), 0);
    MakeExecutable("script.sh");
    struct stat st;
    ASSERT_EQ(::stat("script.sh", &st), 0);
    // The mask drops the file type but keeps the set-user-ID bit, so 04644 must become 04755 and
    // not 0755.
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
  // The call runs in a child process, so its exit with status 1 leaves the test running; the text
  // is a pattern matched against the child's stderr.
  EXPECT_EXIT(MakeExecutable("Menu/gone.sh"), ::testing::ExitedWithCode(1),
              shelltest::kStamp +
                  "MakeExecutable: status query of Menu/gone.sh failed: no such file or directory");
}

// Only a dot in the last element counts, so "dir.d/game" stays as it is. A leading dot does count:
// ".profile" becomes ".png", where std::filesystem would see no extension.
TEST(ReplaceSuffixTest, TheLastElementsEndingIsReplaced) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/game.sh", "a/game.png"},  {"game.sh", "game.png"},
      {".profile", ".png"},         {"a/.profile", "a/.png"},
      {"dir.d/game", "dir.d/game"}, {"game", "game"},
      {"a.b.c", "a.b.png"},         {"a/game.", "a/game.png"},
      {"dir.d/", "dir.d/"},         {"", ""},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(ReplaceSuffix(path, "png"), want) << path;
  // The dot stays and the new ending is given without one, so an empty ending leaves "a/x.".
  EXPECT_EQ(ReplaceSuffix("a/x.sh", ""), "a/x.");
  EXPECT_EQ(ReplaceSuffix("a/x.sh", "tar.gz"), "a/x.tar.gz");
}

}  // namespace
}  // namespace sysres::platform
