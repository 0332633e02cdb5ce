#pragma once

namespace vexilo {

// The toolkit's module start-up, once, on the main thread before the program's entry:
// line-buffered standard output, then the event module (key names, the run event, the filter).
void Startup();

}  // namespace vexilo
