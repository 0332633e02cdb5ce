// The picture cache of menu icons: pictures made on demand are the ones an icon makes when its
// page is laid out, the bound is held by dropping the least recently shown, pictures decoded
// ahead on the helper are the same, and icons may go while their pictures are being decoded.
#include "sysres/UI/picture_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/problem_sink.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/page.h"
#include "unit_support.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::Solid;

// A gradient, so that a scaling that drops or mixes the wrong pixels shows.
std::string gradient(const widgettest::TempDir& dir, const std::string& name, int w, int h) {
  vexilo::SurfacePtr s = Solid(w, h, {0, 0, 0, 255});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x + y) % 256);
      p[3] = static_cast<uint8_t>(x % 7 == 0 ? 128 : 255);
    }
  }
  return dir.Png(name, s.get());
}

// The same picture as a page's layout makes it for an icon that keeps its picture.
std::unique_ptr<IconItem> laidOut(
    const std::string& file, const std::string& shown, int64_t smooth, PictureCache* pictures,
    sysres::ProblemSink& problems = pocketron::test::LauncherProblems()) {
  auto icon = NewIconItem();
  icon->Problems = &problems;
  icon->ImageName = file;
  icon->GeneratedFrom = shown;
  icon->GenerateOnLayout = file.empty();
  icon->Pictures = pictures;
  icon->Adjust(0, 0, 80, 80, 0);
  if (smooth > 0) icon->SmoothScalePicture(smooth, smooth);
  return icon;
}

struct Shape {
  const char* name;
  int w, h;        // the file's size; 0 x 0: no file, the generated icon
  int64_t smooth;  // the sub-menu layout's side, 0 for the home page's layout
};

TEST(PictureCacheTest, APictureOnDemandIsThePictureTheLayoutMakes) {
  pocketron::test::CollectedProblems problems;
  widgettest::TempDir dir;
  const Shape shapes[] = {
      {"small", 30, 40, 0}, {"wide", 120, 60, 0},   {"tall", 70, 90, 74},
      {"icon", 80, 80, 74}, {"generated", 0, 0, 0}, {"generated scaled", 0, 0, 74},
  };
  PictureCache here;
  PictureCache ahead;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const std::string file = s.w > 0 ? gradient(dir, std::string(s.name) + ".png", s.w, s.h) : "";
    auto kept = laidOut(file, "Shape", s.smooth, nullptr, problems);
    auto made = laidOut(file, "Shape", s.smooth, &here, problems);
    auto early = laidOut(file, "Shape", s.smooth, &ahead, problems);
    EXPECT_EQ(made->ImgSurf, nullptr) << "nothing is made by the layout";
    // Within the bound drawing counts with, before and after it is made.
    const auto [bw, bh] = made->PictureSizeBound();
    EXPECT_TRUE(widgettest::SamePixels(made->GetImgSurf(), kept->ImgSurf));
    EXPECT_LE(kept->ImgSurf->w, bw);
    EXPECT_LE(kept->ImgSurf->h, bh);
    EXPECT_EQ(made->PictureSizeBound(),
              (std::pair<int64_t, int64_t>{kept->ImgSurf->w, kept->ImgSurf->h}));
    ahead.Ahead(*early);
    if (s.w > 0) {
      ASSERT_TRUE(unit::WaitFor([&] {
        ahead.Collect();
        return early->ImgSurf != nullptr;
      })) << "decoded on the helper";
    }
    EXPECT_TRUE(widgettest::SamePixels(ahead.Get(*early), kept->ImgSurf));
  }
  EXPECT_EQ(problems.Text(), "");
}

TEST(PictureCacheTest, TheLeastRecentlyShownGoFirstOncePastTheBound) {
  widgettest::TempDir dir;
  const size_t one = 80 * 80 * 4;
  PictureCache pictures(3 * one);
  std::vector<std::unique_ptr<IconItem>> icons;
  for (int i = 0; i < 5; ++i) {
    icons.push_back(laidOut(gradient(dir, std::to_string(i) + ".png", 80, 80), "", 0, &pictures));
  }
  for (int i : {0, 1, 2, 0, 3}) pictures.Get(*icons[i]);
  EXPECT_EQ(pictures.Kept(), 3u);
  EXPECT_EQ(pictures.Bytes(), 3 * one);
  EXPECT_EQ(icons[1]->ImgSurf, nullptr) << "the least recently shown";
  for (int i : {0, 2, 3}) EXPECT_NE(icons[i]->ImgSurf, nullptr) << i;
  EXPECT_EQ(pictures.Made(), 4u);
  // A dropped one is made again, the same bytes, and the next least recently shown goes.
  auto twin = laidOut(icons[1]->ImageName, "", 0, nullptr);
  EXPECT_TRUE(widgettest::SamePixels(pictures.Get(*icons[1]), twin->ImgSurf));
  EXPECT_EQ(pictures.Made(), 5u);
  EXPECT_EQ(icons[2]->ImgSurf, nullptr);
  for (int i : {0, 1, 3}) EXPECT_NE(icons[i]->ImgSurf, nullptr) << i;

  // Nothing kept beyond the picture just asked for.
  PictureCache none(0);
  auto a = laidOut(icons[0]->ImageName, "", 0, &none);
  auto b = laidOut(icons[1]->ImageName, "", 0, &none);
  none.Get(*a);
  none.Get(*b);
  EXPECT_EQ(none.Kept(), 1u);
  EXPECT_EQ(a->ImgSurf, nullptr);
  EXPECT_NE(b->ImgSurf, nullptr);
}

TEST(PictureCacheTest, AnUndecodablePictureIsToldOnceAndTheGeneratedIconShown) {
  pocketron::test::CollectedProblems problems;
  widgettest::TempDir dir;
  const std::string broken = dir.Png("ok.png", Solid(4, 4, {1, 2, 3, 255}).get()) + ".broken";
  {
    std::FILE* f = std::fopen(broken.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  PictureCache none(0);
  auto icon = laidOut(broken, "Broken", 74, &none, problems);
  auto other = laidOut("", "Other", 0, &none, problems);
  auto generated = laidOut("", "Broken", 74, nullptr, problems);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(widgettest::SamePixels(none.Get(*icon), generated->ImgSurf)) << i;
    none.Get(*other);  // drops the icon's picture
  }
  ASSERT_EQ(problems.All().size(), 1u) << problems.Text();
  EXPECT_EQ(problems.All()[0].Path, broken);
}

TEST(PictureCacheTest, IconsAndTheCacheMayGoWhilePicturesAreDecodedAhead) {
  widgettest::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back(gradient(dir, std::to_string(i) + ".png", 200, 200));
  auto pictures = std::make_unique<PictureCache>();
  std::vector<std::unique_ptr<IconItem>> icons;
  for (int round = 0; round < 20; ++round) {
    for (const std::string& f : files) {
      icons.push_back(laidOut(f, "", 74, pictures.get()));
      pictures->Ahead(*icons.back());
    }
    // Every other one goes at once, waiting, being decoded or decoded.
    for (size_t i = icons.size() - files.size(); i < icons.size(); i += 2) icons[i].reset();
    // One is asked for while its picture may be on its way.
    ASSERT_NE(pictures->Get(*icons.back()), nullptr);
  }
  pictures->Collect();
  for (const auto& icon : icons) {
    if (icon != nullptr) {
      EXPECT_EQ(icon->SmoothW, 74);
    }
  }
  // The icons that are left go after the cache: it lets go of their pictures first.
  pictures.reset();
  for (const auto& icon : icons) {
    if (icon != nullptr) {
      EXPECT_EQ(icon->ImgSurf, nullptr);
    }
  }
  for (auto& icon : icons) {
    if (icon != nullptr) icon->Pictures = nullptr;
  }
}

}  // namespace
}  // namespace sysres::UI
