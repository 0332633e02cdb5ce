#pragma once
// The start-up that the programs built on the shell share: the icon pool, the main screen with
// its message box, skin colours and network client, the two bars, the menu tree read and laid
// out, the first picture drawn and shown, and the main screen's dump line.
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "sysres/UI/foot_bar.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/title_bar.h"
#include "sysres/problems.h"

namespace sysres::DBUS {
class DBus;
class DBusInterface;
}  // namespace sysres::DBUS

namespace programs {

// The shell's objects. launcher never destroys them, so they last until the process ends;
// pocketron-shell's live loop and preview own them while they run.
struct Shell {
  std::unique_ptr<sysres::UI::MainScreen> screen;
  std::unique_ptr<sysres::UI::TitleBar> titleBar;
  std::unique_ptr<sysres::UI::FootBar> footBar;
};

// The launcher's way with the problems the shell's readers meet: a problem that carries a stop
// ends the program there, with that stop's message and status; any other is passed over in
// silence. The readers read as the launcher always has (see ProblemSink::Stops).
class StopAtProblems : public sysres::ProblemSink {
 public:
  void Report(const sysres::Problem& problem) override;
  bool Stops() const override { return true; }
};

struct StartOptions {
  // Where the readers report what they cannot use (the program's own sink, which outlives the
  // shell); never null.
  sysres::ProblemSink* problems = nullptr;
  // No system query at all: no bus connection, no battery file, no mixer. The bars show an
  // unknown battery, volume frame 0 and no network until the program says otherwise.
  bool offline = false;
  // When set (and not offline), the title bar asks this instead of the network client, which
  // it is given, and asks nothing while it is initialised.
  std::function<sysres::DBUS::DBusInterface*(sysres::DBUS::DBus*)> wifi;
  // Runs once the bars are attached and the menu is laid out, before the first draw.
  std::function<void(Shell&)> beforeFirstDraw;
  // Only what the first picture shows is laid out before it: the other pages wait in the main
  // screen's backlog (a page made current is laid out first), with their generated icons and
  // the pictures still being decoded. LayOutLater finishes them.
  bool layOutLater = false;
  // The menu icons' pictures are made when they come near the canvas and kept within
  // pictureBound bytes (see sysres::UI::PictureCache); otherwise every picture is decoded while
  // the tree is read and kept by its icon.
  bool picturesOnDemand = false;
  size_t pictureBound = size_t{32} << 20;
  // Folders holding a list.cfg become list pages, and scripts on a card without permission
  // bits keep their mode (pocketron-shell); launcher reads every folder as a sub-menu.
  bool listFolders = false;
  // The file that keeps the captions' sizes and pictures from one start to the next
  // (vexilo::font's KeepCaptions); "" measures and renders every caption. Written with what
  // the first picture needed, right after it.
  std::string keptCaptions;
};

// Where launcher and pocketron-shell keep the captions: "pocketron/captions" in
// $XDG_CACHE_HOME when that is an absolute path, else in ~/.cache; "" without a home.
std::string KeptCaptionsPath();

// The window at the shell's screen size (Width × Height of the constants table) with no extra
// flags; returns its back buffer.
SDL_Surface* SetScreenMode();

// Builds the main screen with its bars and menu pages (the "Menu" that vexilo::datadir finds),
// draws it and shows it on the back buffer, then writes the dump line.
Shell StartShell(SDL_Surface* back, const StartOptions& options);

// Lays out one more page that the start-up left waiting; once none is left, ends the picture
// decoding and drops the backlog. False when nothing is left to do.
bool LayOutLater(Shell& shell);

// One line with the main screen's fields in declaration order.
std::string DumpMainScreen(const sysres::UI::MainScreen& m);

}  // namespace programs
