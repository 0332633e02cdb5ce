#include "sysres/UI/untitled_icon.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <unordered_map>

#include "sysres/UI/fonts.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/util_funcs.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// glibc's C.UTF-8 carries the Unicode simple case mappings, independent of the user's locale.
locale_t unicodeLocale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

// Decodes UTF-8; a byte that does not start a valid sequence is the character of its own code
// point (so a single byte 0x80-0xFF, as the menu reader passes them, is U+0080-U+00FF).
std::u32string decode(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Sequence length, payload bits of the lead byte, and the smallest code point the
    // length may carry (anything shorter is an overlong form).
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
      min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
      min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
      min = 0x10000;
    }
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (valid && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Unicode simple case mapping of every character; the result is UTF-8.
std::string mapCase(const std::string& word, bool upper) {
  std::u32string chars = decode(word);
  for (char32_t& c : chars) {
    const auto wc = static_cast<wint_t>(c);
    c = static_cast<char32_t>(upper ? towupper_l(wc, unicodeLocale())
                                    : towlower_l(wc, unicodeLocale()));
  }
  return encode(chars);
}

}  // namespace

void UntitledIcon::Init() {
  // The blank picture is decoded once per path; each icon gets its own copy, since Draw writes
  // the letters into it. Only the shell's thread makes icons: no lock.
  static std::unordered_map<std::string, vexilo::SurfacePtr> decoded;
  vexilo::SurfacePtr& blank = decoded[BlankPng];
  if (blank == nullptr) {
    std::string error;
    if (CurrentProblemSink() != nullptr && platform::DecodePicture(BlankPng, error) == nullptr) {
      // Reported and replaced by an empty tile; a checker reports the skin's pictures itself.
      if (!Checking()) {
        Report(BlankPng, Severity::Error,
               "cannot be decoded (" + error + "): generated icons get an empty tile");
      }
      blank = vexilo::surface::Surface(Width, Height);
    } else {
      blank = platform::LoadPicture(BlankPng);
    }
  }
  BG = vexilo::SurfacePtr(SDL_DuplicateSurface(blank.get()));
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
