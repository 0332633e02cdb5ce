#include "sysres/UI/fonts.h"

#include "sysres/problems.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/font/font.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

// Filled once during start-up on the main thread and only read afterwards: no lock. Made on the
// heap and never destroyed, so the open fonts stay reachable to the very end of the process.
std::unordered_map<std::string, TTF_Font*>& Fonts = *new std::unordered_map<std::string, TTF_Font*>;

const std::vector<FontFamily>& FontFamilies() {
  static const std::vector<FontFamily> families{
      {"varela", "VarelaRound-Regular.ttf", "varela%d", 12, 40},
      {"veramono", "VeraMono.ttf", "veramono%d", 10, 25},
      {"noto", "NotoSansMono-Regular.ttf", "notosansmono%d", 10, 17},
      {"notocjk", "NotoSansCJK-Regular.ttf", "notosanscjk%d", 10, 17},
  };
  return families;
}

std::string FontFolder(const std::string& skin) {
  return vexilo::datadir::Find("skin/" + skin) + "/truetype";
}

namespace {

// "size 12", "sizes 12-40", "sizes 10, 12-14".
std::string sizesText(const std::vector<int64_t>& sizes) {
  std::string text;
  for (size_t i = 0; i < sizes.size();) {
    size_t j = i;
    while (j + 1 < sizes.size() && sizes[j + 1] == sizes[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(sizes[i]);
    if (j > i) text += "-" + std::to_string(sizes[j]);
    i = j + 1;
  }
  return (sizes.size() == 1 ? "size " : "sizes ") + text;
}

// One family at every size, reporting what cannot be opened instead of stopping.
void openReported(const FontFamily& family, const std::string& path) {
  const std::string fallback = FontFolder("default") + "/" + family.File;
  std::vector<int64_t> failed;
  std::string reason;
  bool fellBack = true;
  for (int64_t size = family.From; size <= family.To; ++size) {
    std::string error;
    TTF_Font* font = vexilo::font::OpenFont(path, size, error);
    if (font == nullptr) {
      if (failed.empty()) reason = error;
      failed.push_back(size);
      if (fallback != path) font = vexilo::font::OpenFont(fallback, size, error);
      if (font == nullptr) fellBack = false;
    }
    Fonts[vexilo::log::Sprintf(family.Pattern, static_cast<int>(size))] = font;
  }
  if (failed.empty()) return;
  std::string message =
      "cannot be opened at " + sizesText(failed) + " (" + reason + "): the launcher stops here";
  message += fellBack ? "; the default skin's " + std::string(family.File) + " is used instead"
                      : "; no font replaces it";
  Report(path, Severity::Error, message);
}

}  // namespace

void OpenFonts(const std::string& folder) {
  vexilo::font::Init();
  const bool reported = CurrentProblemSink() != nullptr;
  for (const FontFamily& f : FontFamilies()) {
    const std::string path = folder + "/" + f.File;
    if (reported) {
      openReported(f, path);
      continue;
    }
    for (int64_t size = f.From; size <= f.To; ++size) {
      Fonts[vexilo::log::Sprintf(f.Pattern, static_cast<int>(size))] =
          vexilo::font::Font(path, size);
    }
  }
}

}  // namespace sysres::UI
