#include "sysres/UI/fonts.h"

#include <cstdint>

#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

// Filled once during start-up on the main thread and only read afterwards: no lock. Made on the
// heap and never destroyed, so the open fonts stay reachable to the very end of the process.
std::unordered_map<std::string, TTF_Font*>& Fonts = *new std::unordered_map<std::string, TTF_Font*>;

std::string FontFolder(const std::string& skin) {
  return "skin/" + skin + "/truetype";
}

namespace {
struct Family {
  const char* name;
  const char* file;
  const char* pattern;
  int64_t from;
  int64_t to;
};
// Opened in this order, every size of each range.
constexpr Family kFamilies[] = {
    {"varela", "VarelaRound-Regular.ttf", "varela%d", 12, 40},
    {"veramono", "VeraMono.ttf", "veramono%d", 10, 25},
    {"noto", "NotoSansMono-Regular.ttf", "notosansmono%d", 10, 17},
    {"notocjk", "NotoSansCJK-Regular.ttf", "notosanscjk%d", 10, 17},
};
}  // namespace

void OpenFonts(const std::string& folder) {
  vexilo::font::Init();
  std::unordered_map<std::string, std::string> familyPath;
  for (const Family& f : kFamilies) familyPath[f.name] = folder + "/" + f.file;
  for (const Family& f : kFamilies) {
    for (int64_t size = f.from; size <= f.to; ++size) {
      Fonts[vexilo::log::Sprintf(f.pattern, static_cast<int>(size))] =
          vexilo::font::Font(familyPath[f.name], size);
    }
  }
}

}  // namespace sysres::UI
