#pragma once
// What a menu author needs to know about a list folder, reported to the given problem sink:
// list.cfg's unknown keys, a games folder or run program that is missing or unreadable,
// extensions that match no file, names.txt lines that are not understood, and how many games
// the list shows.
#include <string>

#include "sysres/problems.h"

namespace sysres::UI {

void CheckListFolder(const std::string& folder, ProblemSink& problems);

}  // namespace sysres::UI
