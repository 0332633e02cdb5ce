#pragma once

#include "sysres/problems.h"

namespace sysres::UI {

// The shell's module start-up, once, on the main thread after vexilo::Startup and before the
// program's entry: icon-type and alignment tables, the icon pool and the plug-in table, the 61
// fonts of the skin, then the key sets and the active key map. The fonts and the icon pool
// report to problems, which lives as long as the program.
// With Meanwhile the fonts are opened on a helper thread (StartOpeningFonts); the program
// calls AwaitFonts before it opens its window, so that a font that cannot be opened still stops
// it before any window exists.
enum class FontOpening { Now, Meanwhile };
void Startup(ProblemSink& problems, FontOpening fonts = FontOpening::Now);

}  // namespace sysres::UI
