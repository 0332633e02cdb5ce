#pragma once
// The shell's settings, fixed when the program is built.
#include <string>

namespace sysres {

// Skin folder below "skin/" in the working directory.
extern const std::string SKIN;
// Key set to use: exactly "Pocketron" selects the handheld's keys, anything else the PC's.
extern const std::string CurKeySet;
// Battery state file read by the title bar.
extern const std::string Battery;

}  // namespace sysres
