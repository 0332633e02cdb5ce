// The skin configuration as the shell reads it: the INI reader on any text, then every value of
// [Colors] through the colour reader, as SkinManager::Init takes them.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/platform/ini_file.h"
#include "vexilo/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sysres::UI;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> badLines;
  auto parsed = sysres::platform::ini::File::Parse(text, "config.cfg", &badLines);
  // Listing the bad lines changes nothing about whether the load succeeds.
  FUZZ_CHECK(static_cast<bool>(sysres::platform::ini::File::Parse(text, "config.cfg")) ==
             static_cast<bool>(parsed));
  if (!parsed) {
    FUZZ_CHECK(!parsed.Error().empty() && !badLines.empty());
    return 0;
  }
  const auto& file = parsed.Value;
  FUZZ_CHECK(badLines.empty());
  for (const sysres::platform::ini::Section& section : file->Sections()) {
    std::set<std::string> seen;
    for (const std::string& key : section.Keys()) {
      FUZZ_CHECK(seen.insert(key).second);  // a key given twice keeps one place
      FUZZ_CHECK(section.HasKey(key));
    }
  }
  const sysres::platform::ini::Section* colors = file->GetSection("Colors");
  if (colors == nullptr) return 0;
  SkinManager skin;
  for (const std::string& key : colors->Keys()) {
    const std::string value = colors->Value(key);
    if (!ColorFormatError(value).empty()) continue;
    const vexilo::Color c = skin.ConvertToRGB(value);
    FUZZ_CHECK(c.A == 255);
    // What it read comes back unchanged from its own #rrggbb.
    const vexilo::Color again = skin.ConvertToRGB(
        vexilo::log::Sprintf("#%02x%02x%02x", static_cast<unsigned>(c.R),
                             static_cast<unsigned>(c.G), static_cast<unsigned>(c.B)));
    FUZZ_CHECK(again.R == c.R && again.G == c.G && again.B == c.B);
  }
  return 0;
}
