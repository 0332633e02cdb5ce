/*
 * Compares the files of a state folder with the file system and reports what no longer fits.
 * CheckState looks for leftovers of interrupted writes first, then goes through the remembered
 * place, the two entry lists and the run marker. These checks share only the two folder paths and
 * the sink, so a damaged file does not keep the next one from being checked. Text comes in through
 * the programs:: loaders: a filled problem string ends that file's check in reportUnusable,
 * otherwise entries are joined to the menu's path and tested with stat.
 */
#include "check/state_check.h"

#include <sys/stat.h>

#include <vector>

#include "programs/state_files.h"
#include "sysres/problems.h"

namespace check {

namespace {

using sysres::Severity;

// Where an entry of a list lies: a game at its absolute path, a menu entry below the menu.
std::string placeOf(const std::string& entry, const std::string& menu) {
  // entry must not be empty, since front() needs a character; ParseEntryList refuses empty
  // entries. With the menu "/m", "a/b.sh" becomes "/m/a/b.sh", while "/g/x" stays as it is.
  return entry.front() == '/' ? entry : menu + "/" + entry;
}

// Nothing there, following symbolic links: the shell cannot run it (a card not mounted, a
// script or game removed or renamed).
bool gone(const std::string& path) {
  struct stat st {};
  // Any failure of stat counts, so a path below a folder that may not be searched is gone too.
  return ::stat(path.c_str(), &st) != 0;
}

// Where a gone menu entry was looked for, for the message; nothing for a game, named by its path.
std::string lookedAt(const std::string& entry, const std::string& place) {
  return place == entry ? "" : " (nothing at " + programs::EscapeName(place) + ")";
}

std::string lineOf(size_t index) {
  return "line " + std::to_string(index + 2) + ": ";  // after the header line
}

// The reader's problem as a finding on the file: a damaged file's (which the reader gives as
// "<file>: <what>") without the file's name, a file that cannot be read as such.
void reportUnusable(const std::string& file, const std::string& problem,
                    const std::string& consequence, sysres::ProblemSink& problems) {
  const std::string named = file + ": ";
  const std::string what = problem.starts_with(named) ? problem.substr(named.size())
                                                      : "cannot be read (" + problem + ")";
  problems.Report(file, Severity::Warning, what + ": " + consequence);
}

// Checks one entry list. consequence ends the finding for a file that cannot be used, kept the one
// for an entry that is gone.
void checkList(const std::string& dir, const std::string& menu, programs::EntryList list,
               const char* name, const std::string& consequence, const std::string& kept,
               sysres::ProblemSink& problems) {
  const std::string file = dir + "/" + name;
  std::string problem;
  const std::vector<std::string> entries = programs::LoadEntryList(file, list, problem);
  // A missing file gives no problem and no entries, so it passes through the rest without a
  // finding.
  if (!problem.empty()) return reportUnusable(file, problem, consequence, problems);
  size_t shown = entries.size();
  if (list == programs::EntryList::Recent && shown > programs::kRecentMax) {
    // The shown entries are the first ones of the file. Those after them are not looked up either,
    // as the shell will drop them anyway.
    shown = programs::kRecentMax;
    problems.Report(file, Severity::Note,
                    "holds " + std::to_string(entries.size()) +
                        " entries: the shell shows the newest " + std::to_string(shown) +
                        ", and its next run writes the list without the others");
  }
  for (size_t i = 0; i < shown; ++i) {
    const std::string place = placeOf(entries[i], menu);
    if (!gone(place)) continue;
    problems.Report(file, Severity::Note,
                    lineOf(i) + programs::EscapeName(entries[i]) + " is gone" +
                        lookedAt(entries[i], place) + ": " + kept);
  }
}

void checkMarker(const std::string& dir, const std::string& menu, sysres::ProblemSink& problems) {
  const std::string file = dir + "/running";
  std::string problem;
  const std::vector<std::string> marker =
      programs::LoadEntryList(file, programs::EntryList::Running, problem);
  if (!problem.empty()) {
    return reportUnusable(file, problem, "the shell removes it at its next start and runs nothing",
                          problems);
  }
  // Empty when there is no marker file or it holds its header alone: no run was left open. More
  // than one entry cannot occur, as the parser refuses a second one for Running, so front() is the
  // whole marker.
  if (marker.empty()) return;
  const std::string place = placeOf(marker.front(), menu);
  const std::string run = lineOf(0) + "the run of " + programs::EscapeName(marker.front());
  if (gone(place)) {
    problems.Report(file, Severity::Note,
                    run + " did not end, and it is gone" + lookedAt(marker.front(), place) +
                        ": the shell removes the marker at its next start and runs nothing");
  } else {
    problems.Report(
        file, Severity::Note,
        run + " did not end (a power cut, a kill): the shell's next start runs it again with " +
            "--resume, or else only chooses it");
  }
}

void checkPlace(const std::string& dir, const std::string& menu, sysres::ProblemSink& problems) {
  const std::string file = dir + "/state";
  std::string problem;
  const programs::SavedPath path = programs::LoadState(file, problem);
  if (!problem.empty()) {
    return reportUnusable(file, problem,
                          "the shell starts on the home page and replaces the file when it "
                          "next keeps its place",
                          problems);
  }
  std::string folder = menu;
  // Rebuilds the way down one folder name at a time: "Games" then "Old" below "/m" tests
  // "/m/Games", then "/m/Games/Old". ParseState lets no name hold a slash or be "..", so folder
  // stays below the menu.
  for (size_t i = 0; i < path.size(); ++i) {
    folder += "/" + path[i].folder;
    struct stat st {};
    // A plain file that has taken the folder's name counts as gone too.
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    problems.Report(file, Severity::Note,
                    lineOf(i) + "the page's folder is gone (no folder " +
                        programs::EscapeName(folder) + "): the shell starts on " +
                        (i == 0 ? "the home page" : "the deepest page of the way still there"));
    // Whatever lies below a missing folder is missing as well, so one finding is enough.
    return;
  }
}

}  // namespace

void CheckState(const std::string& dir, const std::string& menu, sysres::ProblemSink& problems) {
  // These names must match the ones the checks below open, or the leftovers of a file would go
  // unreported.
  for (const char* name : {"state", "favourites", "recent", "running"}) {
    for (const std::string& temp : programs::StaleTemporaries(dir + "/" + name)) {
      problems.Report(
          temp, Severity::Note,
          std::string("left by a write of ") + name +
              " that stopped halfway (a kill, a power cut): the file holds the whole old or "
              "new text, and the shell removes this one at its next start");
    }
  }
  checkPlace(dir, menu, problems);
  checkList(dir, menu, programs::EntryList::Favourites, "favourites",
            "the shell shows no favourites, and the next favourite added or removed replaces "
            "the file",
            "it stays a favourite, but cannot be run", problems);
  checkList(dir, menu, programs::EntryList::Recent, "recent",
            "the shell shows no recently played entries, and the next run replaces the file",
            "it stays in the list, greyed, and cannot be run", problems);
  checkMarker(dir, menu, problems);
}

}  // namespace check
