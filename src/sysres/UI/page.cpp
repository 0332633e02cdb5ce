#include "sysres/UI/page.h"

#include <algorithm>
#include <cmath>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/picture_cache.h"
#include "sysres/UI/plugin.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/easings.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"
#include "vexilo/transform/transform.h"

namespace sysres::UI {

namespace {

constexpr int64_t kSelectorSize = 92;
constexpr int64_t kSelectorAlpha = 128;

// Indexes can be out of range in normal use: on an empty page MoveIconIndexNext leaves IconIndex
// at -1.
bool validIndex(const IconList& icons, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(icons.size());
}

}  // namespace

PageSelectorInterface::~PageSelectorInterface() = default;
PageInterface::~PageInterface() = default;

// ---- PageSelector ----

void PageSelector::Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) {
  PosX = x;
  PosY = y;
  Width = width;
  Height = height;
  Alpha = alpha;
}

void PageSelector::Draw() {
  SDL_Surface* canvas = Parent->GetCanvasHWND();
  const int64_t psIndex = Parent->GetPsIndex();
  const int64_t iconIndex = Parent->GetIconIndex();
  const IconList& icons = Parent->GetIcons();
  if (!validIndex(icons, psIndex) || !validIndex(icons, iconIndex)) return;

  // Icon positions are centres, so half the selector's size is taken off: an icon at x 100 on a
  // page at 0 puts a 92-wide selector at 54.
  const auto [pageX, pageY] = Parent->Coord();
  const auto [pageW, pageH] = Parent->Size();
  // x follows the selector's icon (with the scroll), y the chosen icon; limited from above only.
  const int64_t x = std::min(icons[psIndex]->Coord().first + pageX - Width / 2, pageW);
  const int64_t y = std::min(icons[iconIndex]->Coord().second - Height / 2, pageH);
  if (Width < 1 || Height < 1 || IconSurf == nullptr) return;
  SDL_Rect pos{static_cast<int>(x), static_cast<int>(y), 0, 0};
  vexilo::surface::Blit(canvas, IconSurf, &pos, nullptr);
}

bool PageSelector::GetOnShow() const {
  return OnShow;
}

void PageSelector::Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t alpha) {
  PosX = x;
  PosY = y;
  Width = width;
  Height = height;
  Alpha = alpha;
}

void PageSelector::SetOnShow(bool onShow) {
  OnShow = onShow;
}

std::unique_ptr<PageSelector> NewPageSelector() {
  return std::make_unique<PageSelector>();
}

// ---- Page: record and plain operations ----

Page::Page() : Align(Number(Alignment::SLeft)) {}
Page::~Page() = default;

std::unique_ptr<Page> NewPage() {
  return std::make_unique<Page>();
}

void Page::AppendIcon(std::unique_ptr<IconItemInterface> icon) {
  if (icon == nullptr) vexilo::log::Abort("AppendIcon needs an icon");
  Icons.push_back(std::move(icon));
  ++layouts_;
}

void Page::ClearCanvas() {
  if (CanvasHWND == nullptr) return;
  // A skin without "White" (or a screen without skin colours) gives the manager's pure red.
  const vexilo::Color fallback{255, 0, 0, 255};
  const bool haveSkin = Screen != nullptr && Screen->SkinManager != nullptr;
  vexilo::surface::Fill(CanvasHWND, haveSkin ? *Screen->SkinManager->GiveColor("White") : fallback);
}

void Page::ClearIcons() {
  // IconNumbers is a separate count that can differ from Icons.size(), for instance after
  // AppendIcon, so the smaller of the two bounds the loop.
  const int64_t n = std::min<int64_t>(IconNumbers, static_cast<int64_t>(Icons.size()));
  for (int64_t i = 0; i < n; ++i) Icons[i]->Clear();
}

std::pair<int64_t, int64_t> Page::Coord() const {
  return {PosX, PosY};
}

void Page::Draw() {
  // Every icon writes a line: the page's lines go out together, in their order, with one write
  // (a page of thousands of icons would otherwise make thousands of system calls a frame).
  vexilo::log::LineBatch lines;
  Page::ClearCanvas();
  Page::DrawIcons();
  Page::DrawPageSelector();
}

void Page::DrawIcons() {
  const int64_t n = std::min<int64_t>(IconNumbers, static_cast<int64_t>(Icons.size()));
  // Every icon writes its line when lines are shown, so each is visited; otherwise only the
  // icons that can reach the canvas are, and a page's frame costs what it shows.
  // A canvas wider than the screen would show the icons that blits limit to its right edge.
  if (vexilo::log::DiagnosticsShown() || CanvasHWND == nullptr ||
      CanvasHWND->clip_rect.x + CanvasHWND->clip_rect.w > sysres::UI::Width) {
    for (int64_t i = 0; i < n; ++i) Icons[i]->Draw();
  } else {
    const auto [first, last] = Page::seenRange(n);
    for (int64_t i = first; i < last; ++i) Icons[i]->Draw();
  }
  if (Screen != nullptr && Screen->Pictures != nullptr && CanvasHWND != nullptr) {
    Page::picturesAhead(*Screen->Pictures, n);
  }
}

void Page::picturesAhead(PictureCache& pictures, int64_t count) {
  pictures.Collect();
  const auto [first, last] = Page::seenRange(count);
  // The nearest first, on both sides.
  for (int64_t k = 0; k < kPicturesAhead; ++k) {
    for (int64_t i : {last + k, first - 1 - k}) {
      if (i < 0 || i >= count) continue;
      if (auto* item = dynamic_cast<IconItem*>(Icons[i].get()); item && item->Pictures) {
        pictures.Ahead(*item);
      }
    }
  }
}

namespace {

// The columns an icon can draw on, relative to its page's origin: its picture from the left of
// its box, and its caption where drawCaption places it. False for an icon of another kind.
bool reachAcross(const IconItemInterface& icon, int64_t* left, int64_t* right) {
  const auto* item = dynamic_cast<const IconItem*>(&icon);
  if (item == nullptr) return false;
  int64_t l = item->PosX - item->Width / 2;
  // A picture on demand not made yet counts with the most it can be.
  int64_t r = l + item->PictureSizeBound().first;
  if (item->Label != nullptr) {
    const int64_t lw = item->Label->Size().first;
    int64_t x = 0;
    if (item->Align == Number(Alignment::VCenter)) {
      x = item->PosX - lw / 2;
    } else if (item->Align == Number(Alignment::HLeft)) {
      x = item->PosX + item->Width / 2 + 3;
    } else {
      // Left where the caption was last put: anywhere, as far as the page can tell.
      return false;
    }
    l = std::min(l, x);
    r = std::max(r, x + lw);
  }
  *left = l;
  *right = r;
  return true;
}

}  // namespace

std::pair<int64_t, int64_t> Page::seenRange(int64_t count) {
  if (seen_.layout != layouts_ || seen_.count != count) {
    seen_.layout = layouts_;
    seen_.count = count;
    seen_.rightSoFar.assign(static_cast<size_t>(count), 0);
    seen_.leftFromHere.assign(static_cast<size_t>(count), 0);
    int64_t most = INT64_MIN;
    std::vector<int64_t> lefts(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
      int64_t l = INT64_MIN, r = INT64_MAX;
      if (!reachAcross(*Icons[i], &l, &r)) {
        l = INT64_MIN;
        r = INT64_MAX;
      }
      lefts[static_cast<size_t>(i)] = l;
      most = std::max(most, r);
      seen_.rightSoFar[static_cast<size_t>(i)] = most;
    }
    int64_t least = INT64_MAX;
    for (int64_t i = count - 1; i >= 0; --i) {
      least = std::min(least, lefts[static_cast<size_t>(i)]);
      seen_.leftFromHere[static_cast<size_t>(i)] = least;
    }
  }
  // The canvas's clip rectangle in the page's coordinates (blits are limited from above to the
  // screen's size, which is no nearer than the canvas's right edge).
  const SDL_Rect& clip = CanvasHWND->clip_rect;
  const int64_t from = static_cast<int64_t>(clip.x) - PosX;
  const int64_t to = static_cast<int64_t>(clip.x) + clip.w - PosX;
  const auto& right = seen_.rightSoFar;
  const auto& left = seen_.leftFromHere;
  // Before first every icon ends at or before the clip's left; from last on every one starts
  // at or after its right.
  const auto first = std::upper_bound(right.begin(), right.end(), from) - right.begin();
  const auto last = std::lower_bound(left.begin(), left.end(), to) - left.begin();
  return {first, std::max<int64_t>(first, last)};
}

void Page::DrawPageSelector() {
  if (Ps == nullptr || !Ps->GetOnShow()) return;
  vexilo::log::Println("DrawPageSelector");
  Ps->Draw();
}

int64_t Page::GetAlign() const {
  return Align;
}
SDL_Surface* Page::GetCanvasHWND() const {
  return CanvasHWND;
}
FootMsgs Page::GetFootMsg() const {
  return FootMsg;
}
SDL_Surface* Page::GetHWND() const {
  return HWND;
}
int64_t Page::GetIconIndex() const {
  return IconIndex;
}
int64_t Page::GetIconNumbers() const {
  return IconNumbers;
}
const IconList& Page::GetIcons() const {
  return Icons;
}
std::string Page::GetName() const {
  return Name;
}
bool Page::GetOnShow() const {
  return OnShow;
}
int64_t Page::GetPsIndex() const {
  return PsIndex;
}
MainScreen* Page::GetScreen() const {
  return Screen;
}

void Page::OnExitCb() {}
void Page::OnLoadCb() {}
void Page::OnReturnBackCb() {}

// Only the indexes go back to the first icon; no icon is moved, so one that was raised stays
// raised.
void Page::ResetPageSelector() {
  PsIndex = 0;
  IconIndex = 0;
  if (Ps != nullptr) Ps->SetOnShow(true);
}

// A value that is not in ALIGN is ignored and the old alignment kept.
void Page::SetAlign(int64_t align) {
  for (const auto& [name, value] : ALIGN) {
    if (value == align) {
      Align = align;
      return;
    }
  }
}

void Page::SetCanvasHWND(SDL_Surface* canvas) {
  CanvasHWND = canvas;
}
void Page::SetFootMsg(const FootMsgs& msgs) {
  FootMsg = msgs;
}
void Page::SetHWND(SDL_Surface* hwnd) {
  HWND = hwnd;
}
void Page::SetIconIndex(int64_t index) {
  IconIndex = index;
}
void Page::SetIndex(int64_t index) {
  Index = index;
}
void Page::SetOnShow(bool onShow) {
  OnShow = onShow;
}
void Page::SetPsIndex(int64_t index) {
  PsIndex = index;
}
void Page::SetScreen(MainScreen* screen) {
  Screen = screen;
}
std::pair<int64_t, int64_t> Page::Size() const {
  return {Width, Height};
}
void Page::UpdateIconNumbers() {
  ++layouts_;
  IconNumbers = static_cast<int64_t>(Icons.size());
}

// ---- Page: layouts ----

namespace {

// The common start of every layout: origin and size from the main screen. False (nothing
// done) on a page that belongs to no screen yet.
bool layoutStart(Page& page, uint64_t& layouts) {
  ++layouts;
  if (page.Screen == nullptr) return false;
  page.PosX = page.Index * page.Screen->Width;
  page.Width = page.Screen->Width;
  page.Height = page.Screen->Height;
  return true;
}

}  // namespace

void Page::placeIcon(int64_t i, int64_t x, int64_t y, int64_t boxW, int64_t boxH,
                     bool smoothScale) {
  IconItemInterface* icon = Icons[i].get();
  icon->SetParent(this);
  icon->SetIndex(i);
  icon->Adjust(x, y, boxW, boxH, 0);
  if (!smoothScale) return;
  const auto [w, h] = icon->Size();
  // A menu icon's picture on demand is scaled whenever it is made.
  if (auto* item = dynamic_cast<IconItem*>(icon)) {
    item->SmoothScalePicture(w, h);
    return;
  }
  // An icon without a picture has nothing to scale.
  if (icon->GetImgSurf() != nullptr) {
    icon->SetImgSurf(vexilo::transform::SmoothScale(icon->GetImgSurf(), w, h));
  }
}

void Page::makeSelector(int64_t x, int64_t y, int64_t width, int64_t height) {
  auto ps = NewPageSelector();
  ps->IconSurf =
      MyIconPool != nullptr ? MyIconPool->GetImgSurf(IconPoolKey(kSelectorPicture.File)) : nullptr;
  ps->Parent = this;
  ps->Init(x, y, width, height, kSelectorAlpha);
  Ps = std::move(ps);
  PsIndex = 0;
  OnShow = false;
}

// Gives the animations their starting state: the chosen icon sits SelectedIconTopOffset above the
// middle line. With fewer than two icons nothing is raised and the indexes are left alone.
void Page::raiseSecondIcon() {
  if (IconNumbers < 2) return;
  PsIndex = 1;
  IconIndex = 1;
  PrevIconIndex = 1;
  const auto [x, y] = Icons[IconIndex]->Coord();
  Icons[IconIndex]->NewCoord(x, y - SelectedIconTopOffset);
}

void Page::Adjust() {
  if (!layoutStart(*this, layouts_)) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight, m = PageIconMargin;
  if (Align == Number(Alignment::SLeft)) {
    const int64_t x0 = (w + 2 * m) / 2;
    for (int64_t i = 0; i < n; ++i) placeIcon(i, x0 + i * (m + w), Height / 2, w, h, false);
    makeSelector(x0, Height / 2 - SelectedIconTopOffset, kSelectorSize, kSelectorSize);
    raiseSecondIcon();
  } else if (Align == Number(Alignment::HLeft)) {
    const int64_t x0 = (Width - n * w) / 2 + w / 2;
    for (int64_t i = 0; i < n; ++i) placeIcon(i, x0 + i * w, Height / 2, w, h, false);
    makeSelector(x0, Height / 2, kSelectorSize, kSelectorSize);
  }
}

void Page::LayOutAppended(size_t first) {
  if (first >= Icons.size()) return;
  Page::UpdateIconNumbers();
  if (Screen == nullptr) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight, m = PageIconMargin;
  // Only the row of Adjust's SLeft places an icon by its index alone; otherwise the page is
  // laid out again (it is read whole before any key moves its choice).
  if (Align != Number(Alignment::SLeft)) {
    const bool onShow = OnShow;
    Page::Adjust();
    OnShow = onShow;
    return;
  }
  const int64_t x0 = (w + 2 * m) / 2;
  for (int64_t i = static_cast<int64_t>(first); i < n; ++i) {
    placeIcon(i, x0 + i * (m + w), Height / 2, w, h, false);
  }
}

void Page::AdjustSLeftAlign() {
  if (!layoutStart(*this, layouts_)) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight, m = PageIconMargin;
  const int64_t x0 = (w + 2 * m) / 2;
  for (int64_t i = 0; i < n; ++i) placeIcon(i, x0 + i * (m + w), Height / 2, w - 6, h - 6, true);
  makeSelector(x0, Height / 2, kSelectorSize, kSelectorSize);
  raiseSecondIcon();
}

void Page::PlaceRow(int64_t chosen, int64_t firstNew) {
  ++layouts_;
  if (Screen == nullptr) return;
  IconNumbers = static_cast<int64_t>(Icons.size());
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight, m = PageIconMargin;
  const int64_t x0 = (w + 2 * m) / 2;
  chosen = n == 0 ? 0 : std::clamp<int64_t>(chosen, 0, n - 1);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t x = x0 + i * (m + w);
    if (i >= firstNew) placeIcon(i, x, Height / 2, w, h, false);
    // A row of one icon never raises it.
    Icons[i]->NewCoord(x, Height / 2 - (n > 1 && i == chosen ? SelectedIconTopOffset : 0));
  }
  // The chosen icon stays in the second slot while the row can scroll, as the moves keep it.
  PosX = Index * Screen->Width -
         std::clamp<int64_t>(chosen - 1, 0, std::max<int64_t>(n - 3, 0)) * (w + m);
  IconIndex = chosen;
  PsIndex = chosen;
  PrevIconIndex = n > 1 ? (chosen == 0 ? 1 : chosen - 1) : 0;
}

void Page::AdjustSAutoLeftAlign() {
  if (!layoutStart(*this, layouts_)) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight, m = PageIconMargin;
  int64_t x0 = (w + 2 * m) / 2;
  if (n == 1) {
    x0 = Width / 2;
  } else if (n == 2) {
    x0 = (Width - m - n * w) / 2 + w / 2;  // the pair centred
  }
  for (int64_t i = 0; i < n; ++i) placeIcon(i, x0 + i * (m + w), Height / 2, w - 6, h - 6, true);
  makeSelector(x0, Height / 2, kSelectorSize, kSelectorSize);
  raiseSecondIcon();
}

void Page::AdjustHLeftAlign() {
  if (!layoutStart(*this, layouts_)) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight;
  const int64_t columns = sysres::UI::Width / w;
  for (int64_t k = 0; k < n; ++k) {
    placeIcon(k, w / 2 + (k % columns) * w, h / 2 + (k / columns) * h, w - 4, h - 4, false);
  }
  makeSelector(w / 2, h / 2 + TitleBar_BarHeight, kSelectorSize, kSelectorSize);
}

void Page::InitLeftAlign() {
  if (!layoutStart(*this, layouts_)) return;
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight;
  const int64_t columns = sysres::UI::Width / w;
  for (int64_t k = 0; k < n; ++k) {
    auto icon = NewIconItem();
    icon->Init(w / 2 + (k % columns) * w, h / 2 + TitleBar_BarHeight + (k / columns) * h, w - 4,
               h - 4, 0);
    icon->SetIndex(k);
    icon->SetParent(this);
    Icons.push_back(std::move(icon));
  }
  makeSelector(w / 2, h / 2, kSelectorSize, kSelectorSize);
}

void Page::Init() {
  if (!layoutStart(*this, layouts_)) return;
  if (CanvasHWND == nullptr && Screen->CanvasHWND != nullptr) CanvasHWND = Screen->CanvasHWND.get();
  const int64_t n = IconNumbers, w = IconWidth, h = IconHeight;
  const int64_t x0 = (Width - n * w) / 2 + w / 2;
  for (int64_t i = 0; i < n; ++i) {
    auto icon = NewIconItem();
    icon->Init(x0 + i * w, Height / 2, w, h, 0);
    icon->SetIndex(i);
    icon->SetParent(this);
    Icons.push_back(std::move(icon));
  }
  if (n >= 1) makeSelector(x0, Height / 2, w + 4, h + 4);
}

// ---- Page: navigation ----

std::vector<int64_t> Page::EasingData(int64_t /*start*/, int64_t distance) const {
  // Returns whole-pixel steps, one per frame, that add up to distance. Each step is the growth of
  // the eased position since the previous frame with its fraction cut off; if the cut steps reach
  // 97 of 100, a last step of 3 follows. A distance of 0 gives an empty list.
  const double d = static_cast<double>(distance);
  const double frames = static_cast<double>(EasingDur);
  double f = 0.0;
  double prev = 0.0;
  std::vector<int64_t> list;
  // Reaching the distance ends the loop; the product is only an upper bound in case the curve
  // never gets there.
  for (int64_t k = 0; k < distance * EasingDur; ++k) {
    const double e = easings::SineIn(static_cast<float>(f), 0.0f, static_cast<float>(d),
                                     static_cast<float>(frames));
    const double c = std::min(e, d);
    // The fraction cut here is not carried on; the last entry pays all of them back.
    list.push_back(static_cast<int64_t>(c - prev));
    f += 1.0;
    if (c >= d) break;
    prev = c;
  }
  int64_t sum = 0;
  for (int64_t v : list) sum += v;
  if (sum < static_cast<int64_t>(d)) list.push_back(static_cast<int64_t>(d) - sum);
  return list;
}

std::vector<int64_t> Page::IconStepMoveData(int64_t data, int64_t steps) const {
  // No frames means no lifts, and the division below needs steps above 0.
  if (steps <= 0) return {};
  // Per-frame lifts that add up to data, front-loaded: the first data % steps frames carry one
  // pixel more. For 1 <= data < steps that is a 1 in each of the first data frames; a lift of
  // 0 or less still rises 1 pixel in the first frame.
  const int64_t lift = std::max<int64_t>(data, 1);
  const int64_t q = lift / steps;
  const int64_t r = lift % steps;
  // A lift of 10 over 4 frames has q 2 and r 2 and becomes 3, 3, 2, 2; a lift of 0 over 4 becomes
  // 1, 0, 0, 0.
  std::vector<int64_t> list(static_cast<size_t>(steps), q);
  for (int64_t i = 0; i < r; ++i) list[static_cast<size_t>(i)] += 1;
  return list;
}

// Scrolls the page while the chosen icon rises and the previous one sinks; sign 1 moves the page
// left, -1 right. The indexes must already have been moved, and Screen must be set.
void Page::iconsEasing(int64_t distance, int64_t sign) {
  const std::vector<int64_t> scroll = Page::EasingData(PosX, distance);
  // One lift is made for each scroll step, so the same i is valid in both lists.
  const std::vector<int64_t> lift =
      Page::IconStepMoveData(SelectedIconTopOffset, static_cast<int64_t>(scroll.size()));
  for (size_t i = 0; i < scroll.size(); ++i) {
    Page::ClearCanvas();
    PosX -= sign * scroll[i];
    if (validIndex(Icons, IconIndex)) {
      const auto [x, y] = Icons[IconIndex]->Coord();
      Icons[IconIndex]->NewCoord(x, y - lift[i]);
    }
    if (validIndex(Icons, PrevIconIndex)) {
      const auto [x, y] = Icons[PrevIconIndex]->Coord();
      // An icon on or below the middle line is left there, so a previous icon that was never
      // raised does not sink out of the row.
      if (y < Height / 2) Icons[PrevIconIndex]->NewCoord(x, y + lift[i]);
    }
    Page::DrawIcons();
    Screen->SwapAndShow();
  }
}

void Page::IconsEasingLeft(int64_t distance) {
  iconsEasing(distance, 1);
}
void Page::IconsEasingRight(int64_t distance) {
  iconsEasing(distance, -1);
}

void Page::IconSmoothUp(int64_t distance) {
  // The easing data is used only for its length: the lift takes as many frames as a scroll over
  // the same distance, but the page stays still.
  const auto frames = static_cast<int64_t>(Page::EasingData(PosX, distance).size());
  const std::vector<int64_t> lift = Page::IconStepMoveData(SelectedIconTopOffset, frames);
  for (int64_t l : lift) {
    Page::ClearCanvas();
    if (validIndex(Icons, IconIndex)) {
      const auto [x, y] = Icons[IconIndex]->Coord();
      // The chosen icon is moved in every frame, shown or not, so that it ends at its full height.
      Icons[IconIndex]->NewCoord(x, y - l);
    }
    // Only the frames in which the old icon still sinks are drawn and shown.
    if (validIndex(Icons, PrevIconIndex)) {
      const auto [x, y] = Icons[PrevIconIndex]->Coord();
      if (y < Height / 2) {
        Icons[PrevIconIndex]->NewCoord(x, y + l);
        Page::DrawIcons();
        Screen->SwapAndShow();
      }
    }
  }
}

// Scrolls the whole page, selector included, without raising or lowering icons, unlike
// iconsEasing.
void Page::easing(int64_t distance, int64_t sign) {
  for (int64_t step : Page::EasingData(PosX, distance)) {
    PosX -= sign * step;
    Page::Draw();
    Screen->SwapAndShow();
  }
}

void Page::EasingLeft(int64_t distance) {
  easing(distance, 1);
}
void Page::EasingRight(int64_t distance) {
  easing(distance, -1);
}

void Page::MoveLeft(int64_t pixels) {
  PosX -= pixels;
}
void Page::MoveRight(int64_t pixels) {
  PosX += pixels;
}

bool Page::MoveIconIndexNext() {
  const int64_t next = IconIndex + 1;
  // At the last icon both indexes are set to it and false tells KeyDown to skip the animation. An
  // empty page gets -1 in both, which validIndex rejects later.
  if (next > IconNumbers - 1) {
    IconIndex = IconNumbers - 1;
    PrevIconIndex = IconIndex;
    return false;
  }
  PrevIconIndex = IconIndex;
  IconIndex = next;
  return true;
}

bool Page::MoveIconIndexPrev() {
  const int64_t prev = IconIndex - 1;
  // At the first icon both indexes become 0 and false is returned, so the key has no effect.
  if (prev < 0) {
    IconIndex = 0;
    PrevIconIndex = 0;
    return false;
  }
  PrevIconIndex = IconIndex;
  IconIndex = prev;
  return true;
}

void Page::IconClick() {
  if (!validIndex(Icons, IconIndex)) return;
  if (Ps == nullptr || !Ps->GetOnShow()) return;
  IconItemInterface* icon = Icons[IconIndex].get();
  const int64_t type = icon->GetMyType();
  if (type == Number(IconType::EXE)) {
    vexilo::log::Print(vexilo::log::Sprintf("IconClick: %s %lld", icon->GetCmdPath().c_str(),
                                            static_cast<long long>(icon->GetIndex())));
    Screen->RunEXE(icon->GetCmdPath());
  } else if (type == Number(IconType::DIR)) {
    if (PageInterface* link = icon->GetLinkPage(); link != nullptr) {
      Screen->PushPage(link);
      link->Draw();
    }
  } else if (type == Number(IconType::FUNC)) {
    if (PluginInterface* invoke = icon->GetCmdInvoke(); invoke != nullptr) invoke->Run(Screen);
  }
}

void Page::ReturnToUpLevelPage() {
  if (PageInterface* up = Screen->MyPageStack->Pop(); up != nullptr) {
    up->Draw();
    Screen->SetCurPage(up);
    return;
  }
  if (Screen->MyPageStack->Length() == 0 && !Screen->Pages.empty() && Screen->PageIndex >= 0 &&
      Screen->PageIndex < static_cast<int64_t>(Screen->Pages.size())) {
    Screen->CurrentPage = Screen->Pages[static_cast<size_t>(Screen->PageIndex)].get();
    Screen->CurrentPage->Draw();
    vexilo::log::Println("OnTopLevel " + std::to_string(Screen->PageIndex));
  }
}

void Page::KeyDown(const vexilo::event::Event& event) {
  // Every answer to a key draws through the main screen: a page of none cannot react.
  if (Screen == nullptr) return;
  const std::string key = Lookup(event.Data, "Key");
  // A key the event module has no name for never matches, even a name missing from the map.
  if (key.empty()) return;
  // This is the distance between neighbouring centres in the left-aligned rows, so one scroll
  // moves the row by exactly one icon.
  const int64_t slot = IconWidth + PageIconMargin;

  // Back works only while the page's fourth foot text is "Back". The redraw goes through Screen
  // because the current page may no longer be this one.
  if (key == Lookup(CurKeys, "A") && FootMsg[3] == "Back") {
    Page::ReturnToUpLevelPage();
    Screen->Draw();
    Screen->SwapAndShow();
    return;
  }
  if (key == Lookup(CurKeys, "Menu")) {
    Page::ReturnToUpLevelPage();
    Screen->Draw();
    Screen->SwapAndShow();
  }
  // The order of the test matters: MoveIconIndexNext changes the indexes, so it may run only once
  // the key has matched.
  if (key == Lookup(CurKeys, "Right") && Page::MoveIconIndexNext()) {
    // Steps at either end lift the icon without scrolling. With five icons, going right scrolls
    // for 1 to 2 and 2 to 3 but not for 0 to 1 or 3 to 4; going left scrolls for 3 to 2 and 2 to
    // 1, so the scrolls cancel out.
    if (IconIndex == IconNumbers - 1 || PrevIconIndex == 0) {
      Page::IconSmoothUp(slot);
    } else {
      Page::IconsEasingLeft(slot);
    }
    // PsIndex follows after the animation, and the redraw then puts the selector on the new icon.
    PsIndex = IconIndex;
    Screen->Draw();
    Screen->SwapAndShow();
  }
  if (key == Lookup(CurKeys, "Left") && Page::MoveIconIndexPrev()) {
    if (IconIndex == 0 || PrevIconIndex == IconNumbers - 1) {
      Page::IconSmoothUp(slot);
    } else {
      Page::IconsEasingRight(slot);
    }
    PsIndex = IconIndex;
    Screen->Draw();
    Screen->SwapAndShow();
  }
  if (key == Lookup(CurKeys, "Enter")) {
    Page::IconClick();
    // After a folder was opened this draws the sub-page, since Screen->Draw goes by the current
    // page.
    Screen->Draw();
    Screen->SwapAndShow();
  }
}

}  // namespace sysres::UI
