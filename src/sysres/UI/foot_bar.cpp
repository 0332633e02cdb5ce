/*
 * Draws the key hints on a canvas of its own and copies that to the bottom of the display surface.
 * Init comes first: it creates the canvas, borrows the main screen's surface, colours and problem
 * sink, and builds the hints from one shared picture. Draw repaints the whole canvas each time and
 * places the key hints by their current caption widths. State decides whether they appear beside
 * the navigation hint; ResetNavText and UpdateNavText switch it and redraw at once, while
 * SetLabelTexts leaves the drawing to a later Draw.
 */
#include "sysres/UI/foot_bar.h"

#include "sysres/UI/bar_parts.h"
#include "sysres/UI/constants.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/platform/files.h"
#include "vexilo/draw/line.h"
#include "vexilo/font/font.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"
#include "vexilo/utf8/utf8.h"

namespace sysres::UI {

namespace {

// The slots in strip-frame order; frame i belongs to kSlots[i].
constexpr std::array<const char*, 5> kSlots{"nav", "x", "y", "a", "b"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// FootBarIconItem

void FootBarIconItem::Adjust(int64_t x, int64_t y, int64_t width, int64_t height,
                             int64_t animationTime) {
  MultiIconItem::adjustInBar(Parent, x, y, width, height, animationTime);
}

// FootBar::Draw reserves this much for a key hint: a caption 30 wide beside a frame of 18 takes
// 48.
int64_t FootBarIconItem::TotalWidth() const {
  return (Label != nullptr ? Label->Size().first : 0) + Width;
}

void FootBarIconItem::Draw() {
  if (Label != nullptr) {
    // The caption is placed from PosX, PosY as the frame's centre. At (12, 11), with a frame 18
    // wide and a caption 12 high, HLeft puts it at (24, 5), just right of the frame.
    const auto [lw, lh] = Label->Size();
    if (Align == Number(Alignment::VCenter)) {
      Label->NewCoord(PosX - lw / 2, PosY + Height / 2 + 12);
    } else if (Align == Number(Alignment::HLeft)) {
      Label->NewCoord(PosX + Width / 2 + 3, PosY - lh / 2);
    }
    Label->Draw();
  }
  if (ImgSurf == nullptr) {
    vexilo::log::Println("self.ImgSurf is nil ");
    return;
  }
  // The foot bar's items sit in the canvas's own coordinates; one no bar holds is not drawn.
  if (Parent == nullptr) return;
  MultiIconItem::blitFrame(Parent->CanvasHWND.get(), 0, 0);
}

std::unique_ptr<FootBarIconItem> NewFootBarIconItem() {
  return newBarIconItem<FootBarIconItem>();
}

// ---------------------------------------------------------------------------------------------
// FootBar

std::unique_ptr<FootBar> NewFootBar() {
  auto bar = std::make_unique<FootBar>();
  bar->Width = sysres::UI::Width;
  bar->Height = 20;
  bar->BarHeight = FootBar_BarHeight;
  bar->BorderWidth = 1;
  bar->IconWidth = 18;
  bar->IconHeight = 18;
  bar->LabelFont = Lookup(Fonts, "veramono10");
  bar->State = "normal";
  bar->icon_base_path = SkinMap(kFootBarFolder);
  return bar;
}

void FootBar::Init(MainScreen* mainScreen) {
  CanvasHWND = vexilo::surface::Surface(Width, Height);
  HWND = mainScreen->HWND;
  SkinManager = mainScreen->SkinManager.get();
  Problems = mainScreen->Problems;
  // Canvas and Problems must be set by now: the captions are pointed at the canvas, and a picture
  // that fails to load is reported to Problems.
  ReadFootBarIcons(icon_base_path);

  addRoundCorners(this, NewFootBarIconItem());
}

void FootBar::ReadFootBarIcons(const std::string& folder) {
  if (!platform::FileExists(folder)) return;
  KeyStrip =
      LoadSystemPicture(kFootBarPicture, icon_base_path + kFootBarPicture.File, Given(Problems));
  for (size_t i = 0; i < kSlots.size(); ++i) {
    auto item = NewFootBarIconItem();
    item->MyType = Number(IconType::NAV);
    item->Parent = this;
    item->SetImgSurf(KeyStrip.get());
    item->Align = Number(Alignment::HLeft);
    item->IconWidth = IconWidth;
    item->IconHeight = IconHeight;
    item->AddLabel("game", LabelFont);
    const auto slot = static_cast<int64_t>(i);
    // Follows the setting of Parent and the caption, since it passes Parent on and ties the
    // caption to the bar's canvas. The x values 9, 27, 45, 63 and 81 are provisional; Draw moves a
    // hint before showing it.
    item->Adjust(IconWidth / 2 + slot * IconWidth, IconHeight / 2 + 2, IconWidth, IconHeight, 0);
    item->SetIconIndex(slot);
    // The plain pointer is taken before the move empties item, and stays good when ownIcons grows
    // because the item itself does not move.
    Icons[kSlots[i]] = item.get();
    ownIcons.push_back(std::move(item));
  }
}

void FootBar::SetLabelTexts(const std::array<std::string, 5>& texts) {
  for (size_t i = 0; i < kSlots.size(); ++i) {
    // An empty text hides the x, y, a or b hint in Draw, but the navigation hint is drawn even
    // then.
    if (IconItemInterface* item = Lookup(Icons, kSlots[i])) item->SetLabelText(texts[i]);
  }
}

void FootBar::ClearCanvas() {
  // The fill wipes the previous drawing, so the corners have to follow it.
  vexilo::surface::Fill(CanvasHWND.get(), *SkinManager->GiveColor("White"));
  drawRoundCorners(*this, Height - 5, 2);
}

void FootBar::Draw() {
  if (CanvasHWND == nullptr) return;  // not initialised
  ClearCanvas();
  const int64_t y = IconHeight / 2 + 2;
  // Without the picture folder there are no hints: the bar shows its background, corners and
  // line only.
  if (IconItemInterface* nav = Lookup(Icons, "nav")) {
    nav->NewCoord(IconWidth / 2 + 3, y);
    nav->Draw();
  }
  if (State == "normal") {
    int64_t used = 0;
    static constexpr std::array<const char*, 4> rightToLeft{"b", "a", "y", "x"};
    for (size_t i = 0; i < rightToLeft.size(); ++i) {
      IconItemInterface* item = Lookup(Icons, rightToLeft[i]);
      if (item == nullptr || item->GetLabelText().empty()) continue;
      // The gap counts the slot's place in the walk, not the slots drawn: an A hint keeps its
      // gap even when B is empty.
      if (i > 0) used += 5;
      // used runs from the right edge to the hint's position and includes its own width, so it
      // grows before the hint is placed. In a bar 320 wide with captions of 30, B stands at 320 -
      // 48 = 272, then A at 320 - (48 + 5 + 48) = 219.
      used += item->TotalWidth();
      item->NewCoord(Width - used, y);
      item->Draw();
    }
  }
  // Drawn after the hints and corners, so that they cannot cover it.
  vexilo::draw::Line(CanvasHWND.get(), *SkinManager->GiveColor("Line"), 0, 0, sysres::UI::Width, 0,
                     BorderWidth);
  if (HWND != nullptr) {
    // The qualified Height is the screen's and the plain one the bar's own, which puts the bar's
    // lower edge on the screen's.
    SDL_Rect pos{static_cast<int>(PosX), static_cast<int>(sysres::UI::Height - Height), 0, 0};
    vexilo::surface::Blit(HWND, CanvasHWND.get(), &pos, nullptr);
  }
}

void FootBar::ResetNavText() {
  if (IconItemInterface* nav = Lookup(Icons, "nav")) nav->SetLabelText("Nav.");
  State = "normal";
  Draw();
}

void FootBar::UpdateNavText(const std::string& text) {
  // Stays in force for later draws too, until ResetNavText brings the key hints back.
  State = "tips";
  const int64_t limit = Width - IconWidth;
  auto color = SkinManager->GiveColor("Text");
  std::string result = text;
  // Renders ever longer beginnings to learn their real width and keeps the first that reaches the
  // limit. With a limit of 302, beginnings 296 and then 304 wide stop at the second, so the result
  // may pass the limit by part of a character. A text that never reaches it stays whole, and an
  // empty one skips the loop.
  for (size_t end = 0; end < text.size();) {
    // A byte that begins no UTF-8 character is cut off alone, so a cut never splits one.
    end += vexilo::utf8::At(text, end).Length;
    std::string beginning = text.substr(0, end);
    vexilo::SurfacePtr rendered = vexilo::font::Render(LabelFont, beginning, true, *color, nullptr);
    if (vexilo::surface::GetWidth(rendered.get()) >= limit) {
      result = std::move(beginning);
      break;
    }
  }
  if (vexilo::log::DiagnosticsShown()) {
    vexilo::log::Print(vexilo::log::Sprintf("finalpiece %s\n", result.c_str()));
  }
  if (IconItemInterface* nav = Lookup(Icons, "nav")) nav->SetLabelText(result);
  Draw();
}

}  // namespace sysres::UI
