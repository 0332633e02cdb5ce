#pragma once
// A folder of games as plain data: what a list folder's list.cfg says, the games and sub-folders
// of its games folder in the order the list shows them, their names, and the first-letter
// groups the list jumps by. No widgets and no drawing here.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sysres::UI {

// A list folder's list.cfg, section [list].
struct ListConfig {
  std::string Games;                    // the games folder, as a path to open
  std::vector<std::string> Extensions;  // lower case, without the dot; empty: every file
  std::string Run;                      // the program that runs one game, as a path
  std::string Problem;  // why list.cfg could not be read ("" when it could); defaults are used
  std::vector<std::string> UnknownKeys;  // keys of [list] the shell does not know
};
// Reads <listFolder>/list.cfg: games relative to the list folder or absolute (default: the list
// folder), extensions separated by commas or spaces, run relative to the list folder (default
// launch.sh).
ListConfig ReadListConfig(const std::string& listFolder);

// One row of a list: a game file or a sub-folder of the games folder.
struct GameEntry {
  std::string File;    // the file's name in the games folder
  std::string Mapped;  // the name names.txt gives it; empty: the file name without its extension
  uint32_t ShownLength = 0;  // of File, when not Mapped
  uint16_t Group = 0;        // its letter group (see LetterGroup)
  bool IsFolder = false;

  std::string_view Shown() const {
    return Mapped.empty() ? std::string_view(File).substr(0, ShownLength)
                          : std::string_view(Mapped);
  }
};

// Where a letter group begins in a list.
struct GroupStart {
  uint32_t Row = 0;
  uint16_t Group = 0;
};

struct GameList {
  std::string Folder;  // the games folder's real path (every ".." and link resolved)
  std::vector<GameEntry> Games;
  std::vector<GroupStart> Groups;  // in row order; never one without a row
  std::string Problem;             // why the folder could not be read; the list is then empty
  std::vector<std::string> BadNameLines;  // names.txt lines that are not "file<TAB>name"
  timespec Modified{};                    // the folder's modification time when it was read
};

// The groups of first letters, in list order: digits and symbols (0); A to Z (1 to 26), a
// letter with marks in its base letter's group; then every other script, one group each, in
// the order of their first code points (27 onwards).
uint16_t LetterGroup(std::string_view shown);
// The label of a group for the screen: "#", "A".."Z", or the script's first letter.
std::string GroupLabel(uint16_t group);

// The key the list sorts by: the name with every letter lower-cased; runs of digits compare by
// their value (NaturalLess).
std::string FoldedName(std::string_view shown);
// Natural order of folded names: "game 2" before "game 10"; otherwise byte order.
bool NaturalLess(std::string_view a, std::string_view b);

// Lists the games folder: regular files whose extension is one of extensions (any, when
// empty), and sub-folders, without dot files, names.txt or a picture folder "Imgs"; names from
// names.txt; sorted by group, then natural order of the folded name, then file name.
GameList ReadGameList(const std::string& folder, const std::vector<std::string>& extensions);

// The folder's modification time; false when it cannot be read.
bool FolderModified(const std::string& folder, timespec& modified);

// Where the row's picture may be: <folder>/.media/<name>.png, then <folder>/Imgs/<name>.png,
// name being the file name without its extension.
std::vector<std::string> GamePictureCandidates(const std::string& folder, const GameEntry& game);

// The row a letter jump leads to. Right: the first row of the next group (the last group's
// rows stay). Left: the first row of the row's group, or from that row the previous group's.
size_t JumpRight(const GameList& list, size_t row);
size_t JumpLeft(const GameList& list, size_t row);

}  // namespace sysres::UI
