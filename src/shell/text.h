#pragma once
// Texts the shell program writes about things it does not control (commands, file names).
#include <string>

namespace shell {

// The text with its control characters written out: line feed as \n, tab as \t, every other
// byte below 0x20 and 0x7f as \xHH. Everything else, backslashes included, stays as it is.
std::string EscapeControls(const std::string& text);

}  // namespace shell
