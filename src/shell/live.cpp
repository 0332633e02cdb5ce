#include "shell/live.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "programs/places.h"
#include "programs/startup.h"
#include "shell/keeper.h"
#include "shell/kept_lists.h"
#include "shell/opaque.h"
#include "shell/pacing.h"
#include "shell/quit.h"
#include "shell/run_command.h"
#include "shell/state.h"
#include "shell/state_paths.h"
#include "shell/status.h"
#include "shell/supervisor.h"
#include "shell/wake.h"
#include "sysres/DBUS/network_watch.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/fonts.h"
#include "sysres/UI/keys_def.h"
#include "sysres/UI/label.h"
#include "sysres/UI/list_page.h"
#include "sysres/UI/lookup.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/page.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/volume.h"
#include "sysres/sysres.h"
#include "vexilo/display/display.h"
#include "vexilo/event/event.h"
#include "vexilo/log/log.h"
#include "vexilo/mainthread/mainthread.h"

namespace shell {

namespace {

namespace UI = sysres::UI;

// The window's title on a desktop (launcher's window is "vexilo").
constexpr const char* kWindowTitle = "Pocketron";
// How long a quit waits for a running program to end after SIGTERM before SIGKILL.
constexpr std::chrono::milliseconds kStopGrace{2000};
// A resumed entry that ends badly sooner than this is taken to fail at once.
constexpr std::chrono::duration<double> kResumeFailure{10.0};
// How long the message about a program that ended badly stays without a key.
constexpr std::chrono::milliseconds kMessageTime{3000};

// A repeat of a held key with another repeat of it waiting: keys repeat faster than a move is
// drawn, and handling every queued repeat would run the menu on after the key is let go. A
// key-down marked as a repeat but followed by another key is handled (quick presses of
// different keys can arrive marked so), and keys pressed one by one are never skipped.
bool staleRepeat(const SDL_Event& ev) {
  if (ev.type != SDL_KEYDOWN || ev.key.repeat == 0) return false;
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0 &&
         next.key.repeat != 0 && next.key.keysym.sym == ev.key.keysym.sym;
}

// Key-downs waiting beyond this many are a storm (far faster than anyone taps; a burst of
// keys sent at once stays well below): they are dropped, so that the queue stays short and
// the screen ends within a move of the storm.
constexpr int kMostKeysWaiting = 64;

// Drops every waiting key event when more key-downs wait than kMostKeysWaiting; the key in hand
// is still handled.
void dropStorm() {
  static thread_local std::vector<SDL_Event> waiting(kMostKeysWaiting + 1);
  if (SDL_PeepEvents(waiting.data(), kMostKeysWaiting + 1, SDL_PEEKEVENT, SDL_KEYDOWN,
                     SDL_KEYDOWN) > kMostKeysWaiting) {
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  }
}

// A key-down waits in the queue, the window system's newest input read first. Runs on the
// drawing thread, the one that reads the events.
bool keyWaiting() {
  SDL_PumpEvents();
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

class Session {
 public:
  Session(const Options& options, sysres::ProblemSink& problems)
      : problems_(problems),
        notice_(options.notice),
        layOutLater_(!options.eager),
        pictureBound_(static_cast<size_t>(options.pictureMemoryMiB) << 20),
        resume_(options.resume),
        network_(sysres::DBUS::DaemonFromOption(options.network)),
        pacer_(std::chrono::microseconds(options.frameBudgetUs), {}, {}, keyWaiting) {}

  int Run() {
    endLeftovers();
    // The title bar's volume command runs while SDL starts.
    UI::PrefetchVolume();
    // A device whose charger chip is not the build's has its battery found among the power
    // supplies: at start-up for the first picture, and again at each reading (a battery that
    // comes up later is shown then).
    const std::string builtInBattery = sysres::Battery;
    sysres::UseBattery(UI::FindBattery(builtInBattery));
    vexilo::display::Init();
    UI::AwaitFonts();
    vexilo::display::SetTitle(kWindowTitle);
    SDL_Surface* back = programs::SetScreenMode();
    programs::StartOptions start;
    start.layOutLater = layOutLater_;
    start.picturesOnDemand = layOutLater_;
    start.pictureBound = pictureBound_;
    start.listFolders = true;
    start.keptCaptions = programs::KeptCaptionsPath();
    start.problems = &problems_;
    start.beforeFirstDraw = [this](programs::Shell& s) {
      ShowLayersOpaque(s);
      // The first picture is already the page the shell was left on.
      startAt(s);
    };
    // The title bar reads the network state that the network watch keeps; the watch finds
    // its daemon after the first picture.
    start.wifi = [this](sysres::DBUS::DBus* client) {
      wifi_ = std::make_unique<sysres::DBUS::NetworkWatch>(client, network_);
      wifi_->Gate.Problems = &problems_;
      return wifi_.get();
    };
    UI::ListPage::PictureWake() = PushWake;
    shell_ = programs::StartShell(back, start);
    ShowNotice(*shell_.screen, notice_);
    // Paced from the first move on: the start-up shows its one picture twice (canvas, then back
    // buffer), and the second showing would otherwise wait a frame budget.
    vexilo::display::SetFlipHook(&pacer_);
    StatusWatch::Sources sources;
    sources.volume = [this] {
      UI::VolumeReply reply = UI::GetVolume();
      if (!reply) UI::ReportVolumeFailure(reply, problems_);
      return reply;
    };
    sources.stepVolume = [this](int64_t delta) {
      UI::VolumeReply reply = UI::StepVolume(UI::ProgramMixer(), delta);
      if (!reply) UI::ReportVolumeFailure(reply, problems_);
      return reply;
    };
    sources.battery = [builtInBattery] { return UI::ReadBattery(UI::FindBattery(builtInBattery)); };
    status_ = std::make_unique<StatusWatch>(sources, StatusIntervals{}, PushWake);
    status_->Start();
    if (wifi_) wifi_->Start([this] { status_->Changed(); });
    if (resumeQuit_) {
      status_->Stop();
      return 0;
    }
    // A resumed entry that fails at once is not tried again: the menu says so.
    if (resumed_ && resumeEnd_.Bad() && resumeEnd_.seconds < kResumeFailure.count() &&
        !showMessage(EndMessage(resumed_->name, resumeEnd_))) {
      saveState();
      status_->Stop();
      return 0;
    }
    bool layingOut = layOutLater_;
    for (;;) {
      if (QuitRequested()) break;
      // Frames were left unshown while keys waited: once none waits, the screen shows where
      // the keys have led.
      pacer_.KeyTaken();
      if (pacer_.Behind()) vexilo::display::Flip();
      SDL_Event ev;
      // The pages the first picture did not show are laid out one by one while no event waits
      // (a page entered before its turn is laid out then).
      if (layingOut && SDL_PollEvent(&ev) == 0) {
        layingOut = programs::LayOutLater(shell_);
        refreshBar();
        continue;
      }
      // Idle, nothing wakes the shell before the clock's next minute but a status change. A
      // clock already behind (the minute turned while an event that draws nothing was
      // handled) is brought up to date at once.
      const int got = layingOut ? 1
                                : SDL_WaitEventTimeout(
                                      &ev, shell_.titleBar->ClockBehind() ? 0 : msToNextMinute());
      if (QuitRequested()) break;
      if (got == 0 || IsWake(ev)) {
        // A list's picture decoded meanwhile is shown at once.
        if (UI::TakeListPicture(shell_.screen->CurrentPage)) {
          shell_.screen->Draw();
          shell_.screen->SwapAndShow();
        }
        refreshBar();
        continue;
      }
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // The window system lost the picture: show the back buffer again.
        vexilo::display::Flip();
        continue;
      }
      vexilo::event::Event& e = vexilo::event::map_events(&ev);
      if (e.Type == vexilo::event::EVENT_QUIT) break;
      if (e.Type == vexilo::event::EVENT_USER) {
        // The run events share one text: a second choice made before the first run began
        // leaves its event with none. The script runs once.
        if (e.Data["Msg"].empty()) continue;
        if (!runChosen(e.Data["Msg"])) break;
        continue;
      }
      if (e.Type != vexilo::event::EVENT_KEYDOWN || staleRepeat(ev)) continue;
      // A desktop's way out: the handheld's buttons never send it.
      if (e.Data["Key"] == "Q" && (ev.key.keysym.mod & KMOD_CTRL) != 0) break;
      dropStorm();
      stepVolumeFor(e);
      pacer_.KeyTaken();
      shell_.screen->KeyDown(e);
      refreshBar();
    }
    saveState();
    status_->Stop();
    if (wifi_) wifi_->Stop();
    vexilo::display::SetFlipHook(nullptr);
    return 0;
  }

 private:
  // Runs what the menu chose, with the screen given up meanwhile; false when a quit request
  // came during the run (the program has been stopped).
  bool runChosen(const std::string& message) {
    const RunRequest request = RequestFor(message, *shell_.screen);
    const std::string entry = UI::ChosenEntryPath(*shell_.screen);
    std::string problem;
    if (!lists_.AddRecent(entry, problem)) reportProblem(problem);
    pages_.Show(*shell_.screen);
    RunEnd end;
    if (!runRequest(request, *shell_.screen, entry, end)) return false;
    retakeScreen(request, end);
    if (end.Bad()) return showMessage(EndMessage(request.name, end));
    return true;
  }

  // Starts the request and waits for its end, the screen given up meanwhile; false when a quit
  // request came during the run (the program has been stopped, the screen not taken back).
  // Until the run ends, the marker names the entry (when there is one): a power cut meanwhile
  // leaves it for the next start to resume.
  bool runRequest(const RunRequest& request, const UI::MainScreen& screen,
                  const std::string& marked, RunEnd& end) {
    const std::string shown = vexilo::log::EscapeControls(request.text);
    vexilo::log::ProgramLine("run: " + shown);
    std::string problem;
    RunSupervisor::Job job;
    job.text = request.text;
    job.argv = request.argv;
    // Menu entries' paths are relative to the folder that holds Menu; a game runs in its list
    // folder.
    job.dir = request.dir.empty() ? programs::MenuHome() : request.dir;
    job.log = LogPath(request.entry, problem);
    if (!problem.empty()) reportProblem(problem);
    problem.clear();
    job.mark = runMark();
    job.grace = kStopGrace;
    // A program may end with the device switched off: where the menu was is kept first.
    saveState(screen);
    // Says, until the run has ended, that processes of this shell's run may be about, and
    // which entry runs (none for a resumed one).
    const std::string running = runningPath();
    if (!lists_.MarkRunning(marked, problem)) reportProblem(problem);
    problem.clear();
    vexilo::display::ReleaseScreen();
    bool quit = false;
    if (supervisor_.Start(job, end, problem)) {
      if (!supervisor_.Wait(QuitFd(), end)) {
        supervisor_.Stop(end);
        quit = true;
      }
    }
    if (!running.empty()) {
      // What a keeper killed before its end left running is ended here.
      if (const int n = EndMarked(runMark(), kStopGrace); n > 0)
        reportProblem("ended " + std::to_string(n) + " processes the run's keeper left");
    }
    if (!problem.empty()) reportProblem(problem);
    problem.clear();
    if (!lists_.ClearRunning(problem)) reportProblem(problem);
    if (quit) vexilo::log::ProgramLine(EndLine(shown, end));
    return !quit;
  }

  // The screen back after a run, and the run's exit line: said once the menu is shown again,
  // so that a key pressed after this line is the menu's, never set aside with the ones pressed
  // during the run.
  void retakeScreen(const RunRequest& request, const RunEnd& end) {
    vexilo::display::RetakeScreen();
    discardKeys();
    UI::MainScreen& screen = *shell_.screen;
    screen.Draw();
    screen.SwapAndShow();
    vexilo::log::ProgramLine(EndLine(vexilo::log::EscapeControls(request.text), end));
  }

  // Vol- and Vol+ step the mixer's volume on the status worker; the title bar shows the new
  // level when the answer wakes the loop. The key goes on to the menu too: its other meanings
  // (Space redraws the screen) stay.
  void stepVolumeFor(const vexilo::event::Event& e) {
    auto key = e.Data.find("Key");
    if (key == e.Data.end() || key->second.empty()) return;
    if (key->second == UI::Lookup(UI::CurKeys, "Vol+")) {
      status_->StepVolume(UI::kVolumeStep);
    } else if (key->second == UI::Lookup(UI::CurKeys, "Vol-")) {
      status_->StepVolume(-UI::kVolumeStep);
    }
  }

  // The file that is there while a run is: "running" in the state folder ("" without one).
  static std::string runningPath() {
    const std::string dir = StateDir();
    return dir.empty() ? "" : dir + "/running";
  }
  // What every process of a run of this shell's carries in its environment: the state folder
  // names the shell (two shells of one user keep two folders).
  static std::string runMark() {
    const std::string dir = StateDir();
    return dir.empty() ? "" : "POCKETRON_RUN=" + dir;
  }

  // A shell that ended during a run without stopping it (killed, crashed) leaves its running
  // file: what is left of that run is ended before anything is shown.
  static void endLeftovers() {
    const std::string running = runningPath();
    if (running.empty() || ::access(running.c_str(), F_OK) != 0) return;
    if (const int n = EndMarked(runMark(), kStopGrace); n > 0)
      reportProblem("ended " + std::to_string(n) + " processes left by an earlier run");
    // The file itself is the run's marker: the start reads it, then removes it.
  }

  // Before the first picture: the lists, and the place the shell was left in. A marker left by
  // a run the shell did not see end (the device lost power) brings that entry back chosen;
  // with --resume it runs again, once: the marker is gone from the disk before it starts.
  void startAt(programs::Shell& s) {
    // What writes stopped halfway (a kill, a power cut) left beside the files.
    if (const std::string dir = StateDir(); !dir.empty()) {
      for (const char* name : {"state", "favourites", "recent", "running"}) {
        RemoveStaleTemporaries(dir + "/" + name);
      }
    }
    for (const std::string& problem : lists_.Load()) reportProblem(problem);
    s.screen->Marks = &marks_;
    // The Favourites and Recent icons are on the home page before its place is brought back.
    pages_.Show(*s.screen);
    std::string problem;
    const std::string running = lists_.Running(problem);
    if (!problem.empty()) reportProblem("the run marker is ignored: " + problem);
    if (!running.empty() || !problem.empty()) {
      problem.clear();
      if (!lists_.ClearRunning(problem)) {
        reportProblem(problem);
        // A marker that cannot be removed is never acted on: it would run at every start.
        return startAtSaved(s);
      }
    }
    // A list's game is kept by its absolute path, a menu entry by its path in the menu.
    const bool found = !running.empty() && (running.front() == '/' ? GoToGame(*s.screen, running)
                                                                   : GoToEntry(*s.screen, running));
    if (!found) return startAtSaved(s);
    if (!resume_) return;
    const std::optional<RunRequest> request = RequestForChosen(*s.screen);
    if (!request) return;
    resumed_ = request;
    if (!lists_.AddRecent(running, problem)) reportProblem(problem);
    pages_.Show(*s.screen);
    // The resumed run keeps no marker: it runs once, whatever it does.
    resumeQuit_ = !runRequest(*request, *s.screen, "", resumeEnd_);
    if (!resumeQuit_) {
      vexilo::display::RetakeScreen();
      discardKeys();
      vexilo::log::ProgramLine(EndLine(vexilo::log::EscapeControls(request->text), resumeEnd_));
    }
  }

  void startAtSaved(programs::Shell& s) {
    std::string problem;
    const SavedPath saved = LoadState(statePath_, problem);
    if (!problem.empty()) reportProblem("the state file is ignored: " + problem);
    GoTo(*s.screen, saved);
  }

  void saveState() { saveState(*shell_.screen); }
  void saveState(const UI::MainScreen& screen) {
    std::string problem;
    if (!SaveState(statePath_, Where(screen), problem)) reportProblem(problem);
  }

  static void reportProblem(const std::string& problem) {
    std::fprintf(stderr, "pocketron-shell: %s\n", vexilo::log::EscapeControls(problem).c_str());
    std::fflush(stderr);
  }

  // Keys pressed while another program had the screen were meant for it. The launch's input
  // pause has done its work (no key reached the menu during the run) and ends here, so that
  // the menu answers as soon as it is back, also after a program shorter than the pause.
  static void discardKeys() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    vexilo::event::Resume();
  }

  // Shows the text in the message box until a key (used up) or the time runs out, then the
  // page again; false when a quit request came meanwhile.
  bool showMessage(const std::string& text) {
    UI::MainScreen& screen = *shell_.screen;
    screen.MsgBox->SetText(text);
    screen.MsgBox->Draw();
    screen.SwapAndShow();
    const auto deadline = std::chrono::steady_clock::now() + kMessageTime;
    bool quit = false;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      SDL_Event ev;
      const int got = SDL_WaitEventTimeout(&ev, static_cast<int>(left.count()) + 1);
      if (QuitRequested()) {
        quit = true;
        break;
      }
      if (got == 0 || IsWake(ev)) continue;
      if (ev.type == SDL_QUIT ||
          (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
        quit = true;
        break;
      }
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        vexilo::display::Flip();
        continue;
      }
      if (ev.type == SDL_KEYDOWN) break;
    }
    if (quit) return false;
    screen.Draw();
    screen.SwapAndShow();
    return true;
  }

  static int msToNextMinute() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const auto next = duration_cast<minutes>(now) + minutes(1);
    // A little past the minute, so that the clock (read from the coarser time()) surely
    // shows the new one.
    return static_cast<int>(duration_cast<milliseconds>(next - now).count()) + 20;
  }

  // Redraws the title bar when what it shows changed: a new minute, or a status answer that
  // changes a picture. Nothing is drawn otherwise.
  void refreshBar() {
    UI::TitleBar& bar = *shell_.titleBar;
    // Whatever drew the bar last (a key's page, a run's return), its clock is compared.
    bool redraw = bar.ClockBehind();
    bool changed = false;
    const StatusWatch::Latest latest = status_->Take(changed);
    if (changed) {
      auto frameOf = [&bar](const char* key) {
        auto it = bar.Icons.find(key);
        return it == bar.Icons.end() || it->second == nullptr
                   ? std::pair<const void*, int64_t>{nullptr, 0}
                   : std::pair<const void*, int64_t>{it->second, it->second->GetIconIndex()};
      };
      const auto soundBefore = frameOf("sound");
      const auto batteryBefore = frameOf("battery");
      if (latest.volumeKnown) bar.ShowSoundVolume(latest.volume);
      if (latest.batteryKnown) bar.ShowBattery(latest.battery.State, latest.battery.Level);
      const int64_t wifiFrame =
          wifi_->IsWifiConnectedNow() ? bar.GetWifiStrength(wifi_->WifiStrength()) : 0;
      if (frameOf("sound") != soundBefore || frameOf("battery") != batteryBefore ||
          wifiFrame != shownWifiFrame_) {
        redraw = true;
      }
      shownWifiFrame_ = wifiFrame;
    }
    if (!redraw) return;
    UI::MainScreen& screen = *shell_.screen;
    bar.Draw(screen.CurrentPage != nullptr ? screen.CurrentPage->GetName() : "");
    vexilo::display::Flip();
  }

  sysres::ProblemSink& problems_;  // the program's, where the readers' problems go
  const std::string notice_;
  const bool layOutLater_;
  const size_t pictureBound_;
  const bool resume_;
  // The entry resumed before the first picture, how its run ended, and whether a quit came.
  std::optional<RunRequest> resumed_;
  RunEnd resumeEnd_;
  bool resumeQuit_ = false;
  KeptLists lists_{StateDir()};
  KeptPages pages_{lists_, reportProblem};
  FavouriteMarks marks_{lists_, reportProblem, &pages_};
  RunSupervisor supervisor_;
  const std::string statePath_ = StatePath();
  const std::optional<sysres::DBUS::Daemon> network_;  // forced by --network
  // The network watch tells the status worker of a change: it ends first.
  std::unique_ptr<StatusWatch> status_;
  std::unique_ptr<sysres::DBUS::NetworkWatch> wifi_;
  int64_t shownWifiFrame_ = 0;  // the cache starts "not connected"
  FramePacer pacer_;
  programs::Shell shell_;
};

}  // namespace

int RunLive(const Options& options, sysres::ProblemSink& problems) {
  // The program answers SIGTERM and SIGINT itself (SDL's handlers would only queue a quit
  // event, seen at SDL's next look at its queue).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallWake();
  InstallQuitSignals(PushWake);
  // Lasts as long as the process, which main ends with std::_Exit, destroying nothing: the
  // quit does not wait for a status question still under way on the bus or the mixer.
  static Session session(options, problems);
  return session.Run();
}

}  // namespace shell
