#pragma once
// Where pocketron-shell keeps what outlives it: $XDG_STATE_HOME/pocketron (an absolute
// XDG_STATE_HOME, else ~/.local/state), with the run logs in its "logs" folder.
#include <string>

namespace shell {

// The shell's state folder; not created here.
std::string StateDir();
// The log of a menu entry's last run, its folder created; "" (with the reason in problem)
// when there is no place for it.
std::string LogPath(const std::string& entry, std::string& problem);

}  // namespace shell
