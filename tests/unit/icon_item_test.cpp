// Page icons and strip icons: image loading and shrinking, drawing geometry, caption placement,
// and the preparation of a directory icon's sub-menu page.
#include "sysres/UI/icon_item.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>

#include <string>

#include "sysres/UI/constants.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/multi_icon_item.h"
#include "sysres/UI/page.h"
#include "vexilo/font/font.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::AllOf;
using widgettest::Differing;
using widgettest::Solid;

// The canvas background. Differing measures what was drawn by comparing against this colour, so
// pictures in these tests need another one.
const vexilo::Color kWhite{255, 255, 255, 255};
const vexilo::Color kRed{220, 0, 0, 255};

// A main screen with its canvas and a page on it at origin (0, 0).
struct Scene {
  // The page keeps raw pointers to the screen and its canvas. Members are destroyed in reverse
  // order, so declaring the screen first lets it outlive the page.
  std::unique_ptr<MainScreen> screen = pocketron::test::WithLauncherProblems(NewMainScreen());
  std::unique_ptr<Page> page = NewPage();
  widgettest::TempDir dir;

  explicit Scene(int64_t canvasW = 320, int64_t canvasH = 195) {
    // The screen owns the canvas and the page borrows it. The canvas must therefore exist before
    // the page is given its pointer.
    screen->CanvasHWND = Solid(canvasW, canvasH, kWhite);
    page->SetScreen(screen.get());
    page->SetCanvasHWND(screen->CanvasHWND.get());
  }
  SDL_Surface* canvas() const { return screen->CanvasHWND.get(); }
  // A picture file of one colour.
  std::string picture(const std::string& name, int w, int h, const vexilo::Color& c = kRed) {
    auto s = Solid(w, h, c);
    return dir.Png(name, s.get());
  }
  // An icon on this page without a caption.
  std::unique_ptr<IconItem> icon() {
    auto i = NewIconItem();
    // Dropping the default caption leaves the picture as the one thing drawn, so the bounding box
    // of changed pixels is the picture's own.
    i->Label.reset();
    // The icon borrows the page, so a test must declare its Scene before the icon.
    i->SetParent(page.get());
    return i;
  }
};

TEST(IconItemTest, NewIconItemIsAnExeIconWithACentredEmptyCaption) {
  auto icon = NewIconItem();
  EXPECT_EQ(icon->GetMyType(), Number(IconType::EXE));
  EXPECT_EQ(icon->Align, Number(Alignment::VCenter));
  // An ASSERT, because the next line dereferences the caption.
  ASSERT_NE(icon->Label, nullptr);
  EXPECT_EQ(*static_cast<Label*>(icon->Label.get())->Color, (vexilo::Color{83, 83, 83, 255}));
  EXPECT_EQ(icon->GetLabelText(), "");
  EXPECT_EQ(icon->Coord(), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(icon->Size(), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(icon->GetImgSurf(), nullptr);
  EXPECT_EQ(icon->GetLinkPage(), nullptr);
  EXPECT_EQ(icon->GetCmdInvoke(), nullptr);
  EXPECT_EQ(icon->TotalWidth(), 0);
}

struct ImageCase {
  int w, h;              // the file's size
  int64_t wantW, wantH;  // the image after Adjust
};

// A failing case is named by its sizes, not dumped as bytes.
void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.w << " x " << c.h;
}

class CreateImgSurfTest : public ::testing::TestWithParam<ImageCase> {};

// One side over the limit is enough to trigger scaling, and the proportions are not kept: 81 x 20
// becomes 80 x 80. A picture within the limit on both sides keeps its size and is not enlarged, so
// 1 x 1 stays 1 x 1.
TEST_P(CreateImgSurfTest, LargerThanTheIconSizeIsScaledToExactly80x80) {
  Scene scene;
  auto icon = scene.icon();
  icon->ImageName = scene.picture("p.png", GetParam().w, GetParam().h);
  icon->Problems = &pocketron::test::LauncherProblems();
  // Adjust is what loads the picture, so the name and the problem sink have to be set before it.
  icon->Adjust(100, 50, 80, 80, 0);
  ASSERT_NE(icon->GetImgSurf(), nullptr);
  EXPECT_EQ(icon->GetImgSurf()->w, GetParam().wantW);
  EXPECT_EQ(icon->GetImgSurf()->h, GetParam().wantH);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreateImgSurfTest,
                         ::testing::Values(ImageCase{100, 60, 80, 80}, ImageCase{64, 64, 64, 64},
                                           ImageCase{80, 80, 80, 80}, ImageCase{81, 20, 80, 80},
                                           ImageCase{20, 90, 80, 80}, ImageCase{1, 1, 1, 1}));

TEST(IconItemTest, AGivenSurfaceStaysAndNoNameMeansNoImage) {
  Scene scene;
  auto given = Solid(30, 30, kRed);
  auto icon = scene.icon();
  // Passing a raw pointer lends the surface; the test still owns it, and it is declared before the
  // icon so that it lives longer.
  icon->SetImgSurf(given.get());
  icon->ImageName = "no/such/picture.png";  // would stop the program if it were loaded
  icon->Problems = &pocketron::test::LauncherProblems();
  icon->Adjust(100, 50, 80, 80, 0);
  EXPECT_EQ(icon->GetImgSurf(), given.get());

  auto bare = scene.icon();
  bare->Adjust(100, 50, 80, 80, 0);
  EXPECT_EQ(bare->GetImgSurf(), nullptr);
}

TEST(IconItemTest, AdjustStoresTheBoxAndPointsTheCaptionAtThePageCanvas) {
  Scene scene;
  auto icon = NewIconItem();
  icon->SetParent(scene.page.get());
  icon->AddLabel("Snake", widgettest::Font("varela15"));
  // The arguments are the box's centre, its size and the animation time. The parent must already
  // be set, since the caption gets its canvas through the page.
  icon->Adjust(160, 77, 74, 74, 9);
  EXPECT_EQ(icon->Coord(), (std::pair<int64_t, int64_t>{160, 77}));
  EXPECT_EQ(icon->Size(), (std::pair<int64_t, int64_t>{74, 74}));
  EXPECT_EQ(icon->AnimationTime, 9);
  EXPECT_EQ(static_cast<Label*>(icon->Label.get())->CanvasHWND, scene.canvas());
}

TEST(IconItemTest, AddLabelMakesACaptionOnceAndKeepsItsColour) {
  TTF_Font* font = widgettest::Font("varela15");
  auto icon = NewIconItem();
  icon->Label.reset();
  icon->AddLabel("Snake", font);
  ASSERT_NE(icon->Label, nullptr);
  EXPECT_EQ(icon->GetLabelText(), "Snake");
  EXPECT_EQ(icon->Label->Size(), vexilo::font::Size(font, "Snake"));
  auto red = std::make_shared<const vexilo::Color>(kRed);
  icon->SetLabelColor(red);
  // Kept to prove identity: the second AddLabel must reuse this object, because a new caption
  // would lose the colour set above.
  LabelInterface* first = icon->Label.get();
  icon->AddLabel("Tetra", font);
  EXPECT_EQ(icon->Label.get(), first);
  EXPECT_EQ(static_cast<Label*>(icon->Label.get())->Color, red);
  icon->SetLabelText("Racer");
  EXPECT_EQ(icon->GetLabelText(), "Racer");
  // Changing the text measures it again. A stale size would misplace the caption, since placement
  // is computed from its width and height.
  EXPECT_EQ(icon->Label->Size(), vexilo::font::Size(font, "Racer"));

  // Without a caption the forwarders do nothing.
  icon->Label.reset();
  // These calls must tolerate a null Label, as icons without a caption are ordinary here.
  icon->SetLabelText("x");
  icon->SetLabelColor(red);
  EXPECT_EQ(icon->GetLabelText(), "");
}

TEST(IconItemTest, DrawPutsTheImageCornerAtTheBoxCornerPlusThePageOrigin) {
  Scene scene;
  auto icon = scene.icon();
  icon->ImageName = scene.picture("p.png", 64, 64);
  icon->Problems = &pocketron::test::LauncherProblems();
  icon->Adjust(100, 50, 80, 80, 0);
  icon->Draw();
  SDL_Rect box{};
  Differing(scene.canvas(), kWhite, &box);
  // Not centred in the box: the top-left corners meet.
  EXPECT_EQ(box.x, 60);
  EXPECT_EQ(box.y, 10);
  EXPECT_EQ(box.w, 64);
  EXPECT_EQ(box.h, 64);

  // Without clearing, the first picture would still count as changed pixels and widen the measured
  // box.
  vexilo::surface::Fill(scene.canvas(), kWhite);
  scene.page->PosX = -30;  // a scrolled page
  icon->Draw();
  Differing(scene.canvas(), kWhite, &box);
  // The page origin is added at drawing time, 60 - 30 = 30, so scrolling needs no new Adjust.
  EXPECT_EQ(box.x, 30);
}

TEST(IconItemTest, CornersPastTheScreenAreLimitedNotWrapped) {
  // The canvas is larger than 320 x 240 on purpose: on the usual one a picture at the limited
  // corner would lie wholly outside and leave nothing to measure.
  Scene scene(480, 300);
  auto icon = scene.icon();
  icon->ImageName = scene.picture("p.png", 64, 64);
  icon->Problems = &pocketron::test::LauncherProblems();
  icon->Adjust(420, 300, 80, 80, 0);  // corner (380, 260): past 320 and 240
  icon->Draw();
  SDL_Rect box{};
  Differing(scene.canvas(), kWhite, &box);
  EXPECT_EQ(box.x, 320);
  EXPECT_EQ(box.y, 240);
}

TEST(IconItemTest, CentredCaptionSitsSixPixelsBelowTheBoxAndIsAnnounced) {
  Scene scene;
  auto icon = NewIconItem();
  icon->SetParent(scene.page.get());
  auto label = NewLabel();
  label->Init("Games", widgettest::Font("varela15"), nullptr);
  // Set after Init, so that fixed numbers replace the measured text size and the expected
  // coordinates do not depend on the font.
  label->Width = 40;  // the caption size the placement is computed from
  label->Height = 16;
  // Ownership moves to the icon below, so this borrowed pointer is how the test reads the caption
  // afterwards.
  Label* raw = label.get();
  icon->Label = std::move(label);
  icon->Adjust(100, 50, 80, 80, 0);

  ::testing::internal::CaptureStdout();
  icon->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "IconItem Draw VCenter: 40 16 Games\n");
  // Centred under the box: x = 100 - 40/2 = 80, and y = 50 + 80/2 + 6 = 96.
  EXPECT_EQ(raw->Coord(), (std::pair<int64_t, int64_t>{80, 96}));
  EXPECT_GT(Differing(scene.canvas(), kWhite), 0);  // the caption was drawn

  icon->Align = Number(Alignment::HLeft);
  ::testing::internal::CaptureStdout();
  icon->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // HLeft puts the caption to the right of the box and centres it vertically: x = 100 + 80/2 + 3 =
  // 143, and y = 50 - 16/2 = 42. This alignment prints no line.
  EXPECT_EQ(raw->Coord(), (std::pair<int64_t, int64_t>{143, 42}));
}

TEST(IconItemTest, TheCaptionIsDrawnBeforeTheImage) {
  Scene scene;
  auto icon = NewIconItem();
  icon->SetParent(scene.page.get());
  icon->AddLabel("MMMM", widgettest::Font("varela15"));
  icon->Align = Number(Alignment::SCenter);  // keeps the caption where it was put
  icon->ImageName = scene.picture("p.png", 64, 64);
  icon->Problems = &pocketron::test::LauncherProblems();
  icon->Adjust(100, 50, 80, 80, 0);
  // Moved after Adjust, to a spot inside the picture's area, which spans x 60-123 and y 10-73.
  icon->Label->NewCoord(70, 20);  // under the image
  icon->Draw();
  EXPECT_EQ(icon->Label->Coord(), (std::pair<int64_t, int64_t>{70, 20}));
  // A caption drawn after the picture would leave its letters on the red area, so a uniform area
  // proves the order.
  EXPECT_TRUE(AllOf(scene.canvas(), {60, 10, 64, 64}, kRed));
}

TEST(IconItemTest, ChangeImgSurfColorPaintsTheImage) {
  Scene scene;
  auto icon = scene.icon();
  // Here the icon is given the owning pointer, unlike the borrowed surface in the test above, so
  // the temporary picture lives as long as the icon needs it.
  icon->SetImgSurf(Solid(10, 10, kWhite));
  icon->ChangeImgSurfColor(kRed);
  EXPECT_TRUE(AllOf(icon->GetImgSurf(), {0, 0, 10, 10}, kRed));
}

// Four 18 x 18 frames of different colours, one above the other.
vexilo::SurfacePtr strip(const std::vector<vexilo::Color>& colours) {
  auto s = vexilo::surface::Surface(18, 18 * static_cast<int64_t>(colours.size()));
  for (size_t k = 0; k < colours.size(); ++k) {
    // Frame k covers rows 18k to 18k + 17, so an icon index maps straight to an offset in the
    // strip.
    SDL_Rect r{0, static_cast<int>(18 * k), 18, 18};
    vexilo::surface::FillRect(
        s.get(), &r,
        SDL_MapRGBA(s->format, static_cast<Uint8>(colours[k].R), static_cast<Uint8>(colours[k].G),
                    static_cast<Uint8>(colours[k].B), 255));
  }
  return s;
}

TEST(MultiIconItemTest, DrawShowsOnlyTheChosenFrameAndAnnouncesNothing) {
  Scene scene;
  const std::vector<vexilo::Color> colours{
      {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}};
  auto s = strip(colours);
  auto icon = NewMultiIconItem();
  icon->SetParent(scene.page.get());
  icon->AddLabel("wifi", widgettest::Font("varela12"));
  // The frame size is set by hand because the strip's own height, 72 here, does not tell how it is
  // divided.
  icon->IconWidth = 18;
  icon->IconHeight = 18;
  icon->SetImgSurf(s.get());
  icon->SetIconIndex(2);  // rows 36-53 of the strip
  icon->Adjust(50, 40, 18, 18, 0);
  ::testing::internal::CaptureStdout();
  icon->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // The frame fills the box around (50, 40), whose corner is 50 - 9 = 41 and 40 - 9 = 31.
  EXPECT_TRUE(AllOf(scene.canvas(), {41, 31, 18, 18}, colours[2]));
  // Nothing of the strip outside that frame: only the caption below it.
  SDL_Rect box{};
  Differing(scene.canvas(), kWhite, &box);
  // Frames 0 and 1 lie above the chosen one in the strip, so drawing too much of it would show up
  // above row 31.
  EXPECT_EQ(box.y, 31);
  // The frame ends at row 48. The next frame would begin at row 49 if the whole strip were drawn,
  // so these four rows must still be background.
  EXPECT_TRUE(
      AllOf(scene.canvas(), {41, 49, 18, 4}, kWhite));  // under the frame, above the caption
}

TEST(MultiIconItemTest, InheritedAdjustLoadsAndShrinksAsIconItemDoes) {
  Scene scene;
  // Its width is within 80 but its height of 144 is not, which is enough for the shrinking rule to
  // apply.
  const std::string tall = scene.picture("tall.png", 18, 144);
  // Adjust is IconItem's, and so is the loading it calls: the strip is shrunk to 80 x 80.
  auto adjusted = NewMultiIconItem();
  adjusted->SetParent(scene.page.get());
  adjusted->ImageName = tall;
  adjusted->Problems = &pocketron::test::LauncherProblems();
  adjusted->Adjust(10, 10, 18, 18, 0);
  EXPECT_EQ(adjusted->GetImgSurf()->w, 80);
  EXPECT_EQ(adjusted->GetImgSurf()->h, 80);

  // Called through the interface, the strip icon's own loading keeps the strip as it is.
  std::unique_ptr<IconItemInterface> own = NewMultiIconItem();
  // The interface pointer is kept for the virtual call below. The casts are needed just to fill in
  // the fields that the loading reads.
  static_cast<MultiIconItem*>(own.get())->ImageName = tall;
  static_cast<MultiIconItem*>(own.get())->Problems = &pocketron::test::LauncherProblems();
  own->CreateImgSurf();
  EXPECT_EQ(own->GetImgSurf()->w, 18);
  EXPECT_EQ(own->GetImgSurf()->h, 144);
}

// A sub-menu page of n icons with 64 x 64 pictures, linked from a directory icon.
std::unique_ptr<Page> subPage(int n) {
  auto sub = NewPage();
  // A value that preparing the page overwrites with 0, so the tests can tell a prepared page from
  // an untouched one.
  sub->Index = 5;
  for (int i = 0; i < n; ++i) {
    auto icon = NewIconItem();
    icon->Label.reset();
    // Smaller than a sub-menu box, so a width of 74 afterwards shows that the layout enlarges
    // pictures too.
    icon->SetImgSurf(Solid(64, 64, kRed));
    sub->AppendIcon(std::move(icon));
  }
  return sub;
}

TEST(AdjustLinkPageTest, ADirectoryIconPreparesAndLaysOutItsSubMenuPage) {
  struct Case {
    int icons;
    int64_t chosen;          // IconIndex and PsIndex afterwards
    int64_t firstX, firstY;  // centre of the first icon
  };
  // Three icons stand 100 apart at x 60, 160 and 260, and the middle one is chosen. A single icon
  // stands at the canvas centre, 320/2 = 160, and is chosen itself. The row's y of 97 is half of
  // 195, rounded down.
  for (const Case& c : {Case{3, 1, 60, 97}, Case{1, 0, 160, 97}}) {
    SCOPED_TRACE(c.icons);
    Scene scene;
    auto icon = scene.icon();
    icon->SetMyType(Number(IconType::DIR));
    icon->LinkPage = subPage(c.icons);
    auto* sub = static_cast<Page*>(icon->GetLinkPage());
    // Set to something other than the expected result, so the SLeft check below shows that Adjust
    // changed it.
    sub->SetAlign(Number(Alignment::HLeft));
    icon->Adjust(60, 97, 80, 80, 0);

    EXPECT_EQ(sub->Index, 0);
    EXPECT_EQ(sub->GetAlign(), Number(Alignment::SLeft));
    // Appending icons does not update this count; it stays 0 until the page is prepared, as the
    // test for the other icon types shows.
    EXPECT_EQ(sub->GetIconNumbers(), c.icons);
    EXPECT_EQ(sub->GetScreen(), scene.screen.get());
    EXPECT_EQ(sub->GetCanvasHWND(), scene.canvas());
    // The fourth slot is empty on a new page. Preparing it as a sub-menu adds "Back", since the
    // user can leave it for the page above.
    EXPECT_EQ(sub->GetFootMsg(), (FootMsgs{"Nav.", "", "", "Back", "Enter"}));
    EXPECT_EQ(sub->GetIconIndex(), c.chosen);
    EXPECT_EQ(sub->GetPsIndex(), c.chosen);
    // Laid out as a sub-menu: boxes and pictures of 74 x 74.
    EXPECT_EQ(sub->Icons[0]->Coord(), (std::pair<int64_t, int64_t>{c.firstX, c.firstY}));
    EXPECT_EQ(sub->Icons[0]->Size(), (std::pair<int64_t, int64_t>{74, 74}));
    EXPECT_EQ(sub->Icons[0]->GetImgSurf()->w, 74);
  }
}

// A linked page alone is not enough: the icon's type decides. For the other types the page keeps
// the state it was built with, with no screen, a zero count and no selection.
TEST(AdjustLinkPageTest, OnlyDirectoryIconsTouchTheirLinkedPage) {
  for (const char* type : {"EXE", "FUNC", "STAT"}) {
    SCOPED_TRACE(type);
    Scene scene;
    auto icon = scene.icon();
    icon->SetMyType(Lookup(ICON_TYPES, type));
    icon->LinkPage = subPage(3);
    icon->Adjust(60, 97, 80, 80, 0);
    auto* sub = static_cast<Page*>(icon->GetLinkPage());
    EXPECT_EQ(sub->Index, 5);
    EXPECT_EQ(sub->GetIconNumbers(), 0);
    EXPECT_EQ(sub->GetScreen(), nullptr);
    EXPECT_EQ(sub->GetFootMsg(), (FootMsgs{"Nav.", "", "", "", "Enter"}));
    // No icon has been selected, since that happens when the page is prepared.
    EXPECT_EQ(sub->Ps, nullptr);
  }
}

TEST(AdjustLinkPageTest, AWholeTreeIsLaidOutDepthFirst) {
  Scene scene;
  auto top = scene.icon();
  top->SetMyType(Number(IconType::DIR));
  top->LinkPage = subPage(2);
  auto* middle = static_cast<Page*>(top->GetLinkPage());
  // A borrowed pointer: the middle page owns this icon, and the icon in turn owns the innermost
  // page.
  auto* inner = static_cast<IconItem*>(middle->Icons[1].get());
  inner->SetMyType(Number(IconType::DIR));
  inner->LinkPage = subPage(3);
  // The single call for the whole tree. Laying out the middle page adjusts its icons, and the
  // directory icon among them prepares its own page in the same way, so types and links must be in
  // place before this.
  top->Adjust(60, 97, 80, 80, 0);
  auto* deepest = static_cast<Page*>(inner->GetLinkPage());
  EXPECT_EQ(deepest->GetScreen(), scene.screen.get());
  EXPECT_EQ(deepest->GetIconIndex(), 1);
  // The third icon of three: 60 + 2 * 100 = 260. The innermost page gets the same layout as one
  // linked directly from the top.
  EXPECT_EQ(deepest->Icons[2]->Coord(), (std::pair<int64_t, int64_t>{260, 97}));
}

}  // namespace
}  // namespace sysres::UI
