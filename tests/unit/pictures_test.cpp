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

// Loads made while the decoding still goes on take the pictures queued for them, one load each,
// whether a helper has decoded one, is decoding it or has not begun it; a load under another
// bound takes none; what no load took is handed on when the decoding ends.
TEST(PrefetchPicturesTest, LoadsDuringTheDecodingTakeTheQueuedPictures) {
  ScratchDir dir;
  vexilo::SurfacePtr red = vexilo::surface::Surface(3, 2);
  SDL_FillRect(red.get(), nullptr, SDL_MapRGBA(red->format, 200, 10, 10, 255));
  ASSERT_EQ(IMG_SavePNG(red.get(), "red.png"), 0) << IMG_GetError();
  vexilo::SurfacePtr blue = vexilo::surface::Surface(5, 4);
  SDL_FillRect(blue.get(), nullptr, SDL_MapRGBA(blue->format, 10, 10, 200, 255));
  ASSERT_EQ(IMG_SavePNG(blue.get(), "blue.png"), 0) << IMG_GetError();
  WriteFile("broken.png", "not a picture");
  BeginPictureDecoding(0);
  for (int i = 0; i < 60; ++i) QueuePicture(i % 2 == 0 ? "red.png" : "blue.png");
  QueuePicture("broken.png");
  // The last queued first: some are surely not begun yet.
  EXPECT_FALSE(TryLoadPicture("broken.png", 0)) << "a failure is met by its load";
  EXPECT_TRUE(TryLoadPicture("red.png", kMaxPictureSide)) << "decoded on its own";
  for (int i = 0; i < 20; ++i) {
    vexilo::Result<vexilo::SurfacePtr> b = TryLoadPicture("blue.png", 0);
    vexilo::Result<vexilo::SurfacePtr> r = TryLoadPicture("red.png", 0);
    ASSERT_TRUE(b && r) << i;
    ASSERT_EQ(b.Value->w, 5);
    ASSERT_EQ(r.Value->w, 3);
    EXPECT_EQ(std::memcmp(r.Value->pixels, red->pixels, static_cast<size_t>(red->pitch) * 2), 0);
  }
  EndPictureDecoding();
  // Gone from the disk: only the ten of each that no load took are left.
  fs::remove("red.png");
  fs::remove("blue.png");
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(TryLoadPicture("red.png", 0)) << i;
    ASSERT_TRUE(TryLoadPicture("blue.png", 0)) << i;
  }
  EXPECT_FALSE(TryLoadPicture("red.png", 0));
  EXPECT_FALSE(TryLoadPicture("blue.png", 0));
}

}  // namespace
}  // namespace sysres::platform
