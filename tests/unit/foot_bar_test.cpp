// The foot bar on real surfaces with a skin of solid-colour strips and the real caption font.
#include "sysres/UI/foot_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bars_support.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"

namespace {

using namespace barstest;
using sysres::UI::Lookup;
using Texts = std::array<std::string, 5>;

// Looks the font up on every call, so it must be called only after start-up has filled the table.
TTF_Font* captionFont() {
  return Lookup(sysres::UI::Fonts, "veramono10");
}
// Gives the measured width, which the layout sums use. For an empty text this is 0, where the
// rendered width below is 1.
int64_t captionWidth(const std::string& text) {
  return vexilo::font::Size(captionFont(), text).first;
}
// The temporary surface lives until the end of the full expression, so its width is read before it
// is freed.
int64_t renderedWidth(const std::string& text) {
  return vexilo::font::Render(captionFont(), text, true, vexilo::Color{83, 83, 83, 255}, nullptr)
      ->w;
}

// What the bar must show, composed by hand: 320 x 20 pixels of the skin's white, frames 2 and 3
// of the corner strip at (0, 10) and (310, 10), the separator line along row 0, and the hints.
class ExpectedBar : public BarPicture {
 public:
  ExpectedBar(const TempDir& skin, const vexilo::Color& white)
      : BarPicture(20, white),
        keys_(IMG_Load((skin.path() / "footbar_icons" / "footbar.png").c_str())),
        corners_(IMG_Load((skin.path() / "icons" / "roundcorners.png").c_str())) {
    // Frames 2 and 3 of the corner strip are the two bottom corners. They are 10 pixels square, so
    // they start at y 10 of the 20-pixel bar, at x 0 and at x 310 of its 320 pixels.
    frame(corners_.get(), 10, 2, 0, 10);
    frame(corners_.get(), 10, 3, 310, 10);
  }
  // A hint whose picture's left edge is at x; its caption starts 4 pixels after the picture.
  void hint(int keyFrame, int64_t x, const std::string& caption) {
    vexilo::SurfacePtr text =
        vexilo::font::Render(captionFont(), caption, true, vexilo::Color{83, 83, 83, 255}, nullptr);
    // The caption is centred on y 11, the middle of an 18-pixel picture whose top is at 2. The
    // halving rounds down, so caption heights of 12 and 13 both give y 5.
    SDL_Rect pos{static_cast<int>(x + 21),
                 static_cast<int>(11 - vexilo::font::Size(captionFont(), caption).second / 2), 0,
                 0};
    vexilo::surface::Blit(picture_.get(), text.get(), &pos, nullptr);
    frame(keys_.get(), 18, keyFrame, static_cast<int>(x), 2);
  }
  void line(const vexilo::Color& c) { row(0, c); }

 private:
  vexilo::SurfacePtr keys_;
  vexilo::SurfacePtr corners_;
};

class FootBarTest : public BarFixture<sysres::UI::FootBar> {
 protected:
  FootBarTest() : BarFixture(sysres::UI::NewFootBar, "footbar_icons") {}

  // The bar's canvas and its copy at the bottom of the back buffer both show the picture, and
  // nothing else of the back buffer is touched.
  void expectShows(ExpectedBar& expected, const std::string& name) {
    // The line is laid over row 0 last, so each hint must be added to the expected picture before
    // this call.
    expected.line(color("Line"));
    EXPECT_TRUE(SamePicture(bar_->CanvasHWND.get(), expected.get(), name));
    EXPECT_TRUE(SamePicture(Rows(back_.get(), 220, 20).get(),
                            CopiedOntoTransparent(expected.get()).get(), name + "_back"));
    EXPECT_TRUE(AreaIs(back_.get(), {0, 0, 320, 220}, vexilo::Color{0, 0, 0, 0}));
  }
};

TEST_F(FootBarTest, InitMakesFiveHintsSharingOneStrip) {
  bar_->Init(screen_.get());
  const char* keys[] = {"nav", "x", "y", "a", "b"};
  for (int64_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(keys[i]);
    // Icons holds pointers to the base item type, so the cast is needed to reach the members of
    // the foot bar's own item.
    auto* item = dynamic_cast<sysres::UI::FootBarIconItem*>(Lookup(bar_->Icons, keys[i]));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->MyType, 4);  // "NAV"
    EXPECT_EQ(item->Align, 0);   // "HLeft"
    EXPECT_EQ(item->Parent, bar_.get());
    // The foot bar item declares a Parent of its own that hides the one in IconItem. The qualified
    // name reads the hidden one, which stays null; code that goes through the base type does not
    // see the bar there.
    EXPECT_EQ(item->sysres::UI::IconItem::Parent, nullptr);
    // The index selects the item's 18-pixel frame in the shared strip: nav is 0, x 1, y 2, a 3 and
    // b 4. Five frames make the 90 pixels of height checked below.
    EXPECT_EQ(item->GetIconIndex(), i);
    // Coordinates are centres, not corners. Right after Init the boxes stand side by side with
    // centres at x 9, 27, 45, 63 and 81; the final places are worked out when the bar is drawn.
    EXPECT_EQ(item->Coord(), (std::pair<int64_t, int64_t>{9 + 18 * i, 11}));
    EXPECT_EQ(item->Size(), (std::pair<int64_t, int64_t>{18, 18}));
    // Each caption holds this text until SetLabelTexts gives the real ones.
    EXPECT_EQ(item->GetLabelText(), "game");
    // One strip for all, loaded whole: 90 pixels high is not shrunk to a menu icon's 80.
    EXPECT_EQ(item->GetImgSurf(), bar_->KeyStrip.get());
    EXPECT_EQ(item->GetImgSurf()->h, 90);
    auto* label = dynamic_cast<sysres::UI::Label*>(item->Label.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->CanvasHWND, bar_->CanvasHWND.get());
    EXPECT_EQ(*label->Color, (vexilo::Color{83, 83, 83, 255}));
    EXPECT_EQ(label->FontObj, captionFont());
  }
  auto* corners = Lookup(bar_->Icons, "round_corners");
  ASSERT_NE(corners, nullptr);
  EXPECT_EQ(corners->GetMyType(), 5);  // "STAT"
  EXPECT_EQ(corners->GetImgSurf(), sysres::UI::MyIconPool->GetImgSurf("roundcorners"));
  // The five hints and the round corners make six entries in the one map.
  EXPECT_EQ(bar_->Icons.size(), 6u);
  EXPECT_EQ(bar_->CanvasHWND->w, 320);
  EXPECT_EQ(bar_->CanvasHWND->h, 20);
}

// A hint on the right: its strip frame (1 X, 2 Y, 3 A, 4 B) and its picture's left edge.
struct Hint {
  int frame;
  int64_t left;
};

struct LayoutCase {
  const char* name;
  Texts texts;
  const char* state;        // nullptr: the state the bar is made with
  std::vector<Hint> right;  // the hints drawn right of the navigation hint
};

// A failing case is named, not dumped as bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class FootBarLayout : public FootBarTest, public ::testing::WithParamInterface<LayoutCase> {};

// The bar walks B, A, Y, X leftwards from its right edge. A hint with a caption takes the
// caption's width + 18 pixels, and every drawn hint but B a 5-pixel gap right of it, even when
// nothing drawn stands there; a hint's picture stands 9 pixels left of the point it is given,
// its caption 21 pixels right of the picture's left edge. So B with caption width w has its
// picture at 293 - w and its caption ending at 314. The rows' left edges are worked out with
// the caption font's 6-pixel characters.
TEST_P(FootBarLayout, HintsStandWhereTheWalkPutsThem) {
  const LayoutCase& c = GetParam();
  ASSERT_EQ(captionWidth("0123456789"), 60);
  bar_->Init(screen_.get());
  bar_->SetLabelTexts(c.texts);
  if (c.state != nullptr) bar_->State = c.state;
  ::testing::internal::CaptureStdout();
  bar_->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  ExpectedBar expected(skin_, color("White"));
  expected.hint(0, 3, c.texts[0]);  // picture x 3-20, y 2-19, caption from x 24
  for (const Hint& h : c.right) expected.hint(h.frame, h.left, c.texts[h.frame]);
  expectShows(expected, std::string("layout_") + c.name);
}

const Texts kAllFour{"Nav.", "Menu", "Info", "Back", "Enter"};

INSTANTIATE_TEST_SUITE_P(
    Texts, FootBarLayout,
    ::testing::Values(
        LayoutCase{"SubMenu", {"Nav.", "", "", "Back", "Enter"}, "normal", {{4, 263}, {3, 216}}},
        // A keeps the gap although nothing stands right of it: its caption ends at 309.
        LayoutCase{"EmptyB", {"Nav.", "", "", "Back", ""}, "normal", {{3, 264}}},
        LayoutCase{"AllFour", kAllFour, "normal", {{4, 263}, {3, 216}, {2, 169}, {1, 122}}},
        // A new bar shows every hint.
        LayoutCase{"AsMade", kAllFour, nullptr, {{4, 263}, {3, 216}, {2, 169}, {1, 122}}},
        // One gap of its own, none for the skipped slots right of it.
        LayoutCase{"OnlyX", {"Nav.", "Remove", "", "", ""}, "normal", {{1, 252}}},
        LayoutCase{"YAndB", {"Nav.", "", "Sort", "", "Go"}, "normal", {{4, 281}, {2, 234}}},
        LayoutCase{"AllRightEmpty", {"Nav.", "", "", "", ""}, "normal", {}},
        LayoutCase{"Tips", kAllFour, "tips", {}}, LayoutCase{"OtherState", kAllFour, "Normal", {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(FootBarTest, ShortTipReplacesTheHintsUntilReset) {
  bar_->Init(screen_.get());
  bar_->SetLabelTexts({"Nav.", "", "", "Back", "Enter"});
  ::testing::internal::CaptureStdout();
  // The text is narrower than the 302-pixel limit, so it stays whole, accents included. The call
  // also switches the state to "tips", which takes the right-hand hints away.
  bar_->UpdateNavText("Grüße, Ünïcode");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finalpiece Grüße, Ünïcode\n");
  EXPECT_EQ(bar_->State, "tips");
  EXPECT_EQ(bar_->Icons.at("nav")->GetLabelText(), "Grüße, Ünïcode");
  {
    ExpectedBar expected(skin_, color("White"));
    expected.hint(0, 3, "Grüße, Ünïcode");
    expectShows(expected, "tip_short");
  }

  bar_->ResetNavText();
  EXPECT_EQ(bar_->State, "normal");
  // The caption given through SetLabelTexts comes back, so a tip must not overwrite the stored
  // text.
  EXPECT_EQ(bar_->Icons.at("nav")->GetLabelText(), "Nav.");
  ExpectedBar expected(skin_, color("White"));
  expected.hint(0, 3, "Nav.");
  expected.hint(4, 293 - captionWidth("Enter"), "Enter");
  expected.hint(3, 293 - captionWidth("Enter") - 23 - captionWidth("Back"), "Back");
  expectShows(expected, "tip_reset");
}

// Byte offsets at which a character of the UTF-8 text ends.
std::vector<size_t> characterEnds(const std::string& text) {
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i) {
    // A UTF-8 continuation byte has the top bits 10, so a character ends at i when the byte there
    // is not one, or when the text ends. For "éa", i = 1 stands before a continuation byte and is
    // skipped, which leaves the ends 2 and 3. An empty text has no ends.
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ends.push_back(i);
    }
  }
  return ends;
}

TEST_F(FootBarTest, LongTipIsCutAtTheFirstBeginningReaching302Pixels) {
  bar_->Init(screen_.get());
  const std::string ascii =
      "Press A to start the game, B to go back, X to remove it and Y to see more about it.";
  const std::string multi = "Grüße — こんにちは — 😀 — ÄÖÜ äöü ß € — Ελληνικά — Русский текст — 终";
  const std::string twoByte = "éééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééééé";
  for (const std::string& text : {ascii, multi, twoByte}) {
    SCOPED_TRACE(text);
    // A narrower text would not be cut, and the checks on the shortened result would prove
    // nothing.
    ASSERT_GE(renderedWidth(text), 302);
    ::testing::internal::CaptureStdout();
    bar_->UpdateNavText(text);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string result = bar_->Icons.at("nav")->GetLabelText();
    EXPECT_EQ(out, "finalpiece " + result + "\n");
    // A beginning of the text, ending between two characters, ...
    ASSERT_EQ(text.compare(0, result.size(), result), 0);
    std::vector<size_t> ends = characterEnds(text);
    auto at = std::find(ends.begin(), ends.end(), result.size());
    ASSERT_NE(at, ends.end()) << "cut inside a character";
    // ... at least 302 pixels wide, one character shorter it would not be.
    EXPECT_GE(renderedWidth(result), 302);
    // At least one character must come before the last one kept, or reading the previous end below
    // would step in front of the vector.
    ASSERT_NE(at, ends.begin());
    EXPECT_LT(renderedWidth(text.substr(0, *(at - 1))), 302);
  }
  // VeraMono 10 has 6-pixel characters: 51 of them are the first to reach 302.
  ASSERT_EQ(captionWidth("0123456789"), 60);
  ::testing::internal::CaptureStdout();
  bar_->UpdateNavText(ascii);
  ::testing::internal::GetCapturedStdout();
  // Fifty characters are 300 pixels wide, too few; the fifty-first brings the width to 306.
  EXPECT_EQ(bar_->Icons.at("nav")->GetLabelText(), ascii.substr(0, 51));
}

TEST_F(FootBarTest, TipExactly302PixelsWideIsLongEnough) {
  // A proportional caption font, so that some beginning is exactly 302 pixels wide.
  TTF_Font* font = Lookup(sysres::UI::Fonts, "varela12");
  // The font must be set before Init, because that is when the bar hands it to the labels.
  bar_->LabelFont = font;
  bar_->Init(screen_.get());
  auto width = [&](const std::string& t) {
    return vexilo::font::Render(font, t, true, vexilo::Color{83, 83, 83, 255}, nullptr)->w;
  };
  // Searches for a text of exactly 302 pixels. A letter is repeated while it still fits, then a
  // narrow mark is added until the width reaches 302 or passes it, and the next pair is tried when
  // the sum overshoots.
  std::string exact;
  for (char a : std::string("abcdefghijklmnopqrstuvwxyz")) {
    for (char b : std::string(".,:;il!|'")) {
      std::string t;
      while (width(t + a) <= 302) t += a;
      while (!t.empty() && width(t) < 302) t += b;
      // The text without its last character must be narrower than 302; otherwise the bar would
      // already stop at that shorter beginning.
      if (width(t) == 302 && width(t.substr(0, t.size() - 1)) < 302) exact = t;
      if (!exact.empty()) break;
    }
    if (!exact.empty()) break;
  }
  ASSERT_FALSE(exact.empty()) << "no text of letters and a narrow mark is 302 pixels wide";
  ::testing::internal::CaptureStdout();
  bar_->UpdateNavText(exact + "and more text after it");
  // The cut must fall right after the exact text. A test for more than 302 instead of at least 302
  // would let one more character through.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finalpiece " + exact + "\n");
}

TEST_F(FootBarTest, EmptyTipGivesAnEmptyCaption) {
  bar_->Init(screen_.get());
  ::testing::internal::CaptureStdout();
  bar_->UpdateNavText("");
  // The space after the prefix is printed even when no text follows it.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finalpiece \n");
  EXPECT_EQ(bar_->Icons.at("nav")->GetLabelText(), "");
}

TEST_F(FootBarTest, WithoutItsPictureFolderTheBarDrawsBackgroundCornersAndLine) {
  // Changed before Init, which loads the key pictures from this path. The folder does not exist,
  // so no hint items are made.
  bar_->icon_base_path = (skin_.path() / "missing").string() + "/";
  bar_->Init(screen_.get());
  EXPECT_EQ(bar_->Icons.size(), 1u);  // only "round_corners"
  EXPECT_EQ(bar_->KeyStrip, nullptr);
  ::testing::internal::CaptureStdout();
  bar_->SetLabelTexts({"Nav.", "", "", "Back", "Enter"});
  bar_->Draw();
  bar_->UpdateNavText("A tip");
  bar_->ResetNavText();
  // With no hint in the map, setting captions, drawing and resetting must all pass without output.
  // The line from UpdateNavText is still printed.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "finalpiece A tip\n");
  ExpectedBar expected(skin_, color("White"));
  expectShows(expected, "no_folder");
}

TEST_F(FootBarTest, HintWithoutPictureSaysSoAndDrawsItsCaption) {
  bar_->Init(screen_.get());
  bar_->SetLabelTexts({"Nav.", "", "", "", ""});
  // The cast picks the raw-pointer version of SetImgSurf; a bare nullptr could also be turned into
  // a SurfacePtr. Only nav loses its picture, while the strip itself stays with the bar.
  bar_->Icons.at("nav")->SetImgSurf(static_cast<SDL_Surface*>(nullptr));
  ::testing::internal::CaptureStdout();
  bar_->Draw();
  // The message appears once, because the other four captions are empty and their hints are not
  // drawn.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "self.ImgSurf is nil \n");
  ExpectedBar expected(skin_, color("White"));
  vexilo::SurfacePtr text =
      vexilo::font::Render(captionFont(), "Nav.", true, vexilo::Color{83, 83, 83, 255}, nullptr);
  // The caption keeps the place it has beside a picture, x 3 + 21 = 24. It is blitted directly
  // because hint() would add the picture as well.
  SDL_Rect pos{24, static_cast<int>(11 - vexilo::font::Size(captionFont(), "Nav.").second / 2), 0,
               0};
  vexilo::surface::Blit(expected.get(), text.get(), &pos, nullptr);
  expectShows(expected, "no_picture");
}

TEST_F(FootBarTest, CentredCaptionGoesTwelvePixelsBelowTheBox) {
  bar_->Init(screen_.get());
  auto item = sysres::UI::NewFootBarIconItem();
  // The item is not put into the bar's map; the parent alone gives it somewhere to draw. Its
  // alignment stays at the default, which centres the caption under the box.
  item->Parent = bar_.get();
  item->AddLabel("Tip", captionFont());
  item->Adjust(100, 5, 18, 18, 0);
  const auto [lw, lh] = item->Label->Size();
  // The total width is the caption's width plus the 18 pixels of the box, even though the caption
  // does not stand beside it in this alignment.
  EXPECT_EQ(item->TotalWidth(), lw + 18);
  ::testing::internal::CaptureStdout();
  item->Draw();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "self.ImgSurf is nil \n");
  // The box is centred on y 5 and half its height is 9, so its lower edge is at 14 and the caption
  // goes to 26. That lies below the 20-pixel canvas, so coordinates are compared and not pixels.
  EXPECT_EQ(item->Label->Coord(), (std::pair<int64_t, int64_t>{100 - lw / 2, 5 + 9 + 12}));
  (void)lh;
}

}  // namespace
