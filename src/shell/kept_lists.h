#pragma once
// The favourites and the recently played entries as the shell keeps them: read once at
// start-up, changed by the keys and the runs, and written whole (state.h's writer) at each
// change, so that the files always hold what the screen last showed.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "programs/state_files.h"
#include "sysres/UI/entry_marks.h"
#include "sysres/UI/kept_page.h"

namespace shell {

class KeptLists {
 public:
  // At most this many recently played entries are kept.
  static constexpr size_t kRecentMax = programs::kRecentMax;

  // The lists in the folder (normally StateDir()); "" keeps them in memory only.
  explicit KeptLists(std::string folder);

  // Reads both files. A damaged one is taken as empty and its problem given (one line for
  // each such file), and is replaced by the next change.
  std::vector<std::string> Load() { return LoadFrom(folder_); }
  // The same from another folder, the lists' own staying where they are written (the preview
  // starts from a folder it never writes).
  std::vector<std::string> LoadFrom(const std::string& folder);

  const std::vector<std::string>& Favourites() const { return favourites_; }
  const std::vector<std::string>& Recent() const { return recent_; }
  bool IsFavourite(const std::string& entry) const;

  // Adds the entry at the end of the favourites, or removes it when it is one; writes the file.
  // The list in memory changes even when the write fails (the problem is given).
  bool ToggleFavourite(const std::string& entry, std::string& problem);
  // Puts the entry at the top of the recent list, once, dropping the oldest past kRecentMax.
  bool AddRecent(const std::string& entry, std::string& problem);
  bool RemoveRecent(const std::string& entry, std::string& problem);

  // The marker of a run: written (synced) before the program starts, removed after it. A run
  // of no entry (or one that must not run again) is marked without one.
  bool MarkRunning(const std::string& entry, std::string& problem);
  bool ClearRunning(std::string& problem);
  // The marker left by a run the shell did not see end; a damaged one gives its problem.
  std::string Running(std::string& problem) const;

 private:
  std::string file(const char* name) const;
  std::string folder_;
  std::vector<std::string> favourites_;
  std::unordered_set<std::string> favouriteSet_;  // the same, for the marks drawn each frame
  std::vector<std::string> recent_;
};

// The Favourites and Recent pages over the lists, and their icons at the end of the home page's
// row, each shown while its list has an entry. X on the Recent page takes the entry off it.
class KeptPages {
 public:
  // report is given what a write could not do.
  KeptPages(KeptLists& lists, std::function<void(const std::string&)> report);
  // The home page's icons brought in line with the lists: at start-up and after each change.
  void Show(sysres::UI::MainScreen& screen);
  sysres::UI::KeptPage& Favourites() { return favourites_; }
  sysres::UI::KeptPage& Recent() { return recent_; }

 private:
  KeptLists& lists_;
  std::function<void(const std::string&)> report_;
  sysres::UI::KeptPage favourites_;
  sysres::UI::KeptPage recent_;
};

// The favourites' marks and key on the screen, kept in the lists.
class FavouriteMarks : public sysres::UI::EntryMarks {
 public:
  // report is given what a write could not do; pages (when given) show the change.
  FavouriteMarks(KeptLists& lists, std::function<void(const std::string&)> report,
                 KeptPages* pages = nullptr)
      : lists_(lists), report_(std::move(report)), pages_(pages) {}
  bool IsFavourite(const std::string& entry) const override { return lists_.IsFavourite(entry); }
  bool ToggleChosen(sysres::UI::MainScreen& screen) override;

 private:
  KeptLists& lists_;
  std::function<void(const std::string&)> report_;
  KeptPages* pages_;
};

}  // namespace shell
