/*
 * Builds the ListLook of the current skin from its config, falling back key by key to the struct's
 * defaults. CurrentListLook finds and loads the file, then ReadListLook goes through the section's
 * keys. Fonts has to be filled before that, since a font name is accepted only if the table holds
 * it.
 */
#include "sysres/UI/list_look.h"

#include <iterator>

#include "sysres/UI/fonts.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/platform/ini_file.h"
#include "sysres/problems.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"

namespace sysres::UI {

ListLook ReadListLook(const platform::ini::Section* section, const std::string& path,
                      ProblemSink& problems) {
  ListLook look;
  if (section == nullptr) return look;
  // In the order of the first five kListLookKeys, as the index of a key picks its field: "Text" is
  // 1 and sets look.Text. Font comes last and has no entry here, so it must be dealt with before
  // colors[i] is reached.
  vexilo::Color* colors[] = {&look.Background, &look.Text, &look.Highlight, &look.HighlightText,
                             &look.Frame};
  for (const std::string& key : section->Keys()) {
    const std::string value = section->Value(key);
    size_t i = 0;
    while (i < std::size(kListLookKeys) && key != kListLookKeys[i]) ++i;
    if (i == std::size(kListLookKeys)) {
      problems.Report(
          path, Severity::Warning,
          "[List] " + key +
              " is not a key of the list pages, so it is ignored (they are Background, Text, "
              "Highlight, HighlightText, Frame, Font)");
      continue;
    }
    if (i == std::size(kListLookKeys) - 1) {
      if (Fonts.find(value) == Fonts.end()) {
        problems.Report(path, Severity::Warning,
                        "[List] Font = " + value +
                            ": no font of that name (such as varela15), so " + look.Font +
                            " is used");
        continue;
      }
      look.Font = value;
      continue;
    }
    if (const std::string why = ColorFormatError(value); !why.empty()) {
      problems.Report(path, Severity::Warning,
                      "[List] " + key + " = " + value + ": " + why + ", so the default is used");
      continue;
    }
    *colors[i] = SkinManager().ConvertToRGB(value);
  }
  return look;
}

const ListLook& CurrentListLook(ProblemSink& problems) {
  // The initialiser runs during the first call only, so the captured reference to that call's sink
  // is not used after it returns.
  static const ListLook look = [&problems] {
    const std::string path = vexilo::datadir::Find("skin/" + SKIN) + "/config.cfg";
    auto loaded = platform::ini::File::Load(path);
    // A config that does not load gives the defaults without a report.
    if (!loaded) return ListLook{};
    return ReadListLook(loaded.Value->GetSection("List"), path, problems);
  }();
  return look;
}

}  // namespace sysres::UI
