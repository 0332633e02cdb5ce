#pragma once
// The skin's system pictures and the icon pool's folder, checked against what the shell loads.
#include <string>

#include "sysres/problems.h"

namespace check {

// Reports every finding about the current skin's (sysres::SKIN) system pictures to problems:
// missing (and whether the default skin's is taken), undecodable, of another size or number of
// frames than the shell cuts, of a depth that is converted or has no transparency; and the files of
// the icon folder that the pool loads without use, replaces or passes over.
void CheckSystemPictures(sysres::ProblemSink& problems);

}  // namespace check
