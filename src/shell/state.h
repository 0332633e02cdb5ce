#pragma once
// What the shell keeps between runs, on the screen: where the shell was when it ended (the way
// down from the home page, each page's folder name and its chosen icon, brought back at
// start-up before the first picture) and the menu entry a marker names. The files themselves
// are programs/state_files' (pocketron-check reads them too).
#include <cstdint>
#include <string>
#include <vector>

#include "programs/state_files.h"

namespace sysres::UI {
class MainScreen;
class Page;
}  // namespace sysres::UI

namespace shell {

// The shell names the state files' types and operations as its own.
using programs::EntryList;
using programs::EntryListText;
using programs::EscapeName;
using programs::LoadEntryList;
using programs::LoadState;
using programs::ParseEntryList;
using programs::ParseState;
using programs::RemoveStaleTemporaries;
using programs::RemoveStateFile;
using programs::SavedPage;
using programs::SavedPath;
using programs::SaveEntryList;
using programs::SaveState;
using programs::StateDir;
using programs::StatePath;
using programs::StateText;
using programs::UnescapeName;
using programs::WriteStateFile;

// Where the screen is: the pages from the home page down to the page shown, found through the
// menu's folder icons. A page that no folder icon leads to (a plugin's own) is remembered as
// the home page.
SavedPath Where(const sysres::UI::MainScreen& screen);

// Brings a freshly laid-out screen to the remembered place, as Enter on each folder icon on
// the way would: the pages above the shown one are pushed, each with its folder's icon chosen.
// A folder that is gone leaves the deepest page that is still there shown with the choice of a
// fresh start; a choice past the shown page's end takes its last icon.
void GoTo(sysres::UI::MainScreen& screen, const SavedPath& path);

// The menu entry at a path of sysres::UI::ChosenEntryPath's, relative to the menu folder: a freshly
// laid-out screen is brought to the page that holds it, with its icon chosen, as GoTo would. False,
// the screen left as it was, when the menu has no such entry.
bool GoToEntry(sysres::UI::MainScreen& screen, const std::string& entry);

// A game of a list by its absolute path: the screen brought to its list's icon as GoToEntry
// would, the list opened and the game chosen in it. False, the screen left as it was, when no
// list of the menu holds the game.
bool GoToGame(sysres::UI::MainScreen& screen, const std::string& game);

// Chooses icon index on a page freshly laid out in a row (its second icon raised): the page is
// left as moving there with Left and Right would leave it, without drawing a frame.
void Choose(sysres::UI::Page& page, int64_t index);

}  // namespace shell
