// kitdemo: draws one test picture with the toolkit, shows it, writes a few measurements, then
// answers the same keys as the launcher's loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "programs/loop.h"
#include "vexilo/color/color.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/display/display.h"
#include "vexilo/draw/draw.h"
#include "vexilo/draw/line.h"
#include "vexilo/draw/rect.h"
#include "vexilo/font/font.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/surface/surface.h"
#include "vexilo/utf8/utf8.h"
#include "vexilo/vexilo.h"

namespace {

namespace log = vexilo::log;
using vexilo::Color;

const Color kBackground{255, 255, 255, 255};
const Color kOutline{129, 235, 234, 255};
const Color kLine{255, 44, 255, 255};
const Color kRoundRect{0, 213, 222, 255};
const Color kText{234, 123, 12, 255};
const Color kTextBox{0, 0, 111, 255};

// Below the default skin's folder, wherever vexilo::datadir finds it.
constexpr const char* kCorners = "/sys.res/pocketron/icons/roundcorners.png";
constexpr const char* kFont = "/truetype/NotoSansCJK-Regular.ttf";

// "Test " and seventeen characters (Kanbun marks, CJK compatibility ideographs), each
// followed by a space.
std::string testText() {
  std::string text = "Test ";
  auto add = [&text](char32_t c) {
    vexilo::utf8::Append(text, c);
    text += ' ';
  };
  for (char32_t c = 0x3191; c <= 0x3196; ++c) add(c);
  for (char32_t c = 0xF900; c <= 0xF90A; ++c) add(c);
  return text;
}

// Holds a surface of the picture until the process ends, which releases everything: nothing is
// freed when the loop returns, and main ends with std::_Exit, which destroys nothing.
SDL_Surface* keep(vexilo::SurfacePtr surface) {
  static std::vector<vexilo::SurfacePtr> kept;
  kept.push_back(std::move(surface));
  return kept.back().get();
}

int run() {
  namespace surface = vexilo::surface;
  vexilo::display::Init();
  SDL_Surface* back = vexilo::display::SetMode(320, 240, 0, 32);
  surface::Fill(back, kBackground);
  vexilo::draw::Rect(back, kOutline, SDL_Rect{12, 10, 12, 10}, 1);
  log::Println(std::to_string(back->pitch));
  log::Println(std::to_string(back->format->BytesPerPixel));

  SDL_Surface* corners =
      keep(vexilo::image::Load(vexilo::datadir::Find("skin/default") + kCorners));
  log::Println("WxH:  " + std::to_string(corners->w) + " " + std::to_string(corners->h));
  const SDL_Rect places[] = {{0, 0, 0, 0}, {310, 0, 0, 0}, {0, 230, 0, 0}, {310, 230, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SDL_Rect piece{0, 10 * i, 10, 10};
    surface::Blit(back, corners, &places[i], &piece);
  }

  vexilo::draw::Line(back, kLine, 0, 100, 320, 100, 3);
  vexilo::draw::Line(back, kLine, 10, 0, 10, 250, 4);  // runs past the bottom edge: clipped
  SDL_Rect round{3, 120, 200, 30};
  vexilo::draw::AARoundRect(back, round, kRoundRect, 10, 0, kRoundRect);

  vexilo::font::Init();
  TTF_Font* font = vexilo::font::Font(vexilo::datadir::Find("skin/default") + kFont, 15);
  const int64_t lineSize = vexilo::font::LineSize(font);
  log::Println(std::to_string(lineSize));

  const std::string text = testText();
  SDL_Surface* first = keep(vexilo::font::Render(font, text, true, kText, nullptr));
  const int64_t w = first->w, h = first->h;
  SDL_Rect at{static_cast<int>(std::min<int64_t>(160 - w / 2, 320)),
              static_cast<int>(std::min<int64_t>(100 - h / 2, 240)), 0, 0};
  surface::Blit(back, first, &at, nullptr);
  // The second line is placed with the first one's size: both have the same size, so they
  // stand exactly one line distance apart.
  SDL_Surface* second = keep(vexilo::font::Render(font, text, true, kText, &kTextBox));
  at.y = static_cast<int>(std::min<int64_t>(100 + lineSize - h / 2, 240));
  surface::Blit(back, second, &at, nullptr);
  vexilo::display::Flip();

  return programs::RunLoop("kitdemo test run event");
}

}  // namespace

int main() {
  setenv("SDL_VIDEO_CENTERED", "1", 1);
  vexilo::Startup();
  int code = 0;
  vexilo::mainthread::MainThreadRun([&code] { code = run(); });
  std::fflush(stdout);
  std::_Exit(code);
}
