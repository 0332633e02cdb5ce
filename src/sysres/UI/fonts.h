#pragma once
// The named font table: every font the shell uses, opened once at start-up.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sysres::UI {

// Font name ("varela15", "veramono20", ...) -> open font. Read with Lookup: a miss gives null.
// The table and its fonts are never released, not even when the program ends.
extern std::unordered_map<std::string, TTF_Font*>& Fonts;

// One family of the table: its file in the font folder, opened at every size From..To under
// the name Pattern with the size.
struct FontFamily {
  const char* Name;
  const char* File;
  const char* Pattern;
  int64_t From;
  int64_t To;
};
// The four families in the order they are opened: varela 12-40, veramono 10-25, noto 10-17,
// notocjk 10-17.
const std::vector<FontFamily>& FontFamilies();

// The "truetype" folder of the skin folder that vexilo::datadir finds for "skin/" + skin.
std::string FontFolder(const std::string& skin);
// Starts the TrueType library and opens all 61 fonts of the four families from the folder, in
// order. A font that cannot be opened is the font module's fatal stop; with a problem sink
// installed it is reported once per file instead, and the default skin's file is opened in its
// place (null fonts when that fails too).
void OpenFonts(const std::string& folder);

}  // namespace sysres::UI
