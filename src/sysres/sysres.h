#pragma once
// The shell's settings, fixed when the program is built.
#include <string>

namespace sysres {

// Skin folder below "skin/" (in the working directory or another data place, vexilo/datadir):
// the build's choice, unless a program chose another with UseSkin before the shell's start-up.
extern const std::string& SKIN;
// Key set to use: exactly "Pocketron" selects the handheld's keys, anything else the PC's.
extern const std::string CurKeySet;
// Battery state file read by the title bar: the build's choice, unless a program chose another
// with UseBattery before the shell's start-up.
extern const std::string& Battery;

// Chooses the skin folder below "skin/" (a relative path such as "../elsewhere/dark" reaches a
// skin outside it). Only before the shell's start-up: every reader takes SKIN as it finds it.
void UseSkin(const std::string& name);
// Chooses the battery state file; only before the shell's start-up, like UseSkin.
void UseBattery(const std::string& path);

}  // namespace sysres
