// The icon pool: every "*.png" of the system icon folder, loaded once and handed out by name.
#include "sysres/UI/icon_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "shell_support.h"
#include "support/problem_sink.h"
#include "sysres/UI/system_pictures.h"

namespace sysres::UI {
namespace {

namespace fs = std::filesystem;
using shelltest::ScratchDir;
using shelltest::WritePng;

// Gathers the keys in a sorted set, so the comparison does not depend on how the pool orders its
// entries.
std::set<std::string> keysOf(const IconPool& pool) {
  std::set<std::string> keys;
  for (const auto& [k, v] : pool.Icons) keys.insert(k);
  return keys;
}

TEST(IconPoolTest, NamesAreVisitedInByteOrderAndOnlyLowerCasePngIsLoaded) {
  ScratchDir dir;
  // Each picture has its own width, so the test can tell which file a key holds.
  WritePng("icons/a.b.png", 2, 2);
  WritePng("icons/a.png", 3, 3);
  WritePng("icons/c.PNG", 4, 4);
  WritePng("icons/battery.charging.png", 5, 5);
  WritePng("icons/Z.png", 6, 6);  // 'Z' sorts before 'a' byte by byte
  WritePng("icons/z.~.png", 7, 7);
  WritePng("icons/z.png", 8, 8);  // "z.png" sorts before "z.~.png"
  WritePng("icons/sub/d.png", 9, 9);
  fs::create_directories("icons/folder.png");
  fs::create_directory_symlink(fs::absolute("icons/sub"), "icons/linked.png");
  shelltest::WriteFile("icons/notes.txt", "not a picture");
  shelltest::WriteFile("icons/pngfile", "no dot");

  IconPool pool;
  pool.Problems = &pocketron::test::LauncherProblems();
  pool.PocketronIconPath = "icons/";
  pool.Init();

  EXPECT_EQ(keysOf(pool), (std::set<std::string>{"a", "battery", "Z", "z"}));
  EXPECT_EQ(pool.Icons.at("a")->w, 3);  // a.png came after a.b.png and replaced it
  EXPECT_EQ(pool.Icons.at("battery")->w, 5);
  EXPECT_EQ(pool.Icons.at("Z")->w, 6);
  EXPECT_EQ(pool.Icons.at("z")->w, 7);  // z.~.png came after z.png
}

TEST(IconPoolTest, GetImgSurfLendsTheStoredPictureOrSaysItFailed) {
  ScratchDir dir;
  WritePng("icons/blueselector.png", 4, 3);
  IconPool pool;
  pool.Problems = &pocketron::test::LauncherProblems();
  pool.PocketronIconPath = "icons";
  pool.Init();

  ::testing::internal::CaptureStdout();
  SDL_Surface* s = pool.GetImgSurf("blueselector");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, pool.Icons.at("blueselector").get());
  EXPECT_EQ(s->w, 4);
  EXPECT_EQ(s->h, 3);

  for (const char* name : {"roundcorners", "blueselector.png", ""}) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(pool.GetImgSurf(name), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              std::string("IconPool GetImgSurf  ") + name + "   failed\n");
  }
  EXPECT_EQ(pool.Icons.size(), 1u);
}

TEST(IconPoolTest, NewIconPoolResolvesTheFolderInTheSkinTree) {
  {
    ScratchDir dir;
    auto pool = NewIconPool();
    pool->Problems = &pocketron::test::LauncherProblems();
    EXPECT_EQ(pool->PocketronIconPath, "sysres/pocketron/icons/");
    EXPECT_TRUE(pool->Icons.empty());
  }
  {
    ScratchDir dir;
    fs::create_directories("skin/default/sysres/pocketron/icons");
    auto pool = NewIconPool();
    pool->Problems = &pocketron::test::LauncherProblems();
    EXPECT_EQ(pool->PocketronIconPath, "skin/default/sysres/pocketron/icons/");
    EXPECT_TRUE(pool->Icons.empty());
  }
}

TEST(IconPoolTest, TheDefaultSkinHasThePicturesTheShellAsksFor) {
  auto pool = NewIconPool();  // the repository root is the working directory
  pool->Problems = &pocketron::test::LauncherProblems();
  EXPECT_EQ(pool->PocketronIconPath, "skin/default/sysres/pocketron/icons/");
  pool->Init();
  ::testing::internal::CaptureStdout();
  EXPECT_NE(pool->GetImgSurf("blueselector"), nullptr);
  EXPECT_NE(pool->GetImgSurf("roundcorners"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// With a problem sink nothing of a skin's pictures stops the program: each problem is one
// report, and what stands in is drawn instead.
TEST(IconPoolTest, WithAProblemSinkUnusablePicturesAreReportedAndReplaced) {
  ScratchDir dir;
  pocketron::test::CollectedProblems problems;
  shelltest::WriteFile("icons/broken.png", "not a png at all");
  WritePng("icons/good.png", 3, 2);
  IconPool pool;
  pool.Problems = &problems;
  pool.PocketronIconPath = "icons";
  pool.Init();
  EXPECT_EQ(keysOf(pool), std::set<std::string>{"good"});
  pool.PocketronIconPath = "missing/icons";
  pool.Init();
  EXPECT_EQ(problems.Text(),
            "icons/broken.png: cannot be used (Unsupported image format): nothing is drawn in its "
            "place\n"
            "missing/icons: cannot be listed (open missing/icons: no such file or directory): none "
            "of its pictures is drawn\n");

  // A system picture that neither this skin nor the default skin has: a transparent strip of
  // all its frames, so that the bar cuts its frames where it always does.
  vexilo::SurfacePtr strip = LoadSystemPicture(kWifiPicture, "skin/x/wifi.png", problems);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->w, 18);
  EXPECT_EQ(strip->h, 18 * 5);
  const auto* px = static_cast<const uint32_t*>(strip->pixels);
  for (int i = 0; i < strip->w * strip->h; ++i) ASSERT_EQ(px[i] & strip->format->Amask, 0u);
  EXPECT_NE(problems.Text().find("skin/x/wifi.png: cannot be used (Couldn't open skin/x/wifi.png), "
                                 "nor can the default skin's skin/default/sysres/pocketron/"
                                 "titlebar_icons/wifi.png (Couldn't open "),
            std::string::npos)
      << problems.Text();
  EXPECT_NE(problems.Text().find("): nothing is drawn in its place\n"), std::string::npos);
}

// The generated icons' tile: one decoding per path for the program's life, whatever happens to
// the file afterwards; an unusable one is one report and an empty tile of the asked size.
TEST(IconPoolTest, BlankTilesAreDecodedOncePerPath) {
  ScratchDir dir;
  WritePng("a.png", 5, 4);
  WritePng("b.png", 6, 6);
  IconPool pool;
  pool.Problems = &pocketron::test::LauncherProblems();
  SDL_Surface* a = pool.BlankTile("a.png", 80, 80);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->w, 5);
  WritePng("a.png", 7, 7);
  EXPECT_EQ(pool.BlankTile("a.png", 80, 80), a) << "decoded again";
  EXPECT_EQ(a->w, 5);
  EXPECT_EQ(pool.BlankTile("b.png", 80, 80)->w, 6);

  pocketron::test::CollectedProblems problems;
  pool.Problems = &problems;
  shelltest::WriteFile("broken.png", "not a png at all");
  SDL_Surface* empty = pool.BlankTile("broken.png", 40, 30);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->w, 40);
  EXPECT_EQ(empty->h, 30);
  const auto* px = static_cast<const uint32_t*>(empty->pixels);
  for (int i = 0; i < empty->w * empty->h; ++i) ASSERT_EQ(px[i] & empty->format->Amask, 0u);
  EXPECT_EQ(pool.BlankTile("broken.png", 80, 80), empty);
  EXPECT_EQ(problems.Text(),
            "broken.png: cannot be decoded (Unsupported image format): generated icons get an "
            "empty tile\n");
}

TEST(IconPoolDeathTest, AFolderThatCannotBeListedStopsTheProgram) {
  ScratchDir dir;
  shelltest::WriteFile("plain", "a file, not a folder");
  for (const char* path : {"missing/icons/", "plain"}) {
    IconPool pool;
    pool.Problems = &pocketron::test::LauncherProblems();
    pool.PocketronIconPath = path;
    EXPECT_EXIT(
        pool.Init(), ::testing::ExitedWithCode(1),
        shelltest::kStamp + "open " + path + ": (no such file or directory|not a directory)\n$");
  }
}

TEST(IconPoolDeathTest, APictureThatCannotBeLoadedIsTheImageModulesStop) {
  ScratchDir dir;
  shelltest::WriteFile("icons/broken.png", "not a png at all");
  IconPool pool;
  pool.Problems = &pocketron::test::LauncherProblems();
  pool.PocketronIconPath = "icons";
  EXPECT_EXIT(pool.Init(), ::testing::ExitedWithCode(2), "^Load icons/broken.png failed");
  EXPECT_EXIT(pool.BlankTile("icons/broken.png", 80, 80), ::testing::ExitedWithCode(2),
              "^Load icons/broken.png failed");
}

}  // namespace
}  // namespace sysres::UI
