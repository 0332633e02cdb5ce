#include "shell/preview.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "programs/startup.h"
#include "shell/kept_lists.h"
#include "shell/opaque.h"
#include "shell/run_command.h"
#include "shell/state.h"
#include "sysres/DBUS/dbus.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/title_bar.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"

namespace shell {

namespace {

namespace UI = sysres::UI;

// The network state given on the command line.
class FixedWifi : public sysres::DBUS::DBusInterface {
 public:
  explicit FixedWifi(int64_t strength) : strength_(strength) {}
  // Connected means a signal that is not 0, as the network client has it.
  bool IsWifiConnectedNow() override { return strength_ != 0; }
  int64_t WifiStrength() override { return strength_; }

 private:
  int64_t strength_;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An opaque copy of what the screen shows.
OwnedSurface copyShown(SDL_Surface* shown) {
  return OwnedSurface(SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB24, 0));
}

// Keeps a copy of every frame shown while it records.
class FrameRecorder : public vexilo::display::FlipHook {
 public:
  bool BeforeFlip() override { return true; }
  void AfterFlip(SDL_Surface* shown) override {
    if (recording_ && shown != nullptr) frames_.push_back(copyShown(shown));
  }
  void Start() {
    frames_.clear();
    recording_ = true;
  }
  std::vector<OwnedSurface> Stop() {
    recording_ = false;
    return std::move(frames_);
  }

 private:
  bool recording_ = false;
  std::vector<OwnedSurface> frames_;
};

std::string pictureName(size_t step, size_t frame) {
  char name[32];
  if (frame == 0) {
    std::snprintf(name, sizeof name, "%03zu.png", step);
  } else {
    std::snprintf(name, sizeof name, "%03zu-%02zu.png", step, frame);
  }
  return name;
}

// Writes the picture; stops the preview with status 2 when it cannot.
void save(SDL_Surface* picture, const std::string& path) {
  if (picture == nullptr || IMG_SavePNG(picture, path.c_str()) != 0) {
    std::fprintf(stderr, "pocketron-shell: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    std::fflush(stdout);
    std::_Exit(2);
  }
}

vexilo::event::Event keyDown(const std::string& name) {
  vexilo::event::Event e;
  e.Clear();
  e.Type = vexilo::event::EVENT_KEYDOWN;
  e.Data["Key"] = name;
  e.Data["Mod"] = "0";
  e.Data["Repeat"] = "0";
  return e;
}

// The launch's input pause, begun by a thread of its own: waited for, so that it cannot begin
// after it was ended, then ended as the live shell ends it when the program is back. Bounded,
// so that a pause that never comes cannot hold the preview.
void endInputPause() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!vexilo::event::Paused() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  vexilo::event::Resume();
}

// The run events a key has posted: each is reported as the live shell would run it, and
// taken as ended at once: the pause of input ends and the page is shown again, as the live
// shell shows it when a program is back. False when the key ran nothing.
bool reportRuns(UI::MainScreen& screen, KeptLists& lists, KeptPages& pages) {
  bool ran = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) {
    vexilo::event::Event& e = vexilo::event::map_events(&ev);
    if (e.Type == vexilo::event::EVENT_USER) {
      const RunRequest request = RequestFor(e.Data["Msg"], screen);
      vexilo::log::ProgramLine("would run: " + vexilo::log::EscapeControls(request.text));
      // As the live shell, the entry run is the newest of the recently played.
      std::string problem;
      lists.AddRecent(UI::ChosenEntryPath(screen), problem);
      pages.Show(screen);
      ran = true;
    }
  }
  if (ran) {
    endInputPause();
    screen.Draw();
    screen.SwapAndShow();
  }
  return ran;
}

void reportProblem(const std::string& problem) {
  std::fprintf(stderr, "pocketron-shell: %s\n", vexilo::log::EscapeControls(problem).c_str());
}

// The screen brought where the live shell started without --resume would bring it from the
// state folder: to the entry of a run that did not end, else to the place it was left in. The
// folder is only read: the marker stays.
void startFrom(const std::string& folder, UI::MainScreen& screen) {
  if (folder.empty()) return;
  std::string problem;
  const std::vector<std::string> running =
      LoadEntryList(folder + "/running", EntryList::Running, problem);
  if (!problem.empty()) reportProblem("the run marker is ignored: " + problem);
  // A list's game is kept by its absolute path, a menu entry by its path in the menu.
  if (!running.empty() && (running.front().front() == '/' ? GoToGame(screen, running.front())
                                                          : GoToEntry(screen, running.front()))) {
    return;
  }
  problem.clear();
  const SavedPath saved = LoadState(folder + "/state", problem);
  if (!problem.empty()) reportProblem("the state file is ignored: " + problem);
  GoTo(screen, saved);
}

}  // namespace

std::string PreparePreviewFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  if (!std::filesystem::is_directory(dir, ec)) return "cannot create " + dir + ": not a folder";
  std::string probe = dir + "/.pocketron-shell-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "cannot write in " + dir + ": " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

void ChoosePreviewDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The dummy driver would otherwise write a picture of every frame when asked to.
  unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
}

int RunPreview(const Options& options, sysres::ProblemSink& problems) {
  vexilo::display::Init();
  sysres::UI::AwaitFonts();
  SDL_Surface* back = programs::SetScreenMode();
  FrameRecorder recorder;
  vexilo::display::SetFlipHook(&recorder);
  std::unique_ptr<FixedWifi> wifi;
  if (options.wifi) wifi = std::make_unique<FixedWifi>(*options.wifi);

  // Favourites marked in the preview are kept in memory only, whatever folder it starts from.
  KeptLists lists("");
  KeptPages pages(lists, nullptr);
  FavouriteMarks marks(lists, nullptr, &pages);
  for (const std::string& problem : lists.LoadFrom(options.state)) reportProblem(problem);
  programs::StartOptions start;
  start.offline = true;
  start.problems = &problems;
  start.layOutLater = !options.eager;
  start.picturesOnDemand = !options.eager;
  start.pictureBound = static_cast<size_t>(options.pictureMemoryMiB) << 20;
  start.listFolders = true;
  start.beforeFirstDraw = [&](programs::Shell& s) {
    UI::TitleBar& bar = *s.titleBar;
    bar.FixedTime = options.clock;
    if (options.battery) {
      bar.ShowBattery(
          options.battery->charging ? UI::BatteryState::Charging : UI::BatteryState::Discharging,
          options.battery->level);
    }
    if (options.volume) bar.ShowSoundVolume(*options.volume);
    bar.DBusManager = wifi.get();
    s.screen->Marks = &marks;
    // The Favourites and Recent icons are on the home page before its place is brought back.
    pages.Show(*s.screen);
    startFrom(options.state, *s.screen);
    ShowLayersOpaque(s);
  };
  programs::Shell shell = programs::StartShell(back, start);
  ShowNotice(*shell.screen, options.notice);
  const std::string dir = options.out + "/";
  save(copyShown(vexilo::display::WinSurface()).get(), dir + pictureName(0, 0));

  for (size_t step = 1; step <= options.keys.size(); ++step) {
    recorder.Start();
    shell.screen->KeyDown(keyDown(options.keys[step - 1]));
    // A list's chosen picture is waited for, so that the pictures are the same every run.
    if (UI::WaitListPicture(shell.screen->CurrentPage)) {
      shell.screen->Draw();
      shell.screen->SwapAndShow();
    }
    reportRuns(*shell.screen, lists, pages);
    std::vector<OwnedSurface> frames = recorder.Stop();
    // The last frame shown is the screen after the key, written as the step's own picture.
    if (options.frames && frames.size() > 1) {
      for (size_t f = 0; f + 1 < frames.size(); ++f) {
        save(frames[f].get(), dir + pictureName(step, f + 1));
      }
    }
    save(copyShown(vexilo::display::WinSurface()).get(), dir + pictureName(step, 0));
  }
  // The keys come one right after the other: the pages they enter were laid out as they were
  // entered, and the rest only now.
  while (programs::LayOutLater(shell)) {
  }
  vexilo::display::SetFlipHook(nullptr);
  return 0;
}

}  // namespace shell
