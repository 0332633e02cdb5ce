#pragma once
// Where pocketron-shell keeps what outlives it: the state folder (programs::StateDir), with
// the run logs in its "logs" folder.
#include <string>

#include "programs/state_files.h"

namespace shell {

using programs::StateDir;
// The log of a menu entry's last run, its folder created; "" (with the reason in problem)
// when there is no place for it. entry is the entry's path below the menu root
// ("10_Home/20_Snake.sh"), so entries of the same name in two folders keep two logs.
std::string LogPath(const std::string& entry, std::string& problem);
// The log's file name for an entry: the path with '%' written "%25" and '/' "%2F", then
// ".log" ("10_Home%2F20_Snake.sh.log"); "command.log" for none. A name that would be longer
// than a file name may be (255 bytes) keeps its first 200 bytes (whole characters), then "~"
// and 16 hexadecimal digits of a hash of the whole path.
std::string LogName(const std::string& entry);

}  // namespace shell
