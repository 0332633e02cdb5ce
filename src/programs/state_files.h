#pragma once
// The files in which pocketron-shell keeps what outlives it, in its state folder: where it was
// when it ended, the favourites, the recently played entries and the marker of the entry
// running. One writer that a crash or a power cut cannot leave half-done, and one reader, which
// pocketron-check shares. Uses the toolkit only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace programs {

// The shell's state folder, $XDG_STATE_HOME/pocketron (an absolute XDG_STATE_HOME, else
// ~/.local/state); "" without a home folder. Not created here.
std::string StateDir();
// The state file: StateDir()/state; "" when there is no state folder.
std::string StatePath();

// One page on the way down: its folder's name ("10_Home", "30_Games") and its chosen icon.
struct SavedPage {
  std::string folder;
  int64_t chosen = 0;
  bool operator==(const SavedPage&) const = default;
};
// From the home page down to the page shown.
using SavedPath = std::vector<SavedPage>;

// Writes text as file's whole content: a temporary file in the same folder, synced, renamed
// over the file, then the folder synced so that the rename itself is on the disk. Makes the
// folder. After a crash or power cut at any moment the file holds the old or the new text.
// False with the reason in problem.
bool WriteStateFile(const std::string& file, const std::string& text, std::string& problem);
// Removes the file and syncs its folder; a file already gone is no failure.
bool RemoveStateFile(const std::string& file, std::string& problem);

// A name or path with backslashes and control characters escaped (\\, \n, \t, \xHH): one line
// of text whatever bytes it holds (quotes and bytes that are not UTF-8 stay as they are).
std::string EscapeName(const std::string& name);
// EscapeName's text back; false for anything EscapeName cannot have written.
bool UnescapeName(const std::string& text, std::string& name);

// The file's text: a header line, then one line a page, "<chosen> <folder>", the folder's name
// with backslashes and control characters escaped (\\, \n, \t, \xHH).
std::string StateText(const SavedPath& path);
// Reads StateText's form back; false, with what is wrong in problem, for any other text.
bool ParseState(const std::string& text, SavedPath& path, std::string& problem);

// The remembered path, or an empty one: a missing file is a fresh start and says nothing; a
// file that cannot be read or is damaged gives the reason, naming the file, in problem.
SavedPath LoadState(const std::string& file, std::string& problem);
// Writes the path with WriteStateFile; false with the reason in problem.
bool SaveState(const std::string& file, const SavedPath& path, std::string& problem);

// The lists of entries, each a file of the state folder: a header line naming the list, then
// one entry a line, escaped as EscapeName does. An entry is kept by its path: a game by its
// absolute path, a menu entry relative to the menu folder ("10_Home/20_Snake.sh"), so that two
// entries with one display name stay two.
// At most this many recently played entries are kept.
inline constexpr size_t kRecentMax = 30;

enum class EntryList : unsigned char {
  Favourites,  // "favourites": in the order they were added
  Recent,      // "recent": newest first
  Running,     // "running": the entry running now, one line, while it runs
};
std::string EntryListText(EntryList list, const std::vector<std::string>& entries);
// Reads EntryListText's form back; false, with what is wrong in problem, for any other text
// (an empty or repeated entry, a relative path leaving the menu folder, ...).
bool ParseEntryList(EntryList list, const std::string& text, std::vector<std::string>& entries,
                    std::string& problem);
// As LoadState: a missing file is an empty list and says nothing; a damaged one is an empty
// list with the reason, naming the file, in problem.
std::vector<std::string> LoadEntryList(const std::string& file, EntryList list,
                                       std::string& problem);
bool SaveEntryList(const std::string& file, EntryList list, const std::vector<std::string>& entries,
                   std::string& problem);

// The temporaries that a write stopped halfway (killed, a power cut) left beside the file:
// "<file>.XXXXXX", six letters or digits as mkstemp makes them, in name order.
std::vector<std::string> StaleTemporaries(const std::string& file);
// Removes them; returns how many.
int RemoveStaleTemporaries(const std::string& file);

}  // namespace programs
