#pragma once
// The headless preview: the shell on SDL's dummy video driver with fixed bars, fed key names
// instead of key presses, writing what the screen shows after each key as PNG pictures.
#include <string>

#include "shell/options.h"
#include "sysres/problems.h"

namespace shell {

// Makes the folder (and its parents) and checks that a file can be written there; the
// problem, naming the folder, when not.
std::string PreparePreviewFolder(const std::string& dir);
// SDL's dummy video and audio drivers, whatever the environment says.
void ChoosePreviewDrivers();
// The program body of the preview under the main-thread runner; the exit status.
int RunPreview(const Options& options, sysres::ProblemSink& problems);

}  // namespace shell
