#include "sysres/UI/icon_item.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>

#include "sysres/UI/constants.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/picture_cache.h"
#include "sysres/UI/untitled_icon.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/log/log.h"
#include "vexilo/surface/surface.h"
#include "vexilo/transform/transform.h"
#include "vexilo/utils/utils.h"

namespace sysres::UI {

IconItemInterface::~IconItemInterface() = default;

// Out of line: LinkPage's type is complete only here.
IconItem::IconItem() = default;
IconItem::~IconItem() {
  if (Pictures != nullptr) Pictures->Forget(*this);
}

// The null colour leaves the caption's colour as it was, because Label::Init replaces it only for
// a non-null one. A caption created here is pointed at a canvas by Adjust, so call this first.
void IconItem::AddLabel(const std::string& text, TTF_Font* font) {
  if (Label == nullptr) Label = NewLabel();
  Label->Init(text, font, nullptr);
}

void IconItem::Adjust(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) {
  // The base versions, also when a derived icon inherits this Adjust.
  IconItem::Init(x, y, width, height, animationTime);
  if (Label != nullptr) Label->SetCanvasHWND(Parent != nullptr ? Parent->GetCanvasHWND() : nullptr);
  IconItem::CreateImgSurf();
  IconItem::AdjustLinkPage();
}

void IconItem::AdjustLinkPage() {
  if (MyType != Number(IconType::DIR) || LinkPage == nullptr) return;
  PageInterface* page = LinkPage.get();
  MainScreen* screen = Parent != nullptr ? Parent->GetScreen() : nullptr;
  if (screen != nullptr && screen->Backlog != nullptr) {
    screen->Backlog->Add(page, [this] { layOutLinkPage(); });
    return;
  }
  layOutLinkPage();
}

void IconItem::layOutLinkPage() {
  PageInterface* page = LinkPage.get();
  page->SetIndex(0);
  page->SetAlign(Number(Alignment::SLeft));
  page->UpdateIconNumbers();
  MainScreen* screen = Parent != nullptr ? Parent->GetScreen() : nullptr;
  page->SetScreen(screen);
  page->SetCanvasHWND(screen != nullptr ? screen->CanvasHWND.get() : nullptr);
  page->SetFootMsg({"Nav.", "", "", "Back", "Enter"});

  if (page->GetAlign() == Number(Alignment::HLeft)) {
    page->AdjustHLeftAlign();
  } else if (page->GetAlign() == Number(Alignment::SLeft)) {
    page->AdjustSAutoLeftAlign();
    // The selection of a sub-menu starts on its second icon.
    if (page->GetIconNumbers() > 1) {
      page->SetPsIndex(1);
      page->SetIconIndex(1);
    }
  }
}

// Works on the surface ImgSurf points to, so recolouring a shared picture shows in every icon that
// uses it.
void IconItem::ChangeImgSurfColor(const vexilo::Color& color) {
  if (ImgSurf != nullptr) vexilo::utils::ColorSurface(ImgSurf, color);
}

void IconItem::Clear() {}

std::pair<int64_t, int64_t> IconItem::Coord() const {
  return {PosX, PosY};
}

int64_t IconItem::PictureBound(const ProblemSink& problems) {
  return problems.Stops() ? 0 : platform::kMaxPictureSide;
}

void IconItem::CreateImgSurf() {
  // A surface given beforehand (a generated untitled icon, a pool picture) stays; a picture on
  // demand is made when it is drawn.
  if (ImgSurf != nullptr || Pictures != nullptr) return;
  if (ImageName.empty()) {
    if (GenerateOnLayout) SetImgSurf(GeneratedIcon(GeneratedFrom));
    return;
  }
  ProblemSink& problems = Given(Problems);
  vexilo::Result<vexilo::SurfacePtr> picture =
      platform::TryLoadPicture(ImageName, PictureBound(problems));
  ownImgSurf = std::move(picture.Value);
  if (!picture) {
    // A checker reports the menu's pictures itself.
    if (!problems.Checking()) {
      problems.Report(
          {ImageName, Severity::Error,
           "cannot be used (" + picture.Error() + "): the generated icon is shown instead",
           Stop::Abort,
           vexilo::log::Sprintf("Load %s failed: %s", ImageName.c_str(), picture.Error().c_str())});
    }
    ownImgSurf = GeneratedIcon(GeneratedFrom);
    ImgSurf = ownImgSurf.get();
    return;
  }
  ImgSurf = ownImgSurf.get();
  if (ImgSurf->w > IconWidth || ImgSurf->h > IconHeight) {
    // Exactly the icon size; the aspect ratio is not kept.
    ownImgSurf = vexilo::transform::Scale(ImgSurf, IconWidth, IconHeight);
    ImgSurf = ownImgSurf.get();
  }
}

namespace {

// The decimal digits of v at p, in 32 bits where it fits (a 64-bit division is a library call
// on 32-bit ARM).
char* decimal(char* p, char* end, int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return std::to_chars(p, end, static_cast<int32_t>(v)).ptr;
  return std::to_chars(p, end, v).ptr;
}

// "IconItem Draw VCenter: W H TEXT" (TEXT up to its first NUL, as printf's %s gives it), built
// in a buffer the thread keeps: a page of thousands of icons writes one each a frame.
void announceCaption(int64_t w, int64_t h, const std::string& text) {
  constexpr std::string_view kHead = "IconItem Draw VCenter: ";
  char numbers[48];
  char* p = decimal(numbers, numbers + sizeof numbers, w);
  *p++ = ' ';
  p = decimal(p, numbers + sizeof numbers, h);
  *p++ = ' ';
  thread_local std::string line;
  line.assign(kHead);
  line.append(numbers, static_cast<size_t>(p - numbers));
  line.append(text.c_str());
  vexilo::log::Println(line);
}

}  // namespace

void IconItem::drawCaption(int64_t originX, int64_t originY, bool announce) {
  if (Label == nullptr) return;
  const auto [lw, lh] = Label->Size();
  if (Align == Number(Alignment::VCenter)) {
    // Formatted only to be shown: a frame draws many captions.
    if (announce && vexilo::log::DiagnosticsShown()) announceCaption(lw, lh, Label->GetText());
    Label->NewCoord(PosX + originX - lw / 2, PosY + originY + Height / 2 + 6);
  } else if (Align == Number(Alignment::HLeft)) {
    Label->NewCoord(PosX + originX + Width / 2 + 3, PosY + originY - lh / 2);
  }
  Label->Draw();
}

std::pair<int64_t, int64_t> IconItem::PictureSizeBound() const {
  if (Pictures == nullptr) {
    return ImgSurf == nullptr ? std::pair<int64_t, int64_t>{0, 0}
                              : std::pair<int64_t, int64_t>{ImgSurf->w, ImgSurf->h};
  }
  if (MadeW >= 0) return {MadeW, MadeH};
  if (SmoothW > 0 || SmoothH > 0) return {SmoothW, SmoothH};
  if (ImageName.empty() && !GenerateOnLayout) return {0, 0};
  return Pictures->SizeBound();
}

void IconItem::SmoothScalePicture(int64_t width, int64_t height) {
  if (Pictures == nullptr) {
    // An icon without a picture has nothing to scale.
    if (ImgSurf != nullptr) SetImgSurf(vexilo::transform::SmoothScale(ImgSurf, width, height));
    return;
  }
  if (SmoothW == width && SmoothH == height) return;
  Pictures->Forget(*this);
  SmoothW = static_cast<int32_t>(width);
  SmoothH = static_cast<int32_t>(height);
  MadeW = MadeH = -1;
}

namespace {

// The picture of the size at pos lies wholly beside the canvas's clip rectangle.
bool besideCanvas(const SDL_Surface* canvas, const SDL_Rect& pos, int64_t w, int64_t h) {
  if (canvas == nullptr) return false;
  const SDL_Rect& clip = canvas->clip_rect;
  const int64_t x = pos.x, y = pos.y;
  return x >= static_cast<int64_t>(clip.x) + clip.w || y >= static_cast<int64_t>(clip.y) + clip.h ||
         x + w <= clip.x || y + h <= clip.y;
}

}  // namespace

void IconItem::Draw() {
  // An icon no page holds yet has no origin and no canvas.
  if (Parent == nullptr) return;
  const auto [px, py] = Parent->Coord();
  drawCaption(px, py, true);
  // Limited from above only: an icon past the right edge is drawn off the canvas, not wrapped.
  SDL_Rect pos{static_cast<int>(std::min(sysres::UI::Width, PosX + px - Width / 2)),
               static_cast<int>(std::min(sysres::UI::Height, PosY + py - Height / 2)), 0, 0};
  SDL_Surface* canvas = Parent->GetCanvasHWND();
  // A picture on demand is made only when some of it may show: every picture fits in its
  // bound, drawn from the same corner.
  if (Pictures != nullptr) {
    const auto [w, h] = PictureSizeBound();
    if (besideCanvas(canvas, pos, w, h)) return;
    Pictures->Get(*this);
  }
  if (ImgSurf == nullptr) return;
  // A picture wholly beside the canvas would be clipped to nothing: most of a big page's are.
  if (besideCanvas(canvas, pos, ImgSurf->w, ImgSurf->h)) return;
  vexilo::surface::Blit(canvas, ImgSurf, &pos, nullptr);
  // A favourite's mark, on the picture's top right corner.
  if (const MainScreen* screen = Parent->GetScreen();
      screen != nullptr && screen->Marks != nullptr) {
    const std::string entry = EntryPathOf(*screen, *this);
    if (!entry.empty() && screen->Marks->IsFavourite(entry)) {
      DrawFavouriteMark(canvas, pos.x + ImgSurf->w, pos.y);
    }
  }
}

PluginInterface* IconItem::GetCmdInvoke() const {
  return CmdInvoke;
}
std::string IconItem::GetCmdPath() const {
  return CmdPath;
}
int64_t IconItem::GetIconIndex() const {
  return IconIndex;
}
SDL_Surface* IconItem::GetImgSurf() const {
  if (Pictures != nullptr) return Pictures->Get(const_cast<IconItem&>(*this));
  return ImgSurf;
}
int64_t IconItem::GetIndex() const {
  return Index;
}

// The caption forwarders do nothing (or give "") on an icon without a caption.
std::string IconItem::GetLabelText() const {
  return Label != nullptr ? Label->GetText() : "";
}

PageInterface* IconItem::GetLinkPage() const {
  return LinkPage.get();
}
int64_t IconItem::GetMyType() const {
  return MyType;
}

void IconItem::Init(int64_t x, int64_t y, int64_t width, int64_t height, int64_t animationTime) {
  PosX = x;
  PosY = y;
  Width = width;
  Height = height;
  AnimationTime = animationTime;
}

void IconItem::NewCoord(int64_t x, int64_t y) {
  PosX = x;
  PosY = y;
}

void IconItem::SetCmdPath(const std::string& path) {
  CmdPath = path;
}
void IconItem::SetIconIndex(int64_t index) {
  IconIndex = index;
}

void IconItem::leavePictures() {
  if (Pictures == nullptr) return;
  PictureCache* pictures = Pictures;
  Pictures = nullptr;
  pictures->Forget(*this);
}

void IconItem::SetImgSurf(SDL_Surface* shared) {
  leavePictures();
  if (shared != ownImgSurf.get()) ownImgSurf.reset();
  ImgSurf = shared;
}

void IconItem::SetImgSurf(vexilo::SurfacePtr owned) {
  leavePictures();
  ownImgSurf = std::move(owned);
  ImgSurf = ownImgSurf.get();
}

void IconItem::SetIndex(int64_t index) {
  Index = index;
}

void IconItem::SetLabelColor(ColorRef color) {
  if (Label != nullptr) Label->SetColor(std::move(color));
}

void IconItem::SetLabelText(const std::string& text) {
  if (Label != nullptr) Label->SetText(text);
}

void IconItem::SetMyType(int64_t type) {
  MyType = type;
}
void IconItem::SetParent(PageInterface* page) {
  Parent = page;
}
std::pair<int64_t, int64_t> IconItem::Size() const {
  return {Width, Height};
}
int64_t IconItem::TotalWidth() const {
  return 0;
}

std::unique_ptr<IconItem> NewIconItem() {
  auto icon = std::make_unique<IconItem>();
  icon->MyType = Number(IconType::EXE);
  icon->Align = Number(Alignment::VCenter);
  icon->Label = NewLabel();
  return icon;
}

}  // namespace sysres::UI
