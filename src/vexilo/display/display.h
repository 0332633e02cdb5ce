#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace vexilo::display {

// Starts SDL (timer, audio, video, joystick, haptic, game controller, events) on the main
// thread; a failure is a fatal stop. Returns true.
bool Init();
// Fatal stop unless Init has run.
void AssertInited();
// Opens the window (titled "vexilo" unless SetTitle said otherwise, centred only when
// SDL_VIDEO_CENTERED is exactly "1") and returns the back buffer, a toolkit surface of the
// window surface's size owned by this module.
SDL_Surface* SetMode(int32_t width, int32_t height, uint32_t flags, int32_t depth);
// The title of the windows that SetMode (and RetakeScreen) open from now on, for a program
// that names its window itself; called before SetMode, on the thread that calls it.
void SetTitle(const std::string& title);
// Copies the back buffer onto the window surface and shows it. Nothing before SetMode.
void Flip();

// Watches the frames that Flip shows, without changing them: BeforeFlip runs on the caller's
// thread before the frame is shown (a program may wait there to pace its frames, or answer
// false to leave this frame unshown: the back buffer keeps it and a later Flip shows the newest
// one), AfterFlip once it is shown, with the window surface holding exactly what the screen
// shows.
class FlipHook {
 public:
  virtual ~FlipHook() = default;
  virtual bool BeforeFlip() = 0;
  virtual void AfterFlip(SDL_Surface* shown) = 0;
};
// Installs the hook (not owned); null, the default, removes it.
void SetFlipHook(FlipHook* hook);

// Gives the screen up to another program. On a window system the window is hidden; on a
// console video driver (KMS/DRM and the like), where only one program can hold the display,
// the window is closed and the video subsystem shut down. Nothing before SetMode.
void ReleaseScreen();
// Takes the screen back after ReleaseScreen: the window is shown again, or video is brought
// back up and the window opened again at its size. The back buffer stays the same surface;
// the caller redraws and flips.
void RetakeScreen();
// True for the video drivers on which ReleaseScreen shuts video down.
bool IsConsoleDriver(const char* driver);

// The display state, for callers that need to look at it.
bool Inited();
SDL_Window* Window();
SDL_Surface* WinSurface();
SDL_Surface* BigSurface();

}  // namespace vexilo::display
