#pragma once
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <utility>

#include "vexilo/color/color.h"
#include "vexilo/result/result.h"
#include "vexilo/surface/surface.h"

namespace vexilo::font {

// Starts SDL2_ttf unless it runs already.
void Init();

// A hold on SDL2_ttf for an owner of fonts: made, it starts the library or counts one hold
// more; destroyed, one fewer, and the last hold's end shuts the library down. Its owner closes
// its fonts before the hold ends.
class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};
// Opens a TrueType file; a size below 1 becomes 1. Fonts stay open for the process's life. Only
// a regular file (or a link to one) is opened: a FIFO or device in its place fails at once.
TTF_Font* Font(const std::string& path, int64_t size);
// The same without the stop: the font, or SDL2_ttf's reason when the file cannot be opened.
Result<TTF_Font*> OpenFont(const std::string& path, int64_t size);
// The same from an open regular file that stays open elsewhere (see file::SharedStream): one
// descriptor serves every size of a file. path only names the file in the error.
Result<TTF_Font*> OpenFontShared(int fd, const std::string& path, int64_t size);
// Closes a font opened here (a null one is nothing to close).
void Close(TTF_Font* font);
// A null font (one a checker could not open) measures and renders nothing: (0, 0), a line
// height of 0, a blank 1 x 1 surface; nothing of it reaches SDL2_ttf.
// Width and height of the rendered text; (0, 0) and a line on standard output on failure.
std::pair<int64_t, int64_t> Size(TTF_Font* font, const std::string& text);
// Captions kept from one start to the next. After KeepCaptions, Size and BlendedText::Size
// take a text's size, and a blended Render its picture, from the table read from path when it
// holds one for the same font file (its device, inode, length and times), font settings,
// library versions, text (and colour), and measure or render the rest into it. Only fonts
// opened by this module are kept; a missing or damaged file gives an empty table. The results
// are those of measuring and rendering, byte for byte.
void KeepCaptions(const std::string& path);
// Writes the sizes and pictures used since KeepCaptions (or the last save) to its file,
// through a temporary file renamed over it, and forgets the unused ones; nothing when nothing
// changed; once a start. From then on kept sizes still serve, but new texts are measured and
// rendered without being kept, and the kept pictures leave memory, so that a long-running
// program's table does not grow. False when the file cannot be written (a cache: the caller
// goes on without it).
bool SaveKeptCaptions();
// Measures and renders every text again, keeping nothing.
void StopKeepingCaptions();
// Sets or clears only the bold bit of the font's style.
void SetBold(TTF_Font* font, bool bold);
// The font's line distance in pixels.
int64_t LineSize(TTF_Font* font);
// Renders UTF-8 text: solid without anti-aliasing, shaded with a background, else blended.
// An empty text, or one whose characters all have zero width, gives a 1 x font-height surface,
// filled with the background or transparent. Any other rendering failure is a fatal stop.
SurfacePtr Render(TTF_Font* font, const std::string& text, bool antialias, const Color& color,
                  const Color* background);

// One blended rendering of a text kept for the next draw: a caption drawn every frame is
// rendered again only when its text, font, colour or the font's settings (style, size,
// outline, hinting, kerning, SDF) have changed. Fonts are never closed, so a font pointer
// names one font for the process's life. A copy starts empty.
class BlendedText {
 public:
  BlendedText() = default;
  BlendedText(const BlendedText&) {}
  BlendedText& operator=(const BlendedText&) {
    surface_.reset();
    measured_ = false;
    return *this;
  }

  // What Render(font, text, true, color, nullptr) gives; owned here, valid until the next Get.
  SDL_Surface* Get(TTF_Font* font, const std::string& text, const Color& color);
  // The size of what Get gives, without rendering; remembered like the rendering. False for a
  // text that does not measure or measures zero wide (SDL2_ttf would not render it as it is).
  bool Size(TTF_Font* font, const std::string& text, const Color& color, int* w, int* h);

 private:
  struct Settings {
    int style, height, outline, hinting, kerning, sdf;
    bool operator==(const Settings&) const = default;
  };
  // Makes (font, text, color) and the font's settings the kept key; a changed key forgets the
  // rendering and the size.
  void keep(TTF_Font* font, const std::string& text, const Color& color);

  SurfacePtr surface_;
  bool measured_ = false;  // w_ and h_ hold the key's size (0 x 0: it does not measure)
  int w_ = 0, h_ = 0;
  TTF_Font* font_ = nullptr;
  std::string text_;
  Color color_;
  Settings settings_{};
};

}  // namespace vexilo::font
