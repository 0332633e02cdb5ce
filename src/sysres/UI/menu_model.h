#pragma once
// The menu tree as plain data: what each folder of "Menu" holds (scripts, sub-menus, list
// folders, function packages), with the names, pictures and commands the pages show and run.
// The reader walks the disk once; the icon pages, the list pages and the checker all read what
// it found, and nothing that draws reads the disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sysres/problems.h"

namespace sysres::UI {

// The directories on the menu reader's way down from "Menu", by device and inode, so that a
// tree looping through symbolic links is read once.
class MenuDescent {
 public:
  // Holds its directory on the descent while it lives. A directory that cannot be identified
  // (its status query failed) is not pushed, and then nothing is popped either.
  class Step {
   public:
    Step(MenuDescent& descent, const std::string& dir);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    MenuDescent& descent_;
    bool pushed_ = false;
  };
  // The directory at path is already on the descent.
  bool Holds(const std::string& path) const;
  size_t Depth() const { return ids_.size(); }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> ids_;
};

enum class MenuEntryKind : unsigned char {
  Script,      // a ".sh" file: runs it
  Folder,      // a sub-menu (at depth 0: a top-level page)
  ListFolder,  // a folder with a list.cfg: a list of games run by one program
  Function,    // a function package (holds "plugin.config"): not read further
};

struct MenuFolder;
// A folder's listing as the reader goes through it (menu_model.cpp).
struct MenuListing;

struct MenuEntry {
  MenuEntryKind Kind = MenuEntryKind::Script;
  std::string Name;     // the entry's file name in its folder
  std::string Path;     // the folder's path, "/" and Name
  std::string Shown;    // the display name ("10_Games" -> "Games")
  std::string Caption;  // what the icon's caption says
  // The picture file shown; empty when there is none and a generated icon shows Shown.
  std::string Picture;
  std::string PictureLookedUp;  // where the picture was looked for (depth > 0)
  // What runs: a script's path; a function package's own name.
  std::string Runs;
  // A folder's or list folder's contents (unread until Read says so).
  std::unique_ptr<MenuFolder> Contents;
};

struct MenuFolder {
  std::string Path;
  std::string Shown;  // its display name: a page's title
  int64_t Depth = 0;  // 0: the menu folder itself, whose folders are the top-level pages
  bool Read = false;
  std::vector<MenuEntry> Entries;  // in byte order of their names
  // The files the reader passed over (a picture, a file directly in the menu folder, ...).
  std::vector<std::string> Skipped;
  // A folder read in parts: its listing, held until the last name is read, and the next name.
  std::shared_ptr<MenuListing> Unread;
  size_t NextName = 0;
};

// The display name of a menu entry: the text between the first "_" and the next one (or the
// end); a name without "_" as it is.
std::string MenuDisplayName(const std::string& name);

// The file whose presence makes a menu folder a list folder.
inline constexpr const char* kListConfigName = "list.cfg";

struct MenuReadOptions {
  // Folders holding a list.cfg become list folders (pocketron-shell, the checker); otherwise
  // they are sub-menus like any other folder (launcher).
  bool ListFolders = false;
  // Scripts on a card without permission bits (FAT, exFAT) keep their mode: changing it fails
  // there, and they are run through /bin/sh instead.
  bool KeepModesOnCards = false;
  // Where the reader reports what it cannot read; given by the program.
  ProblemSink* Problems = nullptr;
};

class MenuReader {
 public:
  explicit MenuReader(MenuReadOptions options = {}) : options_(options) {}

  // Reads the folder at folder.Path into its entries, one level: sub-folders' Contents are made
  // with their Path, Shown and Depth but not read. onEntry sees each entry as soon as it is
  // added, before the next name is looked at. Nothing at the path: nothing is read. A folder
  // that cannot be listed is reported (the launcher stops there) and read as empty.
  // At most `most` entries are added; true when names are left, which a later call (with the
  // same folders above it on the descent) goes on with.
  bool Read(MenuFolder& folder, const std::function<void(MenuEntry&)>& onEntry,
            size_t most = SIZE_MAX);

  // The directories above the folder being read; a reading put off keeps a copy of them.
  MenuDescent& Descent() { return descent_; }
  const MenuReadOptions& Options() const { return options_; }
  // The real path of the menu folder, once the first folder has been read.
  const std::string& MenuRoot() const { return menuRoot_; }

 private:
  MenuReadOptions options_;
  MenuDescent descent_;
  // The real path of the menu tree being read: only scripts whose real path lies below it are
  // made executable.
  std::string menuRoot_;
};

// The directory directly holds a non-directory entry whose name ends with flag; one that
// cannot be listed is reported (the launcher stops there).
bool HoldsFlag(const std::string& dir, const std::string& flag, ProblemSink& problems);

// The path lies on a file system without permission bits (FAT, exFAT).
bool OnCardWithoutModes(const std::string& path);

}  // namespace sysres::UI
