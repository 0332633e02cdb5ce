// Captions and the word-wrapped message box, on real surfaces with the skin's fonts.
#include "sysres/UI/label.h"
#include "support/problem_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sysres/UI/main_screen.h"
#include "vexilo/font/font.h"
#include "widget_support.h"

namespace sysres::UI {
namespace {

using widgettest::AllOf;
using widgettest::Differing;
using widgettest::PixelAt;
using widgettest::Solid;

const vexilo::Color kGrey{83, 83, 83, 255};
const vexilo::Color kWhite{255, 255, 255, 255};
const vexilo::Color kBlack{0, 0, 0, 255};
const vexilo::Color kGreen{0, 200, 0, 255};
const vexilo::Color kClear{0, 0, 0, 0};

int64_t widthOf(TTF_Font* f, const std::string& s) {
  return vexilo::font::Size(f, s).first;
}

TEST(LabelTest, NewLabelIsGreyAndEmpty) {
  auto label = NewLabel();
  ASSERT_NE(label->Color, nullptr);
  EXPECT_EQ(*label->Color, kGrey);
  EXPECT_EQ(label->Coord(), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(label->Size(), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(label->GetText(), "");
  EXPECT_EQ(label->FontObj, nullptr);
  EXPECT_EQ(label->CanvasHWND, nullptr);
}

TEST(LabelTest, InitAndSetTextMeasureWithTheFontAndNullColoursChangeNothing) {
  TTF_Font* font = widgettest::Font("varela15");
  auto label = NewLabel();
  const ColorRef before = label->Color;
  label->Init("Games", font, nullptr);
  EXPECT_EQ(label->Color, before);
  EXPECT_EQ(label->Size(), vexilo::font::Size(font, "Games"));
  EXPECT_EQ(label->GetText(), "Games");

  label->SetText("Settings and more");
  EXPECT_EQ(label->Size(), vexilo::font::Size(font, "Settings and more"));

  label->SetColor(nullptr);
  EXPECT_EQ(label->Color, before);
  auto red = std::make_shared<const vexilo::Color>(200, 0, 0, 255);
  label->SetColor(red);
  EXPECT_EQ(label->Color, red);
  label->Init("Games", font, nullptr);
  EXPECT_EQ(label->Color, red);  // Init with no colour keeps the one set before
  auto blue = std::make_shared<const vexilo::Color>(0, 0, 200, 255);
  label->Init("Games", font, blue);
  EXPECT_EQ(label->Color, blue);
}

TEST(LabelTest, DrawBlitsTheTextAtItsCornerUnboldedAndLeavesTheRestAlone) {
  TTF_Font* font = widgettest::Font("varela15");
  auto canvas = Solid(120, 60, kWhite);
  auto label = NewLabel();
  label->Init("Hig", font, nullptr);
  label->SetCanvasHWND(canvas.get());
  label->NewCoord(30, 20);
  vexilo::font::SetBold(font, true);
  label->Draw();
  EXPECT_EQ(TTF_GetFontStyle(font) & TTF_STYLE_BOLD, 0);

  SDL_Rect box{};
  EXPECT_GT(Differing(canvas.get(), kWhite, &box), 0);
  const auto [w, h] = label->Size();
  EXPECT_GE(box.x, 30);
  EXPECT_GE(box.y, 20);
  EXPECT_LE(box.x + box.w, 30 + w);
  EXPECT_LE(box.y + box.h, 20 + h);
}

// Captions at the canvas's edges and beyond them end exactly as a blit of a fresh rendering
// does: partly visible ones are cut, wholly hidden ones change nothing.
TEST(LabelTest, DrawAtAndBeyondTheCanvasEdgesMatchesABlitOfTheRendering) {
  TTF_Font* font = widgettest::Font("varela15");
  const auto [w, h] = vexilo::font::Size(font, "Hig");
  const int64_t cw = 40, ch = 30;
  const std::pair<int64_t, int64_t> corners[] = {
      {-w, 5},     {-w + 1, 5}, {cw, 5},  {cw - 1, 5}, {5, -h},        {5, -h + 1},     {5, ch},
      {5, ch - 1}, {-w, -h},    {cw, ch}, {-5000, 7},  {1LL << 33, 0}, {-w + 3, -h + 2}};
  for (const auto& [x, y] : corners) {
    auto expected = Solid(cw, ch, kWhite);
    auto text = vexilo::font::Render(font, "Hig", true, kGrey, nullptr);
    SDL_Rect pos{static_cast<int>(x), static_cast<int>(y), 0, 0};
    SDL_BlitSurface(text.get(), nullptr, expected.get(), &pos);
    auto label = NewLabel();
    label->Init("Hig", font, nullptr);
    label->NewCoord(x, y);
    // The second draw, on a fresh canvas, takes the kept size and rendering.
    for (int round = 0; round < 2; ++round) {
      auto canvas = Solid(cw, ch, kWhite);
      label->SetCanvasHWND(canvas.get());
      label->Draw();
      EXPECT_EQ(0, std::memcmp(canvas->pixels, expected->pixels, canvas->pitch * ch))
          << x << "," << y << " round " << round;
    }
  }
}

TEST(LabelTest, DrawWithoutFontDrawsNothing) {
  auto canvas = Solid(20, 20, kWhite);
  auto label = NewLabel();
  label->SetCanvasHWND(canvas.get());
  label->Draw();
  EXPECT_EQ(Differing(canvas.get(), kWhite), 0);
}

// A main screen of the shell's canvas size with a green canvas, and its message box.
struct BoxFixture {
  std::unique_ptr<MainScreen> screen = pocketron::test::WithLauncherProblems(NewMainScreen());
  std::unique_ptr<MessageBox> box = NewMessageBox();
  TTF_Font* font = widgettest::Font("veramono20");

  BoxFixture() {
    screen->CanvasHWND = Solid(screen->Width, screen->Height, kGreen);
    box->Parent = screen.get();
    box->Init(" ", font, std::make_shared<const vexilo::Color>(83, 83, 83, 255));
  }
  int64_t space() const { return widthOf(font, " "); }
  int64_t lineHeight() const { return vexilo::font::Size(font, "A").second; }
};

TEST(MessageBoxTest, InitMakesItsOwnCanvasAndTakesTheParentsAsTarget) {
  BoxFixture f;
  ASSERT_NE(f.box->CanvasHWND, nullptr);
  EXPECT_NE(f.box->CanvasHWND, f.screen->CanvasHWND.get());
  EXPECT_EQ(f.box->CanvasHWND->w, 320);
  EXPECT_EQ(f.box->CanvasHWND->h, 195);
  EXPECT_EQ(f.box->HWND, f.screen->CanvasHWND.get());
  EXPECT_EQ(f.box->Size(), (std::pair<int64_t, int64_t>{0, 0}));
  f.box->SetText("Launching....");  // stores only; Size is the last Draw's block
  EXPECT_EQ(f.box->Size(), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_EQ(f.box->GetText(), "Launching....");
  EXPECT_EQ(*f.box->Color, kGrey);
}

struct LayoutCase {
  const char* name;
  std::string text;
  // Expected block width and height from the widths of the words, a space and a line.
  std::function<int64_t(const BoxFixture&)> width;
  std::function<int64_t(const BoxFixture&)> height;
};

// A failing case is named, not dumped as bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

std::string repeat(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

class MessageBoxLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayoutTest, BlockSizeFollowsTheWordLayout) {
  BoxFixture f;
  f.box->SetText(GetParam().text);
  f.box->Draw();
  EXPECT_EQ(f.box->Size().first, GetParam().width(f));
  EXPECT_EQ(f.box->Size().second, GetParam().height(f));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MessageBoxLayoutTest,
    ::testing::Values(
        // One word: its own width, no trailing space.
        LayoutCase{"OneWord", "Launching....",
                   [](const BoxFixture& f) { return widthOf(f.font, "Launching...."); },
                   [](const BoxFixture& f) { return f.lineHeight(); }},
        // Two short words on one line: both widths and two spaces.
        LayoutCase{"TwoShortWords", "ab cde",
                   [](const BoxFixture& f) {
                     return widthOf(f.font, "ab") + widthOf(f.font, "cde") + 2 * f.space();
                   },
                   [](const BoxFixture& f) { return f.lineHeight(); }},
        // A first word as wide as the line limit minus a space opens the second line.
        LayoutCase{"FirstWordTooWide", repeat('W', 23) + " x",
                   [](const BoxFixture& f) {
                     return std::max(widthOf(f.font, repeat('W', 23)) + f.space(),
                                     widthOf(f.font, "x") + f.space());
                   },
                   [](const BoxFixture& f) { return 3 * f.lineHeight(); }},
        // Words of 15 letters, one per line: the seventh line reaches 195 - 40; the long
        // eighth and ninth words are dropped and do not widen the box.
        LayoutCase{"HeightLimit",
                   repeat('a', 15) + " " + repeat('b', 15) + " " + repeat('c', 15) + " " +
                       repeat('d', 15) + " " + repeat('e', 15) + " " + repeat('f', 15) + " " +
                       repeat('g', 15) + " " + repeat('h', 22) + " " + repeat('i', 22),
                   [](const BoxFixture& f) { return widthOf(f.font, repeat('a', 15)) + f.space(); },
                   [](const BoxFixture& f) { return 7 * f.lineHeight(); }},
        // An empty text is one empty word: the font's 1-pixel-wide empty rendering.
        LayoutCase{"EmptyText", "", [](const BoxFixture&) { return int64_t{1}; },
                   [](const BoxFixture& f) { return int64_t{TTF_FontHeight(f.font)}; }}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(MessageBoxTest, FontMetricsTheLayoutCasesRelyOn) {
  // The cases above assume a monospaced 12-pixel advance and a 24-pixel line.
  BoxFixture f;
  EXPECT_EQ(f.space(), 12);
  EXPECT_GE(widthOf(f.font, repeat('W', 23)) + f.space(), 280);
  // A 15-letter word fits a line alone, two of them do not.
  EXPECT_LT(widthOf(f.font, repeat('a', 15)) + f.space(), 280);
  EXPECT_GE(widthOf(f.font, repeat('a', 15)) * 2 + f.space(), 280);
  EXPECT_EQ(f.lineHeight(), 24);
}

TEST(MessageBoxTest, FirstWordTooWideLandsOnTheSecondLineAtTheLeft) {
  BoxFixture f;
  f.box->SetText(repeat('W', 23));
  f.box->Draw();
  const int64_t h = f.lineHeight();
  EXPECT_EQ(f.box->Size().second, 2 * h);
  SDL_Rect box{};
  SDL_Surface* own = f.box->CanvasHWND;
  ASSERT_GT(Differing(own, kWhite, &box), 0);
  EXPECT_GE(box.y, h);  // nothing on the first line
  EXPECT_LT(box.x, 3);  // starts at x = 0 (a W's ink starts at its left edge)
}

TEST(MessageBoxTest, DrawShowsTheBlockInAWhiteBoxWithABlackFrameCentredOnTheCanvas) {
  BoxFixture f;
  f.box->SetText("Launching....");
  f.box->Draw();
  const auto [w, h] = f.box->Size();
  SDL_Surface* canvas = f.screen->CanvasHWND.get();
  const int fx = static_cast<int>((320 - w) / 2 - 5), fy = static_cast<int>((195 - h) / 2 - 5);
  const int fw = static_cast<int>(w + 10), fh = static_cast<int>(h + 10);

  // The frame's four sides are black and one pixel thick.
  EXPECT_TRUE(AllOf(canvas, {fx, fy, fw, 1}, kBlack));
  EXPECT_TRUE(AllOf(canvas, {fx, fy + fh - 1, fw, 1}, kBlack));
  EXPECT_TRUE(AllOf(canvas, {fx, fy, 1, fh}, kBlack));
  EXPECT_TRUE(AllOf(canvas, {fx + fw - 1, fy, 1, fh}, kBlack));
  // Inside it a white margin of at least four pixels, then the text block.
  EXPECT_TRUE(AllOf(canvas, {fx + 1, fy + 1, fw - 2, 4}, kWhite));
  EXPECT_TRUE(AllOf(canvas, {fx + 1, fy + 1, 4, fh - 2}, kWhite));
  // Outside the frame the canvas is untouched.
  SDL_Rect changed{};
  Differing(canvas, kGreen, &changed);
  EXPECT_EQ(changed.x, fx);
  EXPECT_EQ(changed.y, fy);
  EXPECT_EQ(changed.w, fw);
  EXPECT_EQ(changed.h, fh);
  // The block is the own canvas's top-left region, blended onto the white fill (the text's
  // edge pixels are not quite opaque there, so a channel may move by one or two).
  const int bx = static_cast<int>(160 - w / 2), by = static_cast<int>(97 - h / 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_TRUE(
          widgettest::Near(PixelAt(canvas, bx + x, by + y), PixelAt(f.box->CanvasHWND, x, y), 2))
          << x << "," << y;
    }
  }
  EXPECT_GT(Differing(f.box->CanvasHWND, kWhite), 0);
}

TEST(MessageBoxTest, WithoutTargetTheBoxIsLaidOutButNothingElseIsTouched) {
  BoxFixture f;
  f.box->HWND = nullptr;
  f.box->SetText("ab cde");
  f.box->Draw();
  EXPECT_EQ(f.box->Size().first, widthOf(f.font, "ab") + widthOf(f.font, "cde") + 2 * f.space());
  EXPECT_EQ(Differing(f.screen->CanvasHWND.get(), kGreen), 0);
}

TEST(MessageBoxTest, EveryDrawStartsOverFromTheCurrentText) {
  BoxFixture f;
  f.box->SetText(repeat('a', 15) + " " + repeat('b', 15) + " " + repeat('c', 15));
  f.box->Draw();
  EXPECT_EQ(f.box->Size().second, 3 * f.lineHeight());
  f.box->SetText("ok");
  f.box->Draw();
  EXPECT_EQ(f.box->Size(), (std::pair<int64_t, int64_t>{widthOf(f.font, "ok"), f.lineHeight()}));
  // The earlier, longer text no longer shows on the own canvas.
  SDL_Rect box{};
  Differing(f.box->CanvasHWND, kWhite, &box);
  EXPECT_LE(box.y + box.h, f.lineHeight());
}

}  // namespace
}  // namespace sysres::UI
