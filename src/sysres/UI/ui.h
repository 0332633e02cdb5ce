#pragma once

namespace sysres::UI {

// The shell's module start-up, once, on the main thread after vexilo::Startup and before the
// program's entry: icon-type and alignment tables, the icon pool and the plug-in table, the 61
// fonts of the skin, then the key sets and the active key map.
void Startup();

}  // namespace sysres::UI
