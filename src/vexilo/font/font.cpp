/*
 * Opens fonts over SDL streams, measures text and renders it to surfaces with SDL2_ttf. An opened
 * font is registered with the detail functions under its file path, and those are asked for a kept
 * size or blended picture before SDL2_ttf does the work. Texts that are empty or zero wide become
 * a blank surface, while other rendering failures stop the program. The library has to be running
 * before a font is opened. BlendedText sits on top and holds one rendering and its size for
 * callers that draw the same text repeatedly.
 */
#include "vexilo/font/font.h"

#include <algorithm>

#include "vexilo/file/file.h"
#include "vexilo/font/widths.h"
#include "vexilo/log/log.h"

namespace vexilo::font {

void Init() {
  // The TTF_WasInit test keeps repeated calls from adding holds that nothing would release.
  if (TTF_WasInit() == 0 && TTF_Init() < 0) {
    log::Abort(log::Sprintf("font Init failed %s", TTF_GetError()));
  }
}

Library::Library() {
  // No TTF_WasInit test here: SDL2_ttf counts its starts, and each Library needs a start of its
  // own to balance the TTF_Quit in its destructor.
  if (TTF_Init() < 0) log::Abort(log::Sprintf("font Init failed %s", TTF_GetError()));
}

Library::~Library() {
  TTF_Quit();
}

Result<TTF_Font*> OpenFont(const std::string& path, int64_t size) {
  if (TTF_WasInit() == 0) log::Abort("Init Font by using font.Init() first");
  if (size < 1) size = 1;
  Result<SDL_RWops*> stream = file::OpenStream(path);
  if (!stream) return Result<TTF_Font*>::Failure(stream.Error());
  // As when SDL2_ttf opens the file itself: the font reads the stream as it goes and owns it.
  TTF_Font* f = TTF_OpenFontRW(stream.Value, 1, static_cast<int>(size));
  // The argument 1 above hands the stream over even when opening fails, so there is nothing to
  // close here.
  if (f == nullptr) return Result<TTF_Font*>::Failure(TTF_GetError());
  detail::RememberFile(f, -1, path);
  return f;
}

Result<TTF_Font*> OpenFontShared(int fd, const std::string& path, int64_t size) {
  if (TTF_WasInit() == 0) log::Abort("Init Font by using font.Init() first");
  if (size < 1) size = 1;
  SDL_RWops* stream = file::SharedStream(fd);
  if (stream == nullptr) return Result<TTF_Font*>::Failure("Couldn't open " + path);
  // Closing this stream leaves fd open, but glyphs are loaded on demand, so fd has to stay open as
  // long as the font does.
  TTF_Font* f = TTF_OpenFontRW(stream, 1, static_cast<int>(size));
  if (f == nullptr) return Result<TTF_Font*>::Failure(TTF_GetError());
  detail::RememberFile(f, fd, path);
  return f;
}

void Close(TTF_Font* font) {
  if (font == nullptr) return;
  // Forgotten before the close, since a later font may be given the same address.
  detail::ForgetFile(font);
  TTF_CloseFont(font);
}

TTF_Font* Font(const std::string& path, int64_t size) {
  Result<TTF_Font*> f = OpenFont(path, size);
  if (!f) log::Abort(log::Sprintf("Open font %s failed %s", path.c_str(), f.Error().c_str()));
  return f.Value;
}

namespace {

// TTF_SizeUTF8, through the kept sizes when there are any.
bool measure(TTF_Font* font, const std::string& text, int* w, int* h) {
  bool measured = false;
  // True means the kept sizes answered, and measured then tells whether the text could be
  // measured; false falls through to SDL2_ttf.
  if (detail::KeptSize(font, text, w, h, &measured)) return measured;
  return TTF_SizeUTF8(font, text.c_str(), w, h) == 0;
}

}  // namespace

void KeepCaptions(const std::string& path) {
  detail::LoadSizes(path);
}

bool SaveKeptCaptions() {
  return detail::SaveSizes();
}

void StopKeepingCaptions() {
  detail::StopKeeping();
}

std::pair<int64_t, int64_t> Size(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (font == nullptr || !measure(font, text, &w, &h)) {
    log::Println(log::Sprintf("Get size of %s failed", text.c_str()));
    return {0, 0};
  }
  return {w, h};
}

void SetBold(TTF_Font* font, bool bold) {
  if (font == nullptr) return;
  int style = TTF_GetFontStyle(font);
  // Only the bold bit changes: bold italic (3) with bold cleared leaves italic (2).
  style = bold ? (style | TTF_STYLE_BOLD) : (style & ~TTF_STYLE_BOLD);
  TTF_SetFontStyle(font, style);
}

int64_t LineSize(TTF_Font* font) {
  return font != nullptr ? TTF_FontLineSkip(font) : 0;
}

namespace {

// What an empty text renders to: 1 x font height (1 x 1 without a font), filled with the
// background when one is given (opaque), else transparent through its colour key on the all-zero
// pixels.
SurfacePtr blankLine(TTF_Font* font, const Color* background) {
  SurfacePtr s = surface::Surface(1, font != nullptr ? std::max(TTF_FontHeight(font), 1) : 1);
  if (background != nullptr) {
    surface::FillRect(
        s.get(), nullptr,
        SDL_MapRGB(s->format, static_cast<Uint8>(background->R), static_cast<Uint8>(background->G),
                   static_cast<Uint8>(background->B)));
  } else {
    SDL_SetColorKey(s.get(), SDL_TRUE, 0);
  }
  return s;
}

// SDL2_ttf refuses a text whose glyphs all have zero advance (U+200B, U+FEFF, a soft hyphen...).
bool hasZeroWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w == 0;
}

}  // namespace

SurfacePtr Render(TTF_Font* font, const std::string& text, bool antialias, const Color& color,
                  const Color* background) {
  if (text.empty() || font == nullptr) return blankLine(font, background);
  SDL_Surface* s = nullptr;
  if (!antialias) {
    s = TTF_RenderUTF8_Solid(font, text.c_str(), color.ToSDL());
  } else if (background != nullptr) {
    s = TTF_RenderUTF8_Shaded(font, text.c_str(), color.ToSDL(), background->ToSDL());
  } else {
    SurfacePtr kept;
    std::string key;
    if (detail::KeptPicture(font, text, color, &kept, &key)) return kept;
    s = TTF_RenderUTF8_Blended(font, text.c_str(), color.ToSDL());
    // This runs before the null checks below, so s may still be null here.
    detail::KeepPicture(key, s);
  }
  // A text that renders to zero width draws nothing, like an empty one; anything else that
  // SDL2_ttf cannot render stays a fatal stop.
  if (s == nullptr && hasZeroWidth(font, text)) return blankLine(font, background);
  if (s == nullptr) {
    const char* family = TTF_FontFaceFamilyName(font);
    log::Abort(log::Sprintf("%s Render failed  %s", family ? family : "", TTF_GetError()));
  }
  if (!antialias && background != nullptr) {
    // A solid rendering is palettised, with index 0 as its transparent background. Dropping the
    // colour key and recolouring entry 0 fills the background without touching a pixel.
    SDL_SetColorKey(s, SDL_FALSE, 0);
    if (s->format->palette != nullptr && s->format->palette->ncolors >= 1) {
      SDL_Color bg = background->ToSDL();
      bg.a = 255;
      SDL_SetPaletteColors(s->format->palette, &bg, 0, 1);
    }
  }
  return SurfacePtr(s);
}

void BlendedText::keep(TTF_Font* font, const std::string& text, const Color& color) {
  // Read afresh on each call, because SetBold can change a font behind an unchanged pointer. A
  // null font gets zeros, as it must not be queried.
  const Settings settings =
      font == nullptr ? Settings{} : Settings{TTF_GetFontStyle(font),   TTF_FontHeight(font),
                                              TTF_GetFontOutline(font), TTF_GetFontHinting(font),
                                              TTF_GetFontKerning(font), TTF_GetFontSDF(font)};
  if (font == font_ && settings == settings_ && color == color_ && text == text_) return;
  surface_.reset();
  measured_ = false;
  font_ = font;
  text_ = text;
  color_ = color;
  settings_ = settings;
}

SDL_Surface* BlendedText::Get(TTF_Font* font, const std::string& text, const Color& color) {
  keep(font, text, color);
  if (surface_ == nullptr) surface_ = Render(font, text, true, color, nullptr);
  return surface_.get();
}

// Size shares its key with Get, so calling it with another text, font or colour also frees the
// surface Get returned.
bool BlendedText::Size(TTF_Font* font, const std::string& text, const Color& color, int* w,
                       int* h) {
  keep(font, text, color);
  if (!measured_) {
    if (surface_ != nullptr) {
      w_ = surface_->w;
      h_ = surface_->h;
    } else if (text.empty() || font == nullptr || !measure(font, text, &w_, &h_) || w_ == 0) {
      // A text with zero width but a real height also becomes 0 x 0, so w_ alone decides the
      // result.
      w_ = h_ = 0;
    }
    // Set after a failure too, so a text that does not measure is not tried again until the key
    // changes.
    measured_ = true;
  }
  *w = w_;
  *h = h_;
  return w_ > 0;
}

}  // namespace vexilo::font
