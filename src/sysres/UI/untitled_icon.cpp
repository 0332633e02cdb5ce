#include "sysres/UI/untitled_icon.h"

#include <algorithm>

#include "sysres/UI/fonts.h"
#include "sysres/UI/icon_pool.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/problems.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"
#include "vexilo/utf8/utf8.h"

namespace sysres::UI {

namespace {

// Unicode simple case mapping of every character; the result is UTF-8. A byte that begins no
// UTF-8 character is the character of its own value (so a single byte 0x80-0xFF, as the menu
// reader passes them, is U+0080-U+00FF).
std::string mapCase(const std::string& word, bool upper) {
  std::string out;
  for (size_t i = 0; i < word.size();) {
    const vexilo::utf8::Character c = vexilo::utf8::At(word, i);
    vexilo::utf8::Append(
        out, upper ? vexilo::utf8::ToUpper(c.CodePoint) : vexilo::utf8::ToLower(c.CodePoint));
    i += c.Length;
  }
  return out;
}

}  // namespace

void UntitledIcon::Init() {
  // The pool decodes the blank picture once per path; each icon gets its own copy, since Draw
  // writes the letters into it.
  BG = vexilo::SurfacePtr(SDL_DuplicateSurface(MyIconPool->BlankTile(BlankPng, Width, Height)));
  if (BG == nullptr) {
    vexilo::log::Abort(
        vexilo::log::Sprintf("Load %s failed: %s", BlankPng.c_str(), SDL_GetError()));
  }
}

void UntitledIcon::SetWords(const std::vector<std::string>& words) {
  if (words.size() == 2) {
    Words[0] = mapCase(words[0], true);
    Words[1] = mapCase(words[1], false);
    Text = vexilo::font::Render(FontObj, Words[0] + Words[1], true, *Color, nullptr);
  } else if (words.size() == 1) {
    Words[0] = mapCase(words[0], true);
  }
}

void UntitledIcon::Draw() {
  // Without letters (SetWords never had two words) the blank picture stays as it is.
  if (BG == nullptr || Text == nullptr) return;
  const int64_t tw = vexilo::surface::GetWidth(Text.get());
  const int64_t th = vexilo::surface::GetHeight(Text.get());
  SDL_Rect pos{static_cast<int>(std::min(Width, Width / 2 - tw / 2)),
               static_cast<int>(std::min(Height, Height / 2 - th / 2)), 0, 0};
  vexilo::surface::Blit(BG.get(), Text.get(), &pos, nullptr);
}

SDL_Surface* UntitledIcon::Surface() {
  Draw();
  return BG.get();
}

namespace {

std::unique_ptr<UntitledIcon> newUntitledIcon(const std::string& blankPng) {
  auto icon = std::make_unique<UntitledIcon>();
  icon->FontObj = Lookup(Fonts, "varela40");
  icon->Color = std::make_shared<const vexilo::Color>(vexilo::Color{83, 83, 83, 255});
  icon->BlankPng = blankPng;
  return icon;
}

}  // namespace

std::unique_ptr<UntitledIcon> NewUntitledIcon() {
  return newUntitledIcon(SystemPicturePath(kBlankPicture));
}

vexilo::SurfacePtr GeneratedIcon(const std::string& text) {
  return GeneratedIcon(text, SystemPicturePath(kBlankPicture));
}

vexilo::SurfacePtr GeneratedIcon(const std::string& text, const std::string& blankPng) {
  std::vector<std::string> words{"P", "k"};
  if (text.size() >= 2) {
    words = {text.substr(0, 1), text.substr(1, 1)};
  } else if (text.size() == 1) {
    words = {text, text};
  }
  std::unique_ptr<UntitledIcon> icon = newUntitledIcon(blankPng);
  icon->Init();
  icon->SetWords(words);
  icon->Surface();
  return std::move(icon->BG);
}

}  // namespace sysres::UI
