#pragma once
// The shell's state folder, read with the shell's own reader, checked against the menu and the
// games it names.
#include <string>

#include "sysres/problems.h"

namespace check {

// Reports to problems what the state folder dir holds that the shell cannot use as it
// stands: a file it cannot read or that is damaged (the shell ignores it, and its next write
// replaces it), favourites and recently played entries whose files are gone, a run marker and a
// remembered place naming what is gone, more recent entries than are shown, and what writes
// stopped halfway left. Menu entries are kept relative to menu, games by their absolute paths.
// Reads only.
void CheckState(const std::string& dir, const std::string& menu, sysres::ProblemSink& problems);

}  // namespace check
