// Page navigation: the frame lists, the animated moves, the key handler, choosing an icon and
// going back up the tree, through the real main screen (no bars, no window).
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/problem_sink.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/label.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/plugin.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::Solid;
using XY = std::pair<int64_t, int64_t>;

const vexilo::Color kWhite{255, 255, 255, 255};
const vexilo::Color kBlue{0, 0, 220, 255};

// An icon that records, at each draw, its drawn centre (page origin added) and height.
class RecordingIcon : public IconItem {
 public:
  std::vector<XY> draws;
  void Draw() override {
    draws.push_back({Parent->Coord().first + PosX, PosY});
    IconItem::Draw();
  }
};

using widgettest::KeyEvent;

// A main screen with one home page of n recording icons, laid out the way the shell does it.
struct Shell {
  std::unique_ptr<MainScreen> screen = pocketron::test::WithLauncherProblems(NewMainScreen());
  Page* home = nullptr;

  explicit Shell(int n) {
    screen->CanvasHWND = Solid(screen->Width, screen->Height, kWhite);
    screen->SkinManager = NewSkinManager();
    screen->SkinManager->Problems = &pocketron::test::LauncherProblems();
    screen->SkinManager->Init();
    screen->MsgBox = NewMessageBox();
    screen->MsgBox->Parent = screen.get();
    screen->MsgBox->Init(" ", screen->MsgBoxFont, nullptr);
    auto page = NewPage();
    home = page.get();
    fill(*page, n);
    screen->AppendPage(std::move(page));
    screen->FartherPages();
  }
  static void fill(Page& page, int n) {
    for (int i = 0; i < n; ++i) {
      auto icon = std::make_unique<RecordingIcon>();
      icon->SetImgSurf(Solid(40, 40, kBlue));
      page.AppendIcon(std::move(icon));
    }
  }
  static RecordingIcon* icon(Page* page, size_t i) {
    return static_cast<RecordingIcon*>(page->Icons[i].get());
  }
  RecordingIcon* icon(size_t i) const { return icon(home, i); }
  void forget() const {
    for (auto& i : home->Icons) static_cast<RecordingIcon*>(i.get())->draws.clear();
  }
  std::vector<int64_t> heights() const {
    std::vector<int64_t> ys;
    for (auto& i : home->Icons) ys.push_back(i->Coord().second);
    return ys;
  }
  // Sends the key; returns what the page printed.
  std::string press(const std::string& logicalName) const {
    forget();
    ::testing::internal::CaptureStdout();
    screen->CurrentPage->KeyDown(KeyEvent(logicalName));
    return ::testing::internal::GetCapturedStdout();
  }
};

std::vector<int64_t> ones(int n, int len) {
  std::vector<int64_t> v(static_cast<size_t>(len), 0);
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = 1;
  return v;
}

const std::vector<int64_t> kScroll100 = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3,
                                         3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 14};

TEST(EasingDataTest, GivesTheScrollListOfAMove) {
  auto page = NewPage();
  EXPECT_EQ(page->EasingData(0, 100), kScroll100);
  EXPECT_EQ(page->EasingData(-700, 100), kScroll100);  // the start does not matter
  std::vector<int64_t> one(30, 0);
  one.push_back(1);
  EXPECT_EQ(page->EasingData(0, 1), one);
  EXPECT_TRUE(page->EasingData(0, 0).empty());
  page->EasingDur = 0;
  EXPECT_EQ(page->EasingData(0, 100), (std::vector<int64_t>{100}));
}

TEST(EasingDataTest, EveryListAddsUpToItsDistance) {
  auto page = NewPage();
  for (int64_t d = 1; d <= 400; ++d) {
    const std::vector<int64_t> list = page->EasingData(0, d);
    EXPECT_EQ(std::accumulate(list.begin(), list.end(), int64_t{0}), d) << d;
    for (int64_t v : list) EXPECT_GE(v, 0) << d;
  }
}

TEST(IconStepMoveDataTest, GivesPerFrameLiftsThatAddUpToTheLift) {
  auto page = NewPage();
  EXPECT_EQ(page->IconStepMoveData(20, 32), ones(20, 32));
  EXPECT_EQ(page->IconStepMoveData(5, 32), ones(5, 32));
  EXPECT_EQ(page->IconStepMoveData(1, 3), ones(1, 3));
  // A lift of nothing still rises one pixel in the first frame.
  EXPECT_EQ(page->IconStepMoveData(0, 4), ones(1, 4));
  EXPECT_EQ(page->IconStepMoveData(-3, 4), ones(1, 4));
  EXPECT_TRUE(page->IconStepMoveData(20, 0).empty());
  // At least as many pixels as frames: still one entry per frame, each a lift, together the
  // whole lift (not a running sum, which would lift 45 pixels for 35).
  EXPECT_EQ(page->IconStepMoveData(35, 10), (std::vector<int64_t>{4, 4, 4, 4, 4, 3, 3, 3, 3, 3}));
  EXPECT_EQ(page->IconStepMoveData(32, 32), std::vector<int64_t>(32, 1));
  EXPECT_EQ(page->IconStepMoveData(64, 32), std::vector<int64_t>(32, 2));
  for (int64_t data = 1; data <= 200; ++data) {
    const std::vector<int64_t> lift = page->IconStepMoveData(data, 32);
    ASSERT_EQ(lift.size(), 32u);
    EXPECT_EQ(std::accumulate(lift.begin(), lift.end(), int64_t{0}), data) << data;
  }
}

TEST(MoveIndexTest, MovesClampAtBothEnds) {
  auto page = NewPage();
  page->IconNumbers = 3;
  EXPECT_TRUE(page->MoveIconIndexNext());
  EXPECT_EQ(page->IconIndex, 1);
  EXPECT_EQ(page->PrevIconIndex, 0);
  EXPECT_TRUE(page->MoveIconIndexNext());
  EXPECT_FALSE(page->MoveIconIndexNext());
  EXPECT_EQ(page->IconIndex, 2);
  EXPECT_EQ(page->PrevIconIndex, 2);
  EXPECT_TRUE(page->MoveIconIndexPrev());
  EXPECT_EQ(page->IconIndex, 1);
  EXPECT_EQ(page->PrevIconIndex, 2);
  EXPECT_TRUE(page->MoveIconIndexPrev());
  EXPECT_FALSE(page->MoveIconIndexPrev());
  EXPECT_EQ(page->IconIndex, 0);
  EXPECT_EQ(page->PrevIconIndex, 0);

  page->MoveLeft(7);
  EXPECT_EQ(page->PosX, -7);
  page->MoveRight(10);
  EXPECT_EQ(page->PosX, 3);
}

TEST(KeyDownTest, RightScrollsTheRowAndSwapsTheRaisedIcon) {
  Shell shell(5);
  ASSERT_EQ(shell.home->GetIconIndex(), 1);
  shell.press("Right");
  EXPECT_EQ(shell.home->GetIconIndex(), 2);
  EXPECT_EQ(shell.home->GetPsIndex(), 2);
  EXPECT_EQ(shell.home->Coord().first, -100);
  EXPECT_EQ(shell.heights(), (std::vector<int64_t>{97, 97, 77, 97, 97}));

  // 32 frames follow the scroll list, then the whole screen is drawn once more.
  const std::vector<XY>& frames = shell.icon(0)->draws;
  ASSERT_EQ(frames.size(), 33u);
  int64_t x = 60;
  for (size_t i = 0; i < 32; ++i) {
    x -= kScroll100[i];
    EXPECT_EQ(frames[i].first, x) << i;
  }
  // The new icon rises a pixel a frame for 20 frames, the old one sinks alike.
  const std::vector<XY>& rising = shell.icon(2)->draws;
  const std::vector<XY>& sinking = shell.icon(1)->draws;
  for (size_t i = 0; i < 32; ++i) {
    const int64_t step = std::min<int64_t>(static_cast<int64_t>(i) + 1, 20);
    EXPECT_EQ(rising[i].second, 97 - step) << i;
    EXPECT_EQ(sinking[i].second, 77 + step) << i;
  }
}

TEST(KeyDownTest, TheRowScrollsUntilTheLastIconReachesTheThirdSlot) {
  Shell shell(5);
  shell.press("Right");
  shell.press("Right");
  EXPECT_EQ(shell.home->GetIconIndex(), 3);
  EXPECT_EQ(shell.home->Coord().first, -200);

  // Choosing the last icon raises it without scrolling: only the 20 sinking frames are shown.
  shell.press("Right");
  EXPECT_EQ(shell.home->GetIconIndex(), 4);
  EXPECT_EQ(shell.home->GetPsIndex(), 4);
  EXPECT_EQ(shell.home->Coord().first, -200);
  EXPECT_EQ(shell.icon(0)->draws.size(), 21u);
  EXPECT_EQ(shell.heights(), (std::vector<int64_t>{97, 97, 97, 97, 77}));

  // Past the end nothing moves and nothing is drawn.
  const std::string out = shell.press("Right");
  EXPECT_EQ(out, "");
  EXPECT_TRUE(shell.icon(0)->draws.empty());
  EXPECT_EQ(shell.home->GetIconIndex(), 4);
  EXPECT_EQ(shell.home->PrevIconIndex, 4);
  EXPECT_EQ(shell.heights(), (std::vector<int64_t>{97, 97, 97, 97, 77}));
}

TEST(KeyDownTest, LeftToTheFirstIconDoesNotScrollAndStopsThere) {
  Shell shell(5);
  shell.press("Left");
  EXPECT_EQ(shell.home->GetIconIndex(), 0);
  EXPECT_EQ(shell.home->GetPsIndex(), 0);
  EXPECT_EQ(shell.home->Coord().first, 0);
  EXPECT_EQ(shell.icon(0)->draws.size(), 21u);
  EXPECT_EQ(shell.heights(), (std::vector<int64_t>{77, 97, 97, 97, 97}));

  EXPECT_EQ(shell.press("Left"), "");
  EXPECT_TRUE(shell.icon(0)->draws.empty());
  EXPECT_EQ(shell.home->GetIconIndex(), 0);
  EXPECT_EQ(shell.home->PrevIconIndex, 0);
}

TEST(KeyDownTest, AnyMoveSequenceKeepsTheChosenIconInTheSecondSlot) {
  std::mt19937 random(20240611);
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    Shell shell(n);
    const int64_t origin = shell.home->Coord().first;
    for (int step = 0; step < 40; ++step) {
      shell.press(random() % 2 == 0 ? "Right" : "Left");
      const int64_t i = shell.home->GetIconIndex();
      const int64_t s = std::clamp<int64_t>(i - 1, 0, std::max(n - 3, 0));
      ASSERT_EQ(shell.home->Coord().first, origin - s * 100) << "step " << step;
      ASSERT_EQ(shell.home->GetPsIndex(), i);
      if (n < 2) continue;
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(shell.icon(k)->Coord().second, k == i ? 77 : 97)
            << "step " << step << " icon " << k;
      }
    }
  }
}

// Icons added at or taken off the row's end (the shell's Favourites and Recent icons): the row
// is then what a row laid out with those icons and moved to the same choice is, and goes on
// moving as that row does.
TEST(PlaceRowTest, ARowChangedAtItsEndMovesAsARowLaidOutSo) {
  std::mt19937 random(20270104);
  auto same = [](const Shell& a, const Shell& b, const std::string& where) {
    ASSERT_EQ(a.home->Icons.size(), b.home->Icons.size()) << where;
    EXPECT_EQ(a.home->Coord(), b.home->Coord()) << where;
    EXPECT_EQ(a.home->GetIconIndex(), b.home->GetIconIndex()) << where;
    EXPECT_EQ(a.home->GetPsIndex(), b.home->GetPsIndex()) << where;
    for (size_t k = 0; k < a.home->Icons.size(); ++k) {
      EXPECT_EQ(a.icon(k)->Coord(), b.icon(k)->Coord()) << where << " icon " << k;
    }
  };
  for (int n = 1; n <= 6; ++n) {
    for (int change : {-2, -1, 1, 2}) {
      const int now = n + change;
      if (now < 1) continue;
      for (int chosen = 0; chosen < n; ++chosen) {
        const std::string where = std::to_string(n) + " icons, " + std::to_string(change) +
                                  ", chosen " + std::to_string(chosen);
        Shell changed(n), fresh(now);
        auto moveTo = [](Shell& shell, int64_t target) {
          while (shell.home->GetIconIndex() < target) shell.press("Right");
          while (shell.home->GetIconIndex() > target) shell.press("Left");
        };
        moveTo(changed, chosen);
        moveTo(fresh, std::min(chosen, now - 1));
        if (change > 0) {
          Shell::fill(*changed.home, change);
        } else {
          changed.home->Icons.resize(static_cast<size_t>(now));
        }
        changed.home->PlaceRow(chosen, std::min(n, now));
        same(changed, fresh, where);
        for (int step = 0; step < 12; ++step) {
          const char* key = random() % 2 == 0 ? "Right" : "Left";
          changed.press(key);
          fresh.press(key);
          same(changed, fresh, where + " step " + std::to_string(step) + " " + key);
        }
      }
    }
  }
}

TEST(KeyDownTest, UnmatchedKeysAndBackOnATopLevelPageDoNothing) {
  Shell shell(3);
  EXPECT_EQ(shell.press("A"), "");  // the fourth foot text is empty here
  vexilo::event::Event other = KeyEvent("Right");
  other.Data["Key"] = "Q";
  shell.home->KeyDown(other);
  // A key the event module has no name for matches nothing, not even a name the key map
  // lacks.
  const KeySet saved = CurKeys;
  CurKeys.erase("Menu");
  other.Data["Key"] = "";
  ::testing::internal::CaptureStdout();
  shell.home->KeyDown(other);
  CurKeys = saved;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(shell.icon(0)->draws.empty());
  EXPECT_EQ(shell.home->GetIconIndex(), 1);
}

TEST(KeyDownTest, MenuOnTheHomePageStaysThereAndSaysSo) {
  Shell shell(3);
  const std::string out = shell.press("Menu");
  EXPECT_NE(out.find("OnTopLevel 0\n"), std::string::npos) << out;
  EXPECT_EQ(shell.screen->CurrentPage, shell.home);
  EXPECT_FALSE(shell.icon(0)->draws.empty());  // redrawn
}

// A home page whose icon 1 is a directory with a linked page of two icons.
struct TreeShell : Shell {
  Page* sub = nullptr;
  TreeShell() : Shell(3) {
    auto page = NewPage();
    sub = page.get();
    Shell::fill(*page, 2);
    auto* dir = icon(1);
    dir->SetMyType(Number(IconType::DIR));
    dir->LinkPage = std::move(page);
    screen->FartherPages();  // lay out again, now with the sub-menu
  }
};

TEST(KeyDownTest, EnterOpensASubMenuAndBackReturnsToThePageItWasOpenedFrom) {
  TreeShell shell;
  ASSERT_EQ(shell.sub->GetFootMsg()[3], "Back");
  shell.press("Enter");
  EXPECT_EQ(shell.screen->CurrentPage, shell.sub);
  EXPECT_EQ(shell.screen->MyPageStack->Length(), 1);
  EXPECT_FALSE(Shell::icon(shell.sub, 0)->draws.empty());

  // "A" on the sub-menu goes back, redraws the whole screen and stops there.
  for (auto& i : shell.sub->Icons) static_cast<RecordingIcon*>(i.get())->draws.clear();
  shell.forget();
  ::testing::internal::CaptureStdout();
  shell.sub->KeyDown(KeyEvent("A"));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shell.screen->CurrentPage, shell.home);
  EXPECT_EQ(shell.screen->MyPageStack->Length(), 0);
  EXPECT_FALSE(shell.icon(0)->draws.empty());
  EXPECT_EQ(shell.sub->GetIconIndex(), 1);  // the "Right" check never ran on the sub-menu
}

TEST(KeyDownTest, MenuOnASubMenuPopsAndGoesOnWithTheOtherChecks) {
  TreeShell shell;
  shell.press("Enter");
  ASSERT_EQ(shell.screen->CurrentPage, shell.sub);
  ::testing::internal::CaptureStdout();
  shell.sub->KeyDown(KeyEvent("Menu"));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shell.screen->CurrentPage, shell.home);
  EXPECT_EQ(shell.screen->MyPageStack->Length(), 0);
}

TEST(IconClickTest, ChoosingAScriptAnnouncesItWithoutALineEndAndRunsIt) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();  // the run event's queue
  Shell shell(3);
  shell.icon(1)->SetCmdPath("Menu/10_Apps/20_Term.sh");
  const std::string out = shell.press("Enter");
  const std::string said = "IconClick: Menu/10_Apps/20_Term.sh 1";
  ASSERT_EQ(out.substr(0, said.size()), said) << out;
  EXPECT_NE(out.substr(said.size(), 1), "\n");
  // The run event carries the command line.
  ASSERT_NE(vexilo::event::CustomEvent(vexilo::event::CUSTOM_RUN), nullptr);
  EXPECT_EQ(vexilo::event::CustomEvent(vexilo::event::CUSTOM_RUN)->Data, "Menu/10_Apps/20_Term.sh");
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(IconClickTest, NothingHappensWithoutAChoiceOrWithAHiddenSelector) {
  Shell empty(0);
  EXPECT_EQ(empty.press("Right"), "");
  EXPECT_EQ(empty.home->GetIconIndex(), -1);
  EXPECT_EQ(empty.home->PrevIconIndex, -1);
  EXPECT_EQ(empty.press("Left"), "");
  EXPECT_EQ(empty.home->GetIconIndex(), 0);
  empty.home->IconClick();  // no icons: nothing

  Shell hidden(3);
  hidden.icon(1)->SetCmdPath("x.sh");
  hidden.home->Ps->SetOnShow(false);
  ::testing::internal::CaptureStdout();
  hidden.home->IconClick();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  hidden.home->Ps->SetOnShow(true);
  hidden.home->IconIndex = 3;  // past the icons
  ::testing::internal::CaptureStdout();
  hidden.home->IconClick();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

class RecordingPlugin : public PluginInterface {
 public:
  MainScreen* ranWith = nullptr;
  std::string GetName() override { return "rec"; }
  void Init(MainScreen*) override {}
  void Run(MainScreen* screen) override { ranWith = screen; }
};

TEST(IconClickTest, AFunctionIconRunsItsInvokerWhenItHasOne) {
  Shell shell(3);
  shell.icon(1)->SetMyType(Number(IconType::FUNC));
  shell.home->IconClick();  // no invoker: nothing
  RecordingPlugin plugin;
  shell.icon(1)->CmdInvoke = &plugin;
  shell.home->IconClick();
  EXPECT_EQ(plugin.ranWith, shell.screen.get());

  // A directory icon without a linked page does nothing either.
  shell.icon(1)->SetMyType(Number(IconType::DIR));
  shell.home->IconClick();
  EXPECT_EQ(shell.screen->CurrentPage, shell.home);
  EXPECT_EQ(shell.screen->MyPageStack->Length(), 0);
}

TEST(EasingTest, EasingLeftAndRightScrollTheWholePageWithItsSelector) {
  Shell shell(3);
  shell.forget();
  ::testing::internal::CaptureStdout();
  shell.home->EasingLeft(100);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shell.home->Coord().first, -100);
  EXPECT_EQ(shell.icon(0)->draws.size(), 32u);
  size_t selectors = 0;
  for (size_t at = out.find("DrawPageSelector\n"); at != std::string::npos;
       at = out.find("DrawPageSelector\n", at + 1)) {
    ++selectors;
  }
  EXPECT_EQ(selectors, 32u);
  EXPECT_EQ(shell.heights(), (std::vector<int64_t>{97, 77, 97}));  // icons untouched

  ::testing::internal::CaptureStdout();
  shell.home->EasingRight(100);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(shell.home->Coord().first, 0);
}

// ---- Only the icons that can reach the canvas are drawn when no line is shown ----

// Diagnostic lines shown or not while it lives; shown lines are swallowed.
class Diagnostics {
 public:
  explicit Diagnostics(bool shown) {
    vexilo::log::SetDiagnostics(shown);
    ::testing::internal::CaptureStdout();
  }
  ~Diagnostics() {
    ::testing::internal::GetCapturedStdout();
    vexilo::log::SetDiagnostics(true);
  }
};

std::vector<uint8_t> pixelsOf(SDL_Surface* s) {
  const auto* p = static_cast<const uint8_t*>(s->pixels);
  return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * s->h);
}

// Every frame a move shows: the canvas at each flip.
class FrameTape : public vexilo::display::FlipHook {
 public:
  explicit FrameTape(SDL_Surface* canvas) : canvas_(canvas) { vexilo::display::SetFlipHook(this); }
  ~FrameTape() override { vexilo::display::SetFlipHook(nullptr); }
  bool BeforeFlip() override {
    frames.push_back(pixelsOf(canvas_));
    return true;
  }
  void AfterFlip(SDL_Surface*) override {}
  std::vector<std::vector<uint8_t>> frames;

 private:
  SDL_Surface* canvas_;
};

enum class Layout { Shell, Row, Grid };

// A page of n captioned icons that try the edges of what a page can tell about its icons: a
// caption far wider than its slot, a picture wider than its box, captions beside the picture,
// and one caption the page cannot place (it stays wherever it was put: drawn at the origin).
void fillTricky(Page& page, int n) {
  const vexilo::Color colours[] = {kBlue, {200, 30, 30, 255}, {20, 160, 40, 255}};
  for (int i = 0; i < n; ++i) {
    auto icon = NewIconItem();
    const bool wide = i % 17 == 11;
    icon->SetImgSurf(Solid(wide ? 300 : 40, 40, colours[i % 3]));
    std::string caption = "Entry " + std::to_string(i);
    if (i % 13 == 7) caption = std::string(70, 'W');
    icon->AddLabel(caption, widgettest::Font("varela12"));
    if (i % 11 == 5) icon->Align = Number(Alignment::HLeft);
    if (i == n / 2) icon->Align = 99;
    page.AppendIcon(std::move(icon));
  }
}

struct TrickyShell {
  std::unique_ptr<MainScreen> screen = pocketron::test::WithLauncherProblems(NewMainScreen());
  Page* home = nullptr;

  TrickyShell(Layout layout, int n) {
    screen->CanvasHWND = Solid(screen->Width, screen->Height, kWhite);
    screen->SkinManager = NewSkinManager();
    screen->SkinManager->Problems = &pocketron::test::LauncherProblems();
    screen->SkinManager->Init();
    auto page = NewPage();
    home = page.get();
    fillTricky(*page, n);
    screen->AppendPage(std::move(page));
    screen->FartherPages();
    if (layout == Layout::Shell) return;
    home->SetAlign(Number(layout == Layout::Row ? Alignment::SLeft : Alignment::HLeft));
    if (layout == Layout::Row) {
      home->Adjust();
    } else {
      home->AdjustHLeftAlign();
    }
  }
  // The page drawn with its origin at each place from beyond its last icon to beyond the
  // right edge of the canvas.
  std::vector<std::vector<uint8_t>> scan() const {
    std::vector<std::vector<uint8_t>> frames;
    const int64_t end = -static_cast<int64_t>(home->Icons.size()) * 100 - 400;
    for (int64_t x = 400; x > end; x -= 37) {
      home->PosX = x;
      home->Draw();
      frames.push_back(pixelsOf(screen->CanvasHWND.get()));
    }
    return frames;
  }
  // The frames of a walk along the page and part of the way back.
  std::vector<std::vector<uint8_t>> walk() const {
    FrameTape tape(screen->CanvasHWND.get());
    for (int i = 0; i < 14; ++i) screen->CurrentPage->KeyDown(KeyEvent("Right"));
    for (int i = 0; i < 5; ++i) screen->CurrentPage->KeyDown(KeyEvent("Left"));
    return tape.frames;
  }
};

TEST(SeenIconsTest, EveryFrameIsTheOneEveryIconDrawnWouldGive) {
  for (Layout layout : {Layout::Shell, Layout::Row, Layout::Grid}) {
    SCOPED_TRACE(static_cast<int>(layout));
    std::vector<std::vector<uint8_t>> all, seen;
    {
      Diagnostics shown(true);
      TrickyShell shell(layout, 40);
      all = shell.scan();
      if (layout == Layout::Shell) {
        const auto walk = shell.walk();
        all.insert(all.end(), walk.begin(), walk.end());
      }
    }
    {
      Diagnostics shown(false);
      TrickyShell shell(layout, 40);
      seen = shell.scan();
      if (layout == Layout::Shell) {
        const auto walk = shell.walk();
        seen.insert(seen.end(), walk.begin(), walk.end());
      }
    }
    ASSERT_EQ(all.size(), seen.size());
    for (size_t f = 0; f < all.size(); ++f) EXPECT_TRUE(all[f] == seen[f]) << "frame " << f;
  }
}

// Counts its draws.
class CountingIcon : public IconItem {
 public:
  static inline int64_t drawn = 0;
  void Draw() override {
    ++drawn;
    IconItem::Draw();
  }
};

TEST(SeenIconsTest, AFrameVisitsTheIconsItShowsWhateverThePageHolds) {
  for (int n : {5, 10000}) {
    SCOPED_TRACE(n);
    auto screen = NewMainScreen();
    screen->Problems = &pocketron::test::LauncherProblems();
    screen->CanvasHWND = Solid(screen->Width, screen->Height, kWhite);
    auto page = NewPage();
    Page* home = page.get();
    for (int i = 0; i < n; ++i) {
      auto icon = std::make_unique<CountingIcon>();
      icon->SetImgSurf(Solid(40, 40, kBlue));
      home->AppendIcon(std::move(icon));
    }
    screen->AppendPage(std::move(page));
    screen->FartherPages();
    {
      Diagnostics shown(false);
      CountingIcon::drawn = 0;
      home->Draw();
      // A 320-pixel canvas over 100-pixel slots.
      EXPECT_LE(CountingIcon::drawn, 4);
      CountingIcon::drawn = 0;
      home->KeyDown(KeyEvent("Right"));
      home->KeyDown(KeyEvent("Right"));
      EXPECT_LE(CountingIcon::drawn, 4 * 200);
    }
    {
      Diagnostics shown(true);
      CountingIcon::drawn = 0;
      home->Draw();
      EXPECT_EQ(CountingIcon::drawn, n);
    }
  }
}

TEST(SeenIconsTest, ANewLayoutIsFollowed) {
  // The index of an earlier layout would leave the icons added since off the canvas.
  Diagnostics shown(false);
  TrickyShell shell(Layout::Row, 6);
  shell.home->Draw();
  fillTricky(*shell.home, 6);
  shell.home->UpdateIconNumbers();
  shell.home->Adjust();
  const std::vector<std::vector<uint8_t>> seen = shell.scan();
  vexilo::log::SetDiagnostics(true);
  const std::vector<std::vector<uint8_t>> all = shell.scan();
  ASSERT_EQ(all.size(), seen.size());
  for (size_t f = 0; f < all.size(); ++f) EXPECT_TRUE(all[f] == seen[f]) << "frame " << f;
}

}  // namespace
}  // namespace sysres::UI
