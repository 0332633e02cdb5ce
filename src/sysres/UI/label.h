#pragma once
// Text widgets: a one-line caption (Label) and the centred word-wrapped message box.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "vexilo/color/color.h"
#include "vexilo/font/font.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class MainScreen;

// How widgets hold a colour: shared with whoever gave it; null means "no colour given".
using ColorRef = std::shared_ptr<const vexilo::Color>;

// What an icon holds its caption through.
class LabelInterface {
 public:
  virtual ~LabelInterface();

  virtual std::pair<int64_t, int64_t> Coord() const = 0;
  virtual void Draw() = 0;
  virtual std::string GetText() const = 0;
  virtual void Init(const std::string& text, TTF_Font* font, ColorRef color) = 0;
  virtual void NewCoord(int64_t x, int64_t y) = 0;
  virtual void SetCanvasHWND(SDL_Surface* canvas) = 0;
  virtual void SetColor(ColorRef color) = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::pair<int64_t, int64_t> Size() const = 0;
};

// One line of text drawn with its top-left corner at (PosX, PosY) on CanvasHWND.
class Label : public LabelInterface {
 public:
  int64_t PosX = 0;
  int64_t PosY = 0;
  int64_t Width = 0;  // the text's size as the font measured it at Init/SetText
  int64_t Height = 0;
  std::string Text;
  TTF_Font* FontObj = nullptr;        // from the shared font table, not owned
  ColorRef Color;                     // text colour
  SDL_Surface* CanvasHWND = nullptr;  // the target Draw blits onto, not owned

  std::pair<int64_t, int64_t> Coord() const override;
  void Draw() override;
  std::string GetText() const override;
  // A null colour keeps the colour already set.
  void Init(const std::string& text, TTF_Font* font, ColorRef color) override;
  void NewCoord(int64_t x, int64_t y) override;
  void SetCanvasHWND(SDL_Surface* canvas) override;
  void SetColor(ColorRef color) override;
  void SetText(const std::string& text) override;
  std::pair<int64_t, int64_t> Size() const override;
  // Lets go of the text as last drawn; the next Draw renders it again, the same pixels.
  void ForgetRendering();

 private:
  vexilo::font::BlendedText rendered;  // the text as last drawn
};

// A label with colour (83, 83, 83, 255) and everything else zero or null.
std::unique_ptr<Label> NewLabel();

// A label that lays its text out in words over several lines and shows it centred on the
// parent's canvas in a white box with a black one-pixel frame. CanvasHWND is the box's own
// off-screen surface (held in ownCanvas); Width/Height are the laid-out block's size.
class MessageBox : public Label {
 public:
  MainScreen* Parent = nullptr;  // gives the size and the canvas; set before Init; not owned
  SDL_Surface* HWND = nullptr;   // the parent's canvas, taken at Init; not owned
  vexilo::SurfacePtr ownCanvas;  // owns what the inherited CanvasHWND points at

  void Init(const std::string& text, TTF_Font* font, ColorRef color) override;
  // Stores the text only; Draw lays it out.
  void SetText(const std::string& text) override;
  void Draw() override;
};

std::unique_ptr<MessageBox> NewMessageBox();

}  // namespace sysres::UI
