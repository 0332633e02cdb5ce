// Page layouts, drawing and the selector, with the shell's canvas size (320 x 195), icon size
// (80 x 80), margin 20 and offset 20.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/problem_sink.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::AllOf;
using widgettest::Differing;
using widgettest::Solid;
using XY = std::pair<int64_t, int64_t>;

// The same white the skin supplies under "White": the drawing tests compare cleared areas with it.
const vexilo::Color kWhite{255, 255, 255, 255};
// Not the pure red (255, 0, 0) that ClearCanvas falls back to, so the two cannot be confused in a
// check.
const vexilo::Color kRed{220, 0, 0, 255};
const vexilo::Color kBlue{0, 0, 220, 255};

// An icon that counts how often the page draws and clears it.
class CountingIcon : public IconItem {
 public:
  // Counted per call, so a test can tell an icon that was skipped from one that was drawn once.
  int draws = 0;
  int clears = 0;
  void Draw() override {
    ++draws;
    IconItem::Draw();
  }
  // Counts only and does not call the base, unlike Draw, so clearing leaves the picture in place.
  void Clear() override { ++clears; }
};

// Declaration order matters: page is destroyed before screen, and the page holds plain pointers to
// the screen and to the canvas the screen owns.
struct Scene {
  std::unique_ptr<MainScreen> screen = pocketron::test::WithLauncherProblems(NewMainScreen());
  std::unique_ptr<Page> page = NewPage();

  Scene() {
    // Starts out red, so an area that a test later finds white must have been cleared by the page.
    screen->CanvasHWND = Solid(screen->Width, screen->Height, kRed);
    screen->SkinManager = NewSkinManager();
    // Set before Init, so that the sink is already in place while the skin loads.
    screen->SkinManager->Problems = &pocketron::test::LauncherProblems();
    screen->SkinManager->Init();
    page->SetScreen(screen.get());
    page->SetCanvasHWND(screen->CanvasHWND.get());
  }
  SDL_Surface* canvas() const { return screen->CanvasHWND.get(); }
  // n icons with w x h pictures, counted and ready to lay out.
  void addIcons(int n, int w = 64, int h = 64) {
    for (int i = 0; i < n; ++i) {
      auto icon = std::make_unique<CountingIcon>();
      icon->SetImgSurf(Solid(w, h, kBlue));
      page->AppendIcon(std::move(icon));
    }
    // Appending alone does not change the count. Layouts, Draw and ClearIcons work from the number
    // taken here, so without this call they would pass over the new icons.
    page->UpdateIconNumbers();
  }
  std::vector<XY> centres() const {
    std::vector<XY> out;
    for (const auto& icon : page->GetIcons()) out.push_back(icon->Coord());
    return out;
  }
  // Unchecked cast; gives null while the page has no selector, that is, before a layout has made
  // one.
  PageSelector* selector() const { return static_cast<PageSelector*>(page->Ps.get()); }
  // Valid only for icons appended as CountingIcon. Tests that append plain icons, or let Init make
  // them, go through page->Icons instead.
  CountingIcon* icon(size_t i) const { return static_cast<CountingIcon*>(page->Icons[i].get()); }
};

// A page gets its selector from a layout or Init, so Ps is null here and nothing has been measured
// against a screen yet.
TEST(PageTest, NewPageHoldsTheDefaults) {
  auto page = NewPage();
  EXPECT_EQ(page->Coord(), (XY{0, 0}));
  EXPECT_EQ(page->Size(), (XY{0, 0}));
  EXPECT_EQ(page->GetAlign(), Number(Alignment::SLeft));
  EXPECT_EQ(page->PageIconMargin, 20);
  EXPECT_EQ(page->SelectedIconTopOffset, 20);
  EXPECT_EQ(page->EasingDur, 30);
  EXPECT_EQ(page->GetFootMsg(), (FootMsgs{"Nav.", "", "", "", "Enter"}));
  EXPECT_EQ(page->Ps, nullptr);
  EXPECT_FALSE(page->GetOnShow());
  EXPECT_EQ(&page->GetIcons(), &page->Icons);  // the list itself, not a copy
}

// One layout run on a fresh Scene with 64 x 64 pictures. Centres are relative to the page's
// origin, and box is the size given to each icon, which need not match its picture: the grid has
// 76 x 76 boxes around unchanged 64 x 64 pictures.
struct LayoutCase {
  const char* name;
  const char* layout;  // "SLeft", "HLeft" (Adjust with that alignment) or the operation
  int icons;
  std::vector<XY> centres;
  XY box;
  int64_t imageSide;  // of each 64 x 64 picture afterwards
  XY selectorAt;
  int64_t chosen;  // PsIndex, IconIndex and PrevIconIndex afterwards (all start at 0)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// failures then show the case name instead of a byte dump.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

void runLayout(Page& page, const std::string& layout) {
  // These two names go through SetAlign and Adjust, which picks the layout itself; the others call
  // one operation directly. A name that matches no branch lays out nothing.
  if (layout == "SLeft" || layout == "HLeft") {
    page.SetAlign(Lookup(ALIGN, layout));
    page.Adjust();
  } else if (layout == "AdjustSLeftAlign") {
    page.AdjustSLeftAlign();
  } else if (layout == "AdjustSAutoLeftAlign") {
    page.AdjustSAutoLeftAlign();
  } else if (layout == "AdjustHLeftAlign") {
    page.AdjustHLeftAlign();
  }
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The selector's own position is checked apart from the chosen icon: in SLeftFive it stays at {60,
// 77} although icon 1 at {160, 77} is chosen. Drawing works out the place from the indices
// instead.
TEST_P(LayoutTest, PlacesTheIconsAndMakesTheSelector) {
  const LayoutCase& c = GetParam();
  Scene s;
  s.addIcons(c.icons);
  runLayout(*s.page, c.layout);

  EXPECT_EQ(s.page->Coord(), (XY{0, 0}));
  EXPECT_EQ(s.page->Size(), (XY{320, 195}));
  EXPECT_EQ(s.centres(), c.centres);
  for (int i = 0; i < c.icons; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.icon(i)->Size(), c.box);
    EXPECT_EQ(s.icon(i)->GetIndex(), i);
    EXPECT_EQ(s.icon(i)->Parent, s.page.get());
    EXPECT_EQ(s.icon(i)->GetImgSurf()->w, c.imageSide);
    EXPECT_EQ(s.icon(i)->GetImgSurf()->h, c.imageSide);
  }
  // An assertion, not an expectation, because the lines below dereference the selector.
  ASSERT_NE(s.selector(), nullptr);
  EXPECT_EQ((XY{s.selector()->PosX, s.selector()->PosY}), c.selectorAt);
  EXPECT_EQ((XY{s.selector()->Width, s.selector()->Height}), (XY{92, 92}));
  EXPECT_EQ(s.selector()->Alpha, 128);
  EXPECT_TRUE(s.selector()->GetOnShow());
  EXPECT_EQ(s.selector()->Parent, s.page.get());
  EXPECT_EQ(s.selector()->IconSurf, MyIconPool->GetImgSurf("blueselector"));
  // Without this, the comparison above would also pass if the pool had no such picture and both
  // sides were null.
  EXPECT_NE(s.selector()->IconSurf, nullptr);
  EXPECT_FALSE(s.page->GetOnShow());
  EXPECT_EQ(s.page->GetPsIndex(), c.chosen);
  EXPECT_EQ(s.page->GetIconIndex(), c.chosen);
  EXPECT_EQ(s.page->PrevIconIndex, c.chosen);
}

// In the SLeft rows a slot is 80 + 20 = 100 wide, so centres start at 20 + 40 = 60 and step by
// 100; y is 195 / 2 = 97, and the second icon is raised by 20 to 77. Two submenu icons take 180,
// leaving 70 on each side: 70 + 40 = 110. HLeft has no margin: three icons take 240, so the first
// centre is 40 + 40 = 80. The grid fits 320 / 80 = 4 in a row, and the fifth wraps to {40, 120}.
// Index 1 is chosen only where an icon is raised.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{"SLeftFive",
                   "SLeft",
                   5,
                   {{60, 97}, {160, 77}, {260, 97}, {360, 97}, {460, 97}},
                   {80, 80},
                   64,
                   {60, 77},
                   1},
        LayoutCase{"SLeftOne", "SLeft", 1, {{60, 97}}, {80, 80}, 64, {60, 77}, 0},
        LayoutCase{"SLeftNone", "SLeft", 0, {}, {80, 80}, 64, {60, 77}, 0},
        LayoutCase{"HLeftRowOfThree",
                   "HLeft",
                   3,
                   {{80, 97}, {160, 97}, {240, 97}},
                   {80, 80},
                   64,
                   {80, 97},
                   0},
        LayoutCase{"SLeftAlignThree",
                   "AdjustSLeftAlign",
                   3,
                   {{60, 97}, {160, 77}, {260, 97}},
                   {74, 74},
                   74,
                   {60, 97},
                   1},
        LayoutCase{
            "SubMenuOne", "AdjustSAutoLeftAlign", 1, {{160, 97}}, {74, 74}, 74, {160, 97}, 0},
        LayoutCase{"SubMenuTwo",
                   "AdjustSAutoLeftAlign",
                   2,
                   {{110, 97}, {210, 77}},
                   {74, 74},
                   74,
                   {110, 97},
                   1},
        LayoutCase{"SubMenuThree",
                   "AdjustSAutoLeftAlign",
                   3,
                   {{60, 97}, {160, 77}, {260, 97}},
                   {74, 74},
                   74,
                   {60, 97},
                   1},
        LayoutCase{"SubMenuFour",
                   "AdjustSAutoLeftAlign",
                   4,
                   {{60, 97}, {160, 77}, {260, 97}, {360, 97}},
                   {74, 74},
                   74,
                   {60, 97},
                   1},
        LayoutCase{"SubMenuNone", "AdjustSAutoLeftAlign", 0, {}, {74, 74}, 74, {60, 97}, 0},
        LayoutCase{"GridFour",
                   "AdjustHLeftAlign",
                   4,
                   {{40, 40}, {120, 40}, {200, 40}, {280, 40}},
                   {76, 76},
                   64,
                   {40, 64},
                   0},
        LayoutCase{"GridFive",
                   "AdjustHLeftAlign",
                   5,
                   {{40, 40}, {120, 40}, {200, 40}, {280, 40}, {40, 120}},
                   {76, 76},
                   64,
                   {40, 64},
                   0},
        LayoutCase{"GridEight",
                   "AdjustHLeftAlign",
                   8,
                   {{40, 40},
                    {120, 40},
                    {200, 40},
                    {280, 40},
                    {40, 120},
                    {120, 120},
                    {200, 120},
                    {280, 120}},
                   {76, 76},
                   64,
                   {40, 64},
                   0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The page's x is its index times the screen width, 1 * 320. The icons keep the centres they would
// have on page 0, so moving a page needs no change to them.
TEST(PageLayoutTest, TheSecondTopLevelPageLiesRightOfTheCanvas) {
  Scene s;
  s.addIcons(2);
  s.page->SetIndex(1);
  s.page->Adjust();
  EXPECT_EQ(s.page->Coord(), (XY{320, 0}));
  EXPECT_EQ(s.centres(), (std::vector<XY>{{60, 97}, {160, 77}}));  // relative to the origin
}

TEST(PageLayoutTest, ImagesLoadedFromFilesAreShrunkOnlyInTheSubMenuLayout) {
  widgettest::TempDir dir;
  auto big = Solid(100, 60, kBlue);
  const std::string path = dir.Png("big.png", big.get());
  for (const char* layout : {"SLeft", "AdjustSAutoLeftAlign"}) {
    SCOPED_TRACE(layout);
    Scene s;
    auto icon = NewIconItem();
    // Only the name is set; the picture comes into being during the layout, which is why the size
    // is read afterwards.
    icon->ImageName = path;
    icon->Problems = &pocketron::test::LauncherProblems();
    s.page->AppendIcon(std::move(icon));
    s.page->UpdateIconNumbers();
    runLayout(*s.page, layout);
    // The 100 x 60 file ends up square both ways, so its proportions are not kept: 80 is the icon
    // size, 74 the submenu's. The submenu layout also scales up, as the 64 x 64 pictures in the
    // cases above become 74 x 74.
    const int64_t side = std::string(layout) == "SLeft" ? 80 : 74;
    EXPECT_EQ(s.page->Icons[0]->GetImgSurf()->w, side);
    EXPECT_EQ(s.page->Icons[0]->GetImgSurf()->h, side);
  }
}

TEST(PageLayoutTest, AnUnknownAlignmentLaysOutNothingAndKeepsTheSelector) {
  Scene s;
  s.addIcons(3);
  s.page->Adjust();
  PageSelectorInterface* old = s.page->Ps.get();
  // A value SetAlign accepts but Adjust has no layout for.
  s.page->SetAlign(Number(Alignment::VCenter));
  // A place no layout would choose, so any placement of this icon would show.
  s.icon(0)->NewCoord(1, 2);
  s.page->SetIndex(1);
  s.page->Adjust();
  EXPECT_EQ(s.page->Ps.get(), old);
  EXPECT_EQ(s.icon(0)->Coord(), (XY{1, 2}));
  EXPECT_EQ(s.page->Coord(), (XY{320, 0}));  // the common start still runs
}

// HLeft is set first because it differs from the default SLeft: a rejected value must keep the
// previous alignment, not fall back to the default.
TEST(PageLayoutTest, SetAlignTakesOnlyValuesOfTheAlignTable) {
  auto page = NewPage();
  page->SetAlign(Number(Alignment::HLeft));
  EXPECT_EQ(page->GetAlign(), Number(Alignment::HLeft));
  page->SetAlign(7);
  EXPECT_EQ(page->GetAlign(), Number(Alignment::HLeft));
  page->SetAlign(-1);
  EXPECT_EQ(page->GetAlign(), Number(Alignment::HLeft));
  page->SetAlign(Number(Alignment::SCenter));
  EXPECT_EQ(page->GetAlign(), Number(Alignment::SCenter));
}

TEST(PageLayoutTest, ALayoutRunTwiceStartsOverAndRaisesTheSecondIconAgain) {
  Scene s;
  s.addIcons(5);
  s.page->Adjust();
  const std::vector<XY> first = s.centres();
  PageSelectorInterface* old = s.page->Ps.get();
  // As if a move had chosen icon 3 and scrolled.
  s.icon(1)->NewCoord(160, 97);
  // Together with the line above, this lowers icon 1 and raises icon 3, so equal centres
  // afterwards mean that both were put back.
  s.icon(3)->NewCoord(360, 77);
  s.page->IconIndex = 3;
  s.page->PsIndex = 3;
  // Two slots of 100 to the left, which brings icon 3 from x 360 to 160, the middle of the canvas.
  s.page->PosX = -200;
  s.page->Adjust();
  EXPECT_EQ(s.centres(), first);
  EXPECT_NE(s.page->Ps.get(), old);
  EXPECT_EQ(s.page->GetIconIndex(), 1);
  EXPECT_EQ(s.page->Coord(), (XY{0, 0}));
}

// The count is a snapshot: three icons are counted, the fourth is in the list but outside the
// count until UpdateIconNumbers runs again.
TEST(PageLayoutTest, IconsAppendedAfterCountingAreNeitherLaidOutNorDrawn) {
  Scene s;
  s.addIcons(3);
  auto late = std::make_unique<CountingIcon>();
  // Coordinates no layout produces, so an untouched icon can be recognised.
  late->NewCoord(7, 8);
  s.page->AppendIcon(std::move(late));
  EXPECT_EQ(s.page->GetIconNumbers(), 3);
  s.page->Adjust();
  EXPECT_EQ(s.icon(3)->Coord(), (XY{7, 8}));
  EXPECT_EQ(s.icon(3)->Parent, nullptr);
  s.page->Draw();
  s.page->ClearIcons();
  EXPECT_EQ(s.icon(3)->draws, 0);
  EXPECT_EQ(s.icon(3)->clears, 0);
  EXPECT_EQ(s.icon(2)->draws, 1);
  // Exactly one, from ClearIcons; Draw clears the canvas but does not call Clear on the icons.
  EXPECT_EQ(s.icon(2)->clears, 1);
  s.page->UpdateIconNumbers();
  EXPECT_EQ(s.page->GetIconNumbers(), 4);
}

TEST(PageInitTest, InitAppendsACentredRowOfPlaceholders) {
  Scene s;
  s.page->SetCanvasHWND(nullptr);
  // Here the count is the input: Init makes this many placeholders. Three take 3 * 80 = 240 of
  // 320, so the first centre is 40 + 40 = 80.
  s.page->IconNumbers = 3;
  s.page->Init();
  EXPECT_EQ(s.page->GetCanvasHWND(), s.canvas());  // taken from the screen
  ASSERT_EQ(s.page->GetIcons().size(), 3u);
  EXPECT_EQ(s.centres(), (std::vector<XY>{{80, 97}, {160, 97}, {240, 97}}));
  for (size_t k = 0; k < 3; ++k) {
    auto* icon = static_cast<IconItem*>(s.page->Icons[k].get());
    EXPECT_EQ(icon->Size(), (XY{80, 80}));
    EXPECT_EQ(icon->GetIndex(), static_cast<int64_t>(k));
    EXPECT_EQ(icon->Parent, s.page.get());
    EXPECT_EQ(icon->GetMyType(), Number(IconType::EXE));
    EXPECT_EQ(icon->Align, Number(Alignment::VCenter));
    EXPECT_NE(icon->Label, nullptr);
    EXPECT_EQ(icon->GetImgSurf(), nullptr);
  }
  ASSERT_NE(s.selector(), nullptr);
  EXPECT_EQ((XY{s.selector()->PosX, s.selector()->PosY}), (XY{80, 97}));
  // Smaller than the 92 x 92 selector that the Adjust layouts make.
  EXPECT_EQ((XY{s.selector()->Width, s.selector()->Height}), (XY{84, 84}));
  EXPECT_EQ(s.page->GetIconNumbers(), 3);
  // The placeholders can be drawn: captions without a font draw nothing.
  s.page->Draw();
}

TEST(PageInitTest, InitWithNoIconsMakesNothingAndKeepsTheSelectorFields) {
  Scene s;
  s.page->Ps = NewPageSelector();
  PageSelectorInterface* old = s.page->Ps.get();
  // An unusual index, like the shown flag below, so that a write by Init would be noticed. With a
  // count of 0 Init leaves the selector and these fields alone.
  s.page->PsIndex = 7;
  s.page->OnShow = true;
  s.page->Init();
  EXPECT_TRUE(s.page->GetIcons().empty());
  EXPECT_EQ(s.page->Ps.get(), old);
  EXPECT_EQ(s.page->GetPsIndex(), 7);
  EXPECT_TRUE(s.page->GetOnShow());
}

// The count of 5 from addIcons decides how many placeholders are made, and they are appended, not
// swapped in. The start heights are the reverse of AdjustHLeftAlign's: here the icons begin at y
// 64 and the selector sits at y 40.
TEST(PageInitTest, InitLeftAlignAppendsAGridBelowTheTitleBarHeight) {
  Scene s;
  s.addIcons(5);
  s.page->InitLeftAlign();
  ASSERT_EQ(s.page->GetIcons().size(), 10u);  // the five before stay in front
  const std::vector<XY> all = s.centres();
  EXPECT_EQ(std::vector<XY>(all.begin() + 5, all.end()),
            (std::vector<XY>{{40, 64}, {120, 64}, {200, 64}, {280, 64}, {40, 144}}));
  EXPECT_EQ(s.page->Icons[9]->Size(), (XY{76, 76}));
  // Indices count within the new batch, so list position 9 has index 4, and two icons in the list
  // now share each index from 0 to 4.
  EXPECT_EQ(s.page->Icons[9]->GetIndex(), 4);
  EXPECT_EQ((XY{s.selector()->PosX, s.selector()->PosY}), (XY{40, 40}));

  // Unlike Init, InitLeftAlign makes a selector even when there are no icons to place.
  Scene empty;
  empty.page->InitLeftAlign();
  EXPECT_TRUE(empty.page->GetIcons().empty());
  EXPECT_NE(empty.selector(), nullptr);
}

TEST(PageDrawTest, DrawClearsWithTheSkinsWhiteThenIconsThenTheSelectorOnTop) {
  Scene s;
  // Pictures as large as the 80 x 80 box, so the areas checked below are covered completely.
  s.addIcons(3, 80, 80);
  s.page->Adjust();
  auto highlight = Solid(92, 92, kRed);
  // IconSurf is a plain pointer that does not own the surface; highlight has to stay alive for as
  // long as the selector may be drawn.
  s.selector()->IconSurf = highlight.get();
  ::testing::internal::CaptureStdout();
  s.page->Draw();
  // The page prints this line when it draws a selector, so the output shows whether that step ran.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "DrawPageSelector\n");
  // The highlight covers the chosen icon's picture.
  EXPECT_TRUE(AllOf(s.canvas(), {114, 31, 92, 92}, kRed));
  // The other pictures are there, the rest is the skin's white.
  EXPECT_TRUE(AllOf(s.canvas(), {20, 57, 80, 80}, kBlue));
  // Icon 2 is centred at {260, 97}: 260 - 40 = 220 and 97 - 40 = 57. It ends at y 137, which
  // leaves 195 - 137 = 58 white rows below.
  EXPECT_TRUE(AllOf(s.canvas(), {220, 57, 80, 80}, kBlue));
  EXPECT_TRUE(AllOf(s.canvas(), {0, 0, 320, 31}, kWhite));
  EXPECT_TRUE(AllOf(s.canvas(), {0, 137, 320, 58}, kWhite));
}

TEST(PageDrawTest, AHiddenSelectorIsNotDrawnAndNothingIsPrinted) {
  Scene s;
  s.addIcons(3, 80, 80);
  s.page->Adjust();
  s.page->Ps->SetOnShow(false);
  ::testing::internal::CaptureStdout();
  s.page->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(AllOf(s.canvas(), {120, 37, 80, 80}, kBlue));
  // The strip between the top of the highlight's box at y 31 and the raised picture at y 37; a
  // drawn highlight would colour it.
  EXPECT_TRUE(AllOf(s.canvas(), {114, 31, 92, 6}, kWhite));

  // Shows the selector again and sets both indices, which were 1 after Adjust, to 0.
  s.page->ResetPageSelector();
  EXPECT_TRUE(s.page->Ps->GetOnShow());
  EXPECT_EQ(s.page->GetPsIndex(), 0);
  EXPECT_EQ(s.page->GetIconIndex(), 0);
}

TEST(PageDrawTest, ClearCanvasUsesRedWhenTheSkinHasNoWhite) {
  Scene s;
  vexilo::surface::Fill(s.canvas(), kBlue);
  s.screen->SkinManager->Colors.erase("White");
  s.page->ClearCanvas();
  EXPECT_TRUE(AllOf(s.canvas(), {0, 0, 320, 195}, (vexilo::Color{255, 0, 0, 255})));
  // The colour is looked up on each clear, so a replaced entry takes effect with the next one.
  s.screen->SkinManager->Colors["White"] = std::make_shared<vexilo::Color>(1, 2, 3, 255);
  s.page->ClearCanvas();
  EXPECT_TRUE(AllOf(s.canvas(), {0, 0, 320, 195}, (vexilo::Color{1, 2, 3, 255})));
}

TEST(PageDrawTest, APageWithoutSelectorDrawsNone) {
  Scene s;
  // No layout runs, so Ps is still null and Draw has to cope with that.
  s.addIcons(1);
  ::testing::internal::CaptureStdout();
  s.page->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The expected box follows from x = pageX + centre x of icon psIndex - 46 and y = centre y of icon
// iconIndex - 46, 46 being half of 92. ScrolledOneSlot: -100 + 260 - 46 = 114 and 97 - 46 = 51.
struct SelectorCase {
  const char* name;
  int64_t pageX, psIndex, iconIndex;
  SDL_Rect drawn;  // where the highlight lands; w 0 for nothing drawn
};

void PrintTo(const SelectorCase& c, std::ostream* os) {
  *os << c.name;
}

class SelectorDrawTest : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(SelectorDrawTest, CentresTheHighlightOnTheChosenIcon) {
  const SelectorCase& c = GetParam();
  Scene s;
  s.addIcons(5);
  s.page->Adjust();
  auto highlight = Solid(92, 92, kRed);
  s.selector()->IconSurf = highlight.get();
  // Filled after the layout, and only the selector is drawn below, so every pixel that is not
  // white belongs to the highlight.
  vexilo::surface::Fill(s.canvas(), kWhite);
  s.page->PosX = c.pageX;
  s.page->PsIndex = c.psIndex;
  s.page->IconIndex = c.iconIndex;
  s.page->Ps->Draw();
  // Stays all zero when nothing differs, which is what the cases with nothing visible expect.
  SDL_Rect box{};
  Differing(s.canvas(), kWhite, &box);
  EXPECT_EQ(box.x, c.drawn.x);
  EXPECT_EQ(box.y, c.drawn.y);
  EXPECT_EQ(box.w, c.drawn.w);
  EXPECT_EQ(box.h, c.drawn.h);
}

INSTANTIATE_TEST_SUITE_P(
    Selector, SelectorDrawTest,
    ::testing::Values(SelectorCase{"SecondIconUnscrolled", 0, 1, 1, {114, 31, 92, 92}},
                      SelectorCase{"ScrolledOneSlot", -100, 2, 2, {114, 51, 92, 92}},
                      // x follows PsIndex, y the chosen icon (here still raised).
                      SelectorCase{"MidMove", 0, 2, 1, {214, 31, 92, 92}},
                      // x follows PsIndex and is limited to the page width (drawn off the
                      // canvas, nothing visible).
                      SelectorCase{"FarRightIsLimited", 0, 4, 4, {0, 0, 0, 0}},
                      SelectorCase{"PsIndexPastTheIcons", 0, 7, 1, {0, 0, 0, 0}},
                      SelectorCase{"NegativeIconIndex", 0, 1, -1, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<SelectorCase>& info) { return info.param.name; });

TEST(SelectorDrawTest, NothingIsDrawnWithoutSizePictureOrIcons) {
  Scene s;
  s.addIcons(3);
  s.page->Adjust();
  auto highlight = Solid(92, 92, kRed);
  vexilo::surface::Fill(s.canvas(), kWhite);
  s.selector()->IconSurf = highlight.get();
  s.selector()->Width = 0;
  s.page->Ps->Draw();
  // Restored, so that the missing picture is the only reason left for drawing nothing.
  s.selector()->Width = 92;
  s.selector()->IconSurf = nullptr;
  s.page->Ps->Draw();
  EXPECT_EQ(Differing(s.canvas(), kWhite), 0);

  Scene empty;
  // Even an empty page gets a selector from Adjust, so the Draw below has an object to run on.
  empty.page->Adjust();
  vexilo::surface::Fill(empty.canvas(), kWhite);
  empty.page->Ps->Draw();
  EXPECT_EQ(Differing(empty.canvas(), kWhite), 0);
}

TEST(SelectorDrawTest, FarRightSelectorIsPlacedAtThePageWidth) {
  Scene s;
  // Wider than the page, so a highlight placed at x 320 is visible: 100 columns are left for its
  // 92. The screen's Width stays 320, and with it the limit.
  s.screen->CanvasHWND = Solid(420, 195, kWhite);
  // The page still points at the canvas that was just replaced, so it must be given the new one
  // before anything draws.
  s.page->SetCanvasHWND(s.canvas());
  s.addIcons(5);
  s.page->Adjust();
  auto highlight = Solid(92, 92, kRed);
  s.selector()->IconSurf = highlight.get();
  vexilo::surface::Fill(s.canvas(), kWhite);
  s.page->PsIndex = 4;  // x = 460 - 46 = 414, limited to 320
  s.page->Ps->Draw();
  SDL_Rect box{};
  Differing(s.canvas(), kWhite, &box);
  EXPECT_EQ(box.x, 320);
}

}  // namespace
}  // namespace sysres::UI
