#include "vexilo/display/display.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"
#include "vexilo/surface/surface.h"

namespace vexilo::display {

namespace {
// Written once by Init and SetMode before any drawing; read afterwards.
bool inited = false;
SDL_Window* window = nullptr;
SDL_Surface* winSurface = nullptr;
SurfacePtr bigSurface;
// Set by the program before its first frame; read by Flip on the drawing thread.
FlipHook* flipHook = nullptr;
// What ReleaseScreen did, so that RetakeScreen undoes exactly that.
bool released = false;
bool videoShutDown = false;
// Set before the window opens, read by the main thread's jobs: the job queue orders the two.
std::string title = "vexilo";
// Back buffers of earlier SetMode calls: callers may still draw into them, so they stay
// allocated, like the windows they belonged to, until the process ends.
std::vector<SurfacePtr> earlierSurfaces;
}  // namespace

namespace {

// While it lives, X11's input method reads an empty Compose table instead of the locale's.
// The programs take key presses, never composed text, yet opening the input method during
// SDL's start parses the locale's whole table (several thousand sequences), about a third of
// SDL's start under X. Key events do not depend on the table: SDL sends a key that the input
// method filters all the same. The variable is put back as it was before anything else reads
// the environment, so what the programs start later sees it unchanged. No other thread may read
// the environment meanwhile (setenv may move it): the programs ask nothing of it until Init ends.
class EmptyComposeTable {
 public:
  EmptyComposeTable() {
    if (const char* value = std::getenv(kName)) saved_ = value;
    setenv(kName, "/dev/null", 1);
  }
  ~EmptyComposeTable() {
    if (saved_) {
      setenv(kName, saved_->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }
  EmptyComposeTable(const EmptyComposeTable&) = delete;
  EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

 private:
  static constexpr const char* kName = "XCOMPOSEFILE";
  std::optional<std::string> saved_;
};

}  // namespace

bool Init() {
  mainthread::MainThreadCall([] {
    const EmptyComposeTable emptyCompose;
    // The back buffer is copied onto the window surface in software; letting SDL back that
    // surface with a GL texture instead would start a GL driver (a software one on most X
    // servers), doubling start-up and the cost of every Flip. The environment still decides.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK |
                 SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
      log::Abort(SDL_GetError());
    }
    // SDL's KMS/DRM driver has no window surface in memory of its own: there it must be a
    // texture (drawn through GLES, by Mesa in software where the chip has no 3-D driver), or
    // no window surface is made at all, with no message. The environment still decides.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcasecmp(driver, "KMSDRM") == 0) {
      SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2", SDL_HINT_DEFAULT);
    }
  });
  inited = true;
  return inited;
}

void AssertInited() {
  if (!inited) log::Abort("run vexilo.DisplayInit first");
}

SDL_Surface* SetMode(int32_t width, int32_t height, uint32_t flags, int32_t /*depth*/) {
  AssertInited();
  mainthread::MainThreadCall([&] {
    const char* centred = std::getenv("SDL_VIDEO_CENTERED");
    int pos = (centred != nullptr && std::strcmp(centred, "1") == 0) ? SDL_WINDOWPOS_CENTERED
                                                                     : SDL_WINDOWPOS_UNDEFINED;
    window = SDL_CreateWindow(title.c_str(), pos, pos, width, height, flags | SDL_WINDOW_SHOWN);
    if (window == nullptr) log::Abort(SDL_GetError());
    winSurface = SDL_GetWindowSurface(window);
    if (winSurface == nullptr) log::Abort(SDL_GetError());
    if (bigSurface != nullptr) earlierSurfaces.push_back(std::move(bigSurface));
    bigSurface = surface::Surface(winSurface->w, winSurface->h);
  });
  return bigSurface.get();
}

void SetTitle(const std::string& name) {
  title = name;
}

void Flip() {
  if (flipHook != nullptr && !flipHook->BeforeFlip()) return;
  mainthread::MainThreadCall([] {
    if (winSurface != nullptr && bigSurface != nullptr) {
      surface::Blit(winSurface, bigSurface.get(), nullptr, nullptr);
    }
    if (window != nullptr) SDL_UpdateWindowSurface(window);
  });
  // The job has finished, so the window surface may be read from this thread.
  if (flipHook != nullptr) flipHook->AfterFlip(winSurface);
}

void SetFlipHook(FlipHook* hook) {
  flipHook = hook;
}

bool IsConsoleDriver(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* console : {"KMSDRM", "KMSDRM_LEGACY", "RPI", "vivante", "DirectFB"}) {
    if (SDL_strcasecmp(driver, console) == 0) return true;
  }
  return false;
}

void ReleaseScreen() {
  mainthread::MainThreadCall([] {
    if (window == nullptr || released) return;
    released = true;
    videoShutDown = IsConsoleDriver(SDL_GetCurrentVideoDriver());
    if (!videoShutDown) {
      SDL_HideWindow(window);
      return;
    }
    SDL_DestroyWindow(window);
    window = nullptr;
    winSurface = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  });
}

void RetakeScreen() {
  mainthread::MainThreadCall([] {
    if (!released) return;
    released = false;
    if (!videoShutDown) {
      SDL_ShowWindow(window);
      SDL_RaiseWindow(window);
      winSurface = SDL_GetWindowSurface(window);
      if (winSurface == nullptr) log::Abort(SDL_GetError());
      return;
    }
    videoShutDown = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) log::Abort(SDL_GetError());
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              bigSurface->w, bigSurface->h, SDL_WINDOW_SHOWN);
    if (window == nullptr) log::Abort(SDL_GetError());
    winSurface = SDL_GetWindowSurface(window);
    if (winSurface == nullptr) log::Abort(SDL_GetError());
  });
}

bool Inited() {
  return inited;
}
SDL_Window* Window() {
  return window;
}
SDL_Surface* WinSurface() {
  return winSurface;
}
SDL_Surface* BigSurface() {
  return bigSurface.get();
}

}  // namespace vexilo::display
