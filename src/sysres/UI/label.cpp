#include "sysres/UI/label.h"

#include <algorithm>
#include <vector>

#include "sysres/UI/constants.h"
#include "sysres/UI/main_screen.h"
#include "vexilo/draw/rect.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

namespace {

const vexilo::Color kWhite{255, 255, 255, 255};
const vexilo::Color kBlack{0, 0, 0, 255};

// One colour for every label made with it: a menu of thousands of captions holds it once.
ColorRef defaultLabelColor() {
  static const ColorRef color =
      std::make_shared<const vexilo::Color>(vexilo::Color{83, 83, 83, 255});
  return color;
}

// Cuts the text at every single space; neighbouring spaces give empty words, and an empty text
// gives one empty word.
std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(' ', start);
    if (space == std::string::npos) {
      words.push_back(text.substr(start));
      return words;
    }
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
}

}  // namespace

LabelInterface::~LabelInterface() = default;

std::pair<int64_t, int64_t> Label::Coord() const {
  return {PosX, PosY};
}

void Label::Draw() {
  // A caption made without a font (the layouts' placeholder icons) has nothing to render.
  if (FontObj == nullptr) return;
  vexilo::font::SetBold(FontObj, false);
  SDL_Rect pos{static_cast<int>(PosX), static_cast<int>(PosY), 0, 0};
  // A text that is sure to render but would land wholly outside the canvas is not rendered:
  // pages of many icons hold most of their captions off the canvas.
  int w = 0, h = 0;
  if (rendered.Size(FontObj, Text, *Color, &w, &h)) {
    if (CanvasHWND == nullptr) return;
    const SDL_Rect& clip = CanvasHWND->clip_rect;
    const int64_t x = pos.x, y = pos.y;
    if (x >= static_cast<int64_t>(clip.x) + clip.w || y >= static_cast<int64_t>(clip.y) + clip.h ||
        x + w <= clip.x || y + h <= clip.y) {
      return;
    }
  }
  SDL_Surface* text = rendered.Get(FontObj, Text, *Color);
  vexilo::surface::Blit(CanvasHWND, text, &pos, nullptr);
}

std::string Label::GetText() const {
  return Text;
}

void Label::Init(const std::string& text, TTF_Font* font, ColorRef color) {
  if (color != nullptr) Color = std::move(color);
  Text = text;
  FontObj = font;
  // Width and Height must follow every change of text or font, because captions are centred from
  // them.
  std::tie(Width, Height) = vexilo::font::Size(FontObj, Text);
}

void Label::NewCoord(int64_t x, int64_t y) {
  PosX = x;
  PosY = y;
}

void Label::SetCanvasHWND(SDL_Surface* canvas) {
  CanvasHWND = canvas;
}

void Label::SetColor(ColorRef color) {
  if (color != nullptr) Color = std::move(color);
}

void Label::SetText(const std::string& text) {
  Text = text;
  std::tie(Width, Height) = vexilo::font::Size(FontObj, Text);
}

std::pair<int64_t, int64_t> Label::Size() const {
  return {Width, Height};
}

void Label::ForgetRendering() {
  rendered = vexilo::font::BlendedText{};
}

std::unique_ptr<Label> NewLabel() {
  auto label = std::make_unique<Label>();
  label->Color = defaultLabelColor();
  return label;
}

void MessageBox::Init(const std::string& text, TTF_Font* font, ColorRef color) {
  if (color != nullptr) Color = std::move(color);
  Text = text;
  FontObj = font;
  Width = 0;
  Height = 0;
  // Parent must be set before Init, since the canvas takes its size from it. HWND is the main
  // screen's canvas as it is now; if that canvas is replaced, Init has to run again.
  ownCanvas = vexilo::surface::Surface(Parent->Width, Parent->Height);
  CanvasHWND = ownCanvas.get();
  HWND = Parent->CanvasHWND.get();
}

// No measuring here, unlike Label: Draw lays the text out again and sets the size.
void MessageBox::SetText(const std::string& text) {
  Text = text;
}

void MessageBox::Draw() {
  Width = 0;
  Height = 0;
  vexilo::surface::Fill(CanvasHWND, kWhite);

  const std::vector<std::string> words = splitWords(Text);
  const int64_t space = vexilo::font::Size(FontObj, " ").first;
  const int64_t lineLimit = Parent->Width - 40;
  const int64_t heightLimit = Parent->Height - 40;
  int64_t lineSum = 0;  // widths of the words on the current line, spaces not counted
  int64_t lineTop = 0;
  int64_t nextX = 0;
  int64_t blockHeight = 0;

  for (const std::string& word : words) {
    vexilo::SurfacePtr rendered = vexilo::font::Render(FontObj, word, true, *Color, nullptr);
    const int64_t w = vexilo::surface::GetWidth(rendered.get());
    const int64_t h = vexilo::surface::GetHeight(rendered.get());
    // The first word opens the block with its own height; later lines add theirs when they start.
    if (blockHeight == 0) blockHeight += h;
    int64_t x = 0;
    // With a limit of 280, a 5-pixel space and words 100 wide, the first lands at x = 0 and the
    // second at 105, as 100 + 100 + 5 is below 280. The third gives 305, so it starts a new line
    // at x = 0.
    if (lineSum + w + space < lineLimit) {
      x = nextX;
      lineSum += w;
    } else {
      // Also for a first word that alone does not fit: it opens the second line.
      lineTop += h;
      blockHeight += h;
      lineSum = w;
    }
    SDL_Rect pos{static_cast<int>(x), static_cast<int>(lineTop), 0, 0};
    vexilo::surface::Blit(CanvasHWND, rendered.get(), &pos, nullptr);
    // With several words the space after each one counts towards the width, including the one
    // ending the widest line.
    nextX = words.size() == 1 ? x + w : x + w + space;
    if (nextX > Width) Width = nextX;
    // The word that reaches the limit is still drawn and the rest are dropped: at a limit of 200
    // and 20-pixel lines, layout stops after the first word of the tenth line.
    if (blockHeight >= heightLimit) break;
  }
  Height = blockHeight;

  // A margin of 5 pixels on each side: on a 320-pixel-wide screen, text 100 wide is copied to x =
  // 110, and its frame starts at 105 and is 110 wide.
  SDL_Rect frame{static_cast<int>((Parent->Width - Width) / 2 - 5),
                 static_cast<int>((Parent->Height - Height) / 2 - 5), static_cast<int>(Width + 10),
                 static_cast<int>(Height + 10)};
  if (HWND == nullptr) return;

  vexilo::draw::Rect(HWND, kWhite, frame, 0);
  // Just the part holding text is copied, so the screen around the frame stays visible.
  SDL_Rect area{0, 0, static_cast<int>(Width), static_cast<int>(Height)};
  SDL_Rect pos{static_cast<int>(std::min(sysres::UI::Width, Parent->Width / 2 - Width / 2)),
               static_cast<int>(std::min(sysres::UI::Height, Parent->Height / 2 - Height / 2)), 0,
               0};
  vexilo::surface::Blit(HWND, CanvasHWND, &pos, &area);
  // The outline comes last so that neither the white rectangle nor the copied text can cover it.
  vexilo::draw::Rect(HWND, kBlack, frame, 1);
}

std::unique_ptr<MessageBox> NewMessageBox() {
  auto box = std::make_unique<MessageBox>();
  box->Color = defaultLabelColor();
  return box;
}

}  // namespace sysres::UI
