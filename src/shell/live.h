#pragma once
// pocketron-shell on a real screen: the menu driven by the keys until a quit request.
#include "shell/options.h"
#include "sysres/problems.h"

namespace shell {

// The program body under the toolkit's main-thread runner; returns the exit status.
int RunLive(const Options& options, sysres::ProblemSink& problems);

}  // namespace shell
