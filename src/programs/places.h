#pragma once
// Where the programs' skin and menu come from (vexilo::datadir), as the programs report it and
// as they use it beyond reading.
#include <string>

namespace programs {

// The places searched, one a line in search order, as full paths: "* " before a place in use
// and the items it serves after it ("* /home/me/games  (Menu)"), two spaces before the others;
// then a line "not found: <item>" for each item that no place has. The items are the skin's
// folder, the default skin's (when the skin is another) and "Menu".
std::string WhereText();

// The folder that holds the menu in use: "." for the working directory. Menu scripts run here.
std::string MenuHome();

}  // namespace programs
