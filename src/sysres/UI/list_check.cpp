/*
 * Checks one list folder by running ReadListConfig and ReadGameList on it and turning what they
 * find into reports. The config is read first, because it names the run program and the games
 * folder that the later checks look at. A games folder that cannot be read ends the check early;
 * otherwise the last report is the count of games and sub-folders.
 */
#include "sysres/UI/list_check.h"

#include <unistd.h>

#include <algorithm>

#include "sysres/UI/game_list.h"
#include "sysres/platform/files.h"
#include "sysres/problems.h"

namespace sysres::UI {

namespace {

// Takes what follows the last dot and lowers A-Z only: "a.b.SFC" gives "sfc". A name without a
// dot, or whose last dot comes first as in ".hidden", gives "", and so does "game.".
std::string lowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace

void CheckListFolder(const std::string& folder, ProblemSink& problems) {
  const std::string cfg = folder + "/list.cfg";
  const ListConfig config = ReadListConfig(folder);
  if (!config.Problem.empty()) {
    problems.Report(cfg, Severity::Warning,
                    "cannot be read (" + config.Problem +
                        "): the list uses the defaults (games in this "
                        "folder, every file, run launch.sh)");
  }
  for (const std::string& key : config.UnknownKeys) {
    problems.Report(
        cfg, Severity::Warning,
        "unknown key " + key + " is ignored (the keys of [list] are games, extensions, run)");
  }
  // Existence is tested first because access also fails on a missing file, which would then be
  // reported as unreadable. A missing execute bit is only a note: GameArguments then starts the
  // file through /bin/sh, which needs just read access.
  if (!platform::IsAFile(config.Run)) {
    problems.Report(config.Run, Severity::Error,
                    "the list's run program is missing: choosing a game starts nothing");
  } else if (::access(config.Run.c_str(), R_OK) != 0) {
    problems.Report(config.Run, Severity::Error, "the list's run program cannot be read");
  } else if (::access(config.Run.c_str(), X_OK) != 0) {
    problems.Report(config.Run, Severity::Note,
                    "the run program has no execute bit: it is run as /bin/sh " + config.Run);
  }
  const GameList list = ReadGameList(config.Games, config.Extensions);
  if (!list.Problem.empty()) {
    problems.Report(
        config.Games, Severity::Error,
        "the games folder cannot be read (" + list.Problem + "): the list shows no games");
    // Going on with an empty listing would note each extension as unmatched and report a count of
    // zero games.
    return;
  }
  for (const std::string& ext : config.Extensions) {
    const bool used = std::any_of(list.Games.begin(), list.Games.end(), [&](const GameEntry& g) {
      return !g.IsFolder && lowerExtension(g.File) == ext;
    });
    if (!used) problems.Report(cfg, Severity::Note, "no file in the games folder ends in ." + ext);
  }
  for (const std::string& bad : list.BadNameLines) {
    problems.Report(config.Games + "/names.txt", Severity::Warning,
                    bad + ": not \"file name<TAB>shown name\", so it is ignored");
  }
  size_t games = 0, folders = 0;
  // The conditional yields the counter itself, so the 1 is added to folders or to games.
  for (const GameEntry& g : list.Games) (g.IsFolder ? folders : games) += 1;
  problems.Report(folder, Severity::Note,
                  "a list of " + std::to_string(games) + (games == 1 ? " game" : " games") +
                      (folders == 0 ? std::string()
                                    : " and " + std::to_string(folders) +
                                          (folders == 1 ? " sub-folder" : " sub-folders")) +
                      " from " + config.Games);
}

}  // namespace sysres::UI
