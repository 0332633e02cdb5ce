#pragma once
// The shell program shows every frame opaque. The toolkit blends each layer onto the one
// below: the canvas onto the back buffer, the back buffer onto the window. Scaled menu
// pictures (alpha 253) and anti-aliased text leave a canvas whose alpha is a little below
// 255 in thousands of pixels, so every frame let the frames before it show through (a ghost
// of the previous page in the icon tiles after entering a sub-menu). Copying the layers
// instead of blending them shows exactly the colours each layer drew.
#include <string>

namespace programs {
struct Shell;
}
namespace sysres::UI {
class MainScreen;
}

namespace shell {

// Makes the canvas, both bars' canvases and the back buffer copy onto what lies below them.
void ShowLayersOpaque(programs::Shell& shell);

// Shows the text in the main screen's message box over what the screen shows; nothing for "".
void ShowNotice(sysres::UI::MainScreen& screen, const std::string& text);

}  // namespace shell
