#pragma once
// How the list pages look: the [List] section of the skin's config.cfg, each key with its
// default from the skin's palette.
#include <string>

#include "sysres/problems.h"
#include "vexilo/color/color.h"

namespace sysres::platform::ini {
class Section;
}

namespace sysres::UI {

struct ListLook {
  vexilo::Color Background{255, 255, 255, 255};     // Background, as White
  vexilo::Color Text{83, 83, 83, 255};              // Text, as Text
  vexilo::Color Highlight{51, 166, 255, 255};       // Highlight: the chosen row, as High
  vexilo::Color HighlightText{255, 255, 255, 255};  // HighlightText: the chosen row's name
  vexilo::Color Frame{169, 169, 169, 255};          // Frame: the picture's box, as Line
  std::string Font = "varela15";                    // Font: a name of the font table
};

// The keys of [List] in the order an author reads them.
inline constexpr const char* kListLookKeys[] = {"Background",    "Text",  "Highlight",
                                                "HighlightText", "Frame", "Font"};

// The current skin's list look (read once, reporting to the sink of the first call, then kept).
const ListLook& CurrentListLook(ProblemSink& problems);
// Reads the section over the defaults; reports unknown keys, colours that are not #RRGGBB and
// fonts the table does not have (each keeps its default). path names the file in reports.
ListLook ReadListLook(const platform::ini::Section* section, const std::string& path,
                      ProblemSink& problems);

}  // namespace sysres::UI
