#pragma once
// The minimal event loop that launcher and kitdemo run once their picture is shown. It needs
// the toolkit alone, so that kitdemo links it without the shell.
#include <string>

#include "vexilo/event/event.h"

namespace programs {

// One line with the event's Type, Timestamp, WindowID, Code and Data pairs.
std::string DumpEvent(const vexilo::event::Event& e);

// Waits for events until a quit request, "Q" or "Escape" (then returns 0). Writes each run
// event's text and a dump of each key-down; "T" starts a one-second input pause and "P" posts
// the run event with testText.
int RunLoop(const std::string& testText);

}  // namespace programs
