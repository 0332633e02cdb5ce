#pragma once
// The named font table: every font the shell uses, opened once at start-up.
#include <SDL2/SDL_ttf.h>

#include <string>
#include <unordered_map>

namespace sysres::UI {

// Font name ("varela15", "veramono20", ...) -> open font. Read with Lookup: a miss gives null.
// The table and its fonts are never released, not even when the program ends.
extern std::unordered_map<std::string, TTF_Font*>& Fonts;

// "skin/" + skin + "/truetype", relative to the working directory.
std::string FontFolder(const std::string& skin);
// Starts the TrueType library and opens all 61 fonts of the four families from the folder, in
// order: varela 12-40, veramono 10-25, noto 10-17, notocjk 10-17. A font that cannot be opened
// is the font module's fatal stop.
void OpenFonts(const std::string& folder);

}  // namespace sysres::UI
