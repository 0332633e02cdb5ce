#pragma once
// Where the shell was when it ended: the way down from the home page (each page's folder name
// and its chosen icon), kept in the state folder's "state" file and brought back at start-up
// before the first picture.
#include <cstdint>
#include <string>
#include <vector>

namespace sysres::UI {
class MainScreen;
class Page;
}  // namespace sysres::UI

namespace shell {

// One page on the way down: its folder's name ("10_Home", "30_Games") and its chosen icon.
struct SavedPage {
  std::string folder;
  int64_t chosen = 0;
  bool operator==(const SavedPage&) const = default;
};
// From the home page down to the page shown.
using SavedPath = std::vector<SavedPage>;

// The state file: StateDir()/state; "" when there is no state folder.
std::string StatePath();

// The file's text: a header line, then one line a page, "<chosen> <folder>", the folder's name
// with backslashes and control characters escaped (\\, \n, \t, \xHH).
std::string StateText(const SavedPath& path);
// Reads StateText's form back; false, with what is wrong in problem, for any other text.
bool ParseState(const std::string& text, SavedPath& path, std::string& problem);

// The remembered path, or an empty one: a missing file is a fresh start and says nothing; a
// file that cannot be read or is damaged gives the reason, naming the file, in problem.
SavedPath LoadState(const std::string& file, std::string& problem);
// Writes the path atomically (a temporary file beside it, synced and renamed over it, then the
// folder synced so that the new name is on the disk too), making the folder; false with the
// reason in problem.
bool SaveState(const std::string& file, const SavedPath& path, std::string& problem);

// Removes the temporaries that a save stopped halfway (killed, a power cut) left beside the
// file: "<file>.XXXXXX", six letters or digits as mkstemp makes them. Returns how many.
int RemoveStaleTemporaries(const std::string& file);

// Where the screen is: the pages from the home page down to the page shown, found through the
// menu's folder icons. A page that no folder icon leads to (a plugin's own) is remembered as
// the home page.
SavedPath Where(const sysres::UI::MainScreen& screen);

// Brings a freshly laid-out screen to the remembered place, as Enter on each folder icon on
// the way would: the pages above the shown one are pushed, each with its folder's icon chosen.
// A folder that is gone leaves the deepest page that is still there shown with the choice of a
// fresh start; a choice past the shown page's end takes its last icon.
void GoTo(sysres::UI::MainScreen& screen, const SavedPath& path);

// Chooses icon index on a page freshly laid out in a row (its second icon raised): the page is
// left as moving there with Left and Right would leave it, without drawing a frame.
void Choose(sysres::UI::Page& page, int64_t index);

}  // namespace shell
