/*
 * Keeps the favourites and the recently played entries in memory and writes a list's whole file
 * again after each change to it, along with a marker for the running entry. The pages and the
 * favourite toggle change the lists through KeptLists, then have the icons shown again. A change
 * is made in memory first, so a failed save returns false with the new list still in use. With an
 * empty folder_ the lists live in memory only, and the changing calls still return true.
 */
#include "shell/kept_lists.h"

#include <algorithm>
#include <utility>

#include "shell/state.h"

namespace shell {

KeptLists::KeptLists(std::string folder) : folder_(std::move(folder)) {}

namespace {

std::string fileIn(const std::string& folder, const char* name) {
  return folder.empty() ? "" : folder + "/" + name;
}

}  // namespace

std::string KeptLists::file(const char* name) const {
  return fileIn(folder_, name);
}

// Reads from the folder passed in, while later saves go to folder_. Each damaged list adds one
// message and the other is still loaded.
std::vector<std::string> KeptLists::LoadFrom(const std::string& folder) {
  std::vector<std::string> problems;
  std::string problem;
  favourites_ = LoadEntryList(fileIn(folder, "favourites"), EntryList::Favourites, problem);
  if (!problem.empty()) problems.push_back("the favourites are ignored: " + problem);
  // The set answers IsFavourite without a search; the vector keeps the order that is saved. Every
  // change must reach both.
  favouriteSet_ = {favourites_.begin(), favourites_.end()};
  // A reason left from the favourites would otherwise be reported against the recent list too.
  problem.clear();
  recent_ = LoadEntryList(fileIn(folder, "recent"), EntryList::Recent, problem);
  if (!problem.empty()) problems.push_back("the recently played list is ignored: " + problem);
  // A file written by hand may hold more.
  if (recent_.size() > kRecentMax) recent_.resize(kRecentMax);
  return problems;
}

bool KeptLists::IsFavourite(const std::string& entry) const {
  return favouriteSet_.count(entry) != 0;
}

bool KeptLists::ToggleFavourite(const std::string& entry, std::string& problem) {
  if (entry.empty()) return true;
  auto it = std::find(favourites_.begin(), favourites_.end(), entry);
  if (it == favourites_.end()) {
    favourites_.push_back(entry);
    favouriteSet_.insert(entry);
  } else {
    favourites_.erase(it);
    favouriteSet_.erase(entry);
  }
  if (folder_.empty()) return true;
  return SaveEntryList(file("favourites"), EntryList::Favourites, favourites_, problem);
}

// Moves the entry to the front without repeating it: adding C to A, B, C gives C, A, B. A new
// entry on a full list makes 31, and the resize drops the oldest.
bool KeptLists::AddRecent(const std::string& entry, std::string& problem) {
  if (entry.empty()) return true;
  auto it = std::find(recent_.begin(), recent_.end(), entry);
  // Already at the top: the file already says so.
  if (it == recent_.begin() && it != recent_.end()) return true;
  if (it != recent_.end()) recent_.erase(it);
  recent_.insert(recent_.begin(), entry);
  if (recent_.size() > kRecentMax) recent_.resize(kRecentMax);
  if (folder_.empty()) return true;
  return SaveEntryList(file("recent"), EntryList::Recent, recent_, problem);
}

bool KeptLists::RemoveRecent(const std::string& entry, std::string& problem) {
  auto it = std::find(recent_.begin(), recent_.end(), entry);
  if (it == recent_.end()) return true;
  recent_.erase(it);
  if (folder_.empty()) return true;
  return SaveEntryList(file("recent"), EntryList::Recent, recent_, problem);
}

// An empty entry saves a list of none, which Running gives back as "", the same as no marker.
bool KeptLists::MarkRunning(const std::string& entry, std::string& problem) {
  if (folder_.empty()) return true;
  return SaveEntryList(file("running"), EntryList::Running,
                       entry.empty() ? std::vector<std::string>{} : std::vector<std::string>{entry},
                       problem);
}

bool KeptLists::ClearRunning(std::string& problem) {
  return folder_.empty() || RemoveStateFile(file("running"), problem);
}

std::string KeptLists::Running(std::string& problem) const {
  const std::vector<std::string> marker =
      LoadEntryList(file("running"), EntryList::Running, problem);
  return marker.empty() ? "" : marker.front();
}

// The callback holds this, so the object must stay at its address while recent_ can call it. It
// shows the pages even after a failed save, as the entry has already left the list.
KeptPages::KeptPages(KeptLists& lists, std::function<void(const std::string&)> report)
    : lists_(lists),
      report_(std::move(report)),
      favourites_("Favourites", lists.Favourites()),
      recent_("Recent", lists.Recent(), [this](const std::string& entry) {
        std::string problem;
        if (!lists_.RemoveRecent(entry, problem) && report_) report_(problem);
        if (sysres::UI::MainScreen* screen = recent_.GetScreen(); screen != nullptr) Show(*screen);
      }) {}

void KeptPages::Show(sysres::UI::MainScreen& screen) {
  sysres::UI::ShowKeptIcons(screen, {&favourites_, &recent_});
}

// False means only that no entry was chosen; a failed save goes to report_ and still returns true.
bool FavouriteMarks::ToggleChosen(sysres::UI::MainScreen& screen) {
  const std::string entry = sysres::UI::ChosenEntryPath(screen);
  if (entry.empty()) return false;
  std::string problem;
  if (!lists_.ToggleFavourite(entry, problem) && report_) report_(problem);
  if (pages_ != nullptr) pages_->Show(screen);
  return true;
}

}  // namespace shell
