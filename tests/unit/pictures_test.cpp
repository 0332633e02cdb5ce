// Menu pictures read from disk, and decoded ahead of their loads.
#include "sysres/platform/pictures.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell_support.h"
#include "vexilo/surface/surface.h"

namespace sysres::platform {
namespace {

namespace fs = std::filesystem;
using shelltest::ScratchDir;
using shelltest::WriteFile;

// Pictures decoded ahead serve the loads that follow, one load each, under the same bound;
// whatever is not decoded ahead (or fails there) is loaded as before.
TEST(PrefetchPicturesTest, EachPictureDecodedAheadServesOneLoad) {
  ScratchDir dir;
  vexilo::SurfacePtr red = vexilo::surface::Surface(3, 2);
  SDL_FillRect(red.get(), nullptr, SDL_MapRGBA(red->format, 200, 10, 10, 255));
  ASSERT_EQ(IMG_SavePNG(red.get(), "red.png"), 0) << IMG_GetError();
  WriteFile("broken.png", "not a picture");
  std::vector<std::string> paths(40, "red.png");  // enough for the helper threads to start
  paths.push_back("broken.png");
  PrefetchPictures(paths, 0);
  // Gone from the disk: only what was decoded ahead can still be loaded.
  fs::remove("red.png");
  for (int i = 0; i < 40; ++i) {
    vexilo::Result<vexilo::SurfacePtr> got = TryLoadPicture("red.png", 0);
    ASSERT_TRUE(got) << i;
    ASSERT_EQ(got.Value->w, 3);
    EXPECT_EQ(std::memcmp(got.Value->pixels, red->pixels, static_cast<size_t>(red->pitch) * 2), 0);
  }
  EXPECT_FALSE(TryLoadPicture("red.png", 0));
  vexilo::Result<vexilo::SurfacePtr> broken = TryLoadPicture("broken.png", 0);
  EXPECT_FALSE(broken);
  EXPECT_EQ(broken.Value, nullptr);
  EXPECT_NE(broken.Error(), "");

  ASSERT_EQ(IMG_SavePNG(red.get(), "red.png"), 0) << IMG_GetError();
  PrefetchPictures({"red.png", "red.png"}, 0);
  fs::remove("red.png");
  EXPECT_FALSE(TryLoadPicture("red.png", kMaxPictureSide)) << "another bound";
  ForgetPrefetchedPictures();
  EXPECT_FALSE(TryLoadPicture("red.png", 0));
}

}  // namespace
}  // namespace sysres::platform
