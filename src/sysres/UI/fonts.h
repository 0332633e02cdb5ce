#pragma once
// The named font table: every font the shell uses, each family's file opened once at start-up.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysres/problems.h"
#include "vexilo/font/font.h"

namespace sysres::UI {

// A family's file, opened at start-up and kept open as long as the table: the family's other
// sizes are opened from this one descriptor, also after the file has been replaced or removed.
struct FontFile;

// Font name -> open font, all 61 names from start-up on. Each family's file is opened, and so
// checked, at start-up at the family's first size; its other sizes are opened from the same
// open file when a name is first looked up or the table is walked, which also opens them.
// A name opened later is the same font it would have been at start-up. Read with Lookup: a
// miss gives null. The table owns every font it was given or opened, a replaced one too (a
// widget may still draw with it), with the files they read and a hold on the TrueType
// library: its end closes the fonts, then the files, then lets the library go. The programs
// end without destroying it (std::_Exit), so a font pointer stays valid for the process's life.
class FontTable {
 public:
  using key_type = std::string;
  using mapped_type = TTF_Font*;
  using Map = std::unordered_map<std::string, TTF_Font*>;
  using const_iterator = Map::const_iterator;
  using iterator = const_iterator;

  FontTable();
  ~FontTable();
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  // The name's entry, its font opened first if it waits; end() when the table has no such name.
  const_iterator find(const std::string& name) const;
  // Walks every font, opening those that wait.
  const_iterator begin() const;
  const_iterator end() const;
  size_t size() const;
  // Forgets every name; the fonts stay open until the table ends.
  void clear();
  // Takes the table's hold on the TrueType library (once; later calls change nothing), on the
  // thread that started the library, before the table is given its first font.
  void HoldLibrary();
  // The name stands for an open font, which the table owns from now on (null: no font).
  void Set(const std::string& name, TTF_Font* font);
  // The name stands for the file at the size, opened on first use.
  void Defer(const std::string& name, const FontFile* file, int64_t size);
  // Keeps a family's file open until the table ends; the file stays where the pointer says.
  FontFile* Keep(std::unique_ptr<FontFile> file);

 private:
  struct Waiting {
    const FontFile* file;
    int64_t size;
  };
  void openWaiting(Map::iterator entry) const;

  // Declared first, so it ends last: after the fonts are closed and the files too.
  std::optional<vexilo::font::Library> library_;
  std::vector<std::unique_ptr<FontFile>> files_;
  // Filled in by lookups from any thread, under lock_.
  mutable std::mutex lock_;
  mutable Map fonts_;
  mutable std::unordered_map<std::string, Waiting> waiting_;
  // Every font given or opened, closed when the table ends.
  mutable std::vector<TTF_Font*> owned_;
};

extern FontTable Fonts;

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
// Starts the TrueType library and fills the table with the 61 fonts of the four families from
// the folder, opening each family's file at its first size, in order. A file that cannot be
// opened is reported to the sink once per file (the launcher stops there), and the default
// skin's copy of the file is used in its place, else another font of the skin, else another of
// the default skin. When no file at all opens, the program stops naming every file it tried (a
// checker's sink gets null fonts and the report instead). A later size that cannot be opened
// from a file that opened is reported (or stops) the same way when it is first used, to the
// same sink, which must outlive the table's use.
void OpenFonts(const std::string& folder, ProblemSink& problems);
// OpenFonts on a thread of its own, so that the files are opened while the program starts SDL;
// the TrueType library starts here, on the calling thread. Whatever uses the table first waits
// for the opening (and a program waits with AwaitFonts before it opens its window).
void StartOpeningFonts(const std::string& folder, ProblemSink& problems);
// Waits for an opening that StartOpeningFonts began, then reports its problems to its sink, on
// the calling thread, as OpenFonts would have; nothing when none runs.
void AwaitFonts();

}  // namespace sysres::UI
