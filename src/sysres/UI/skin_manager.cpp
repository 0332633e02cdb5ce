/*
 * Fills the colour table with built-in defaults, overrides them from the skin's config file and
 * hands out shared colour records by name. Init comes first: while the table is empty, GiveColor
 * answers red for every name.
 */
#include "sysres/UI/skin_manager.h"

#include "sysres/UI/ini_file.h"
#include "sysres/sysres.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// -1 for a character that is not a hexadecimal digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hexadecimal digits -> 0-255; anything else gives 0.
uint32_t hexPair(char hi, char lo) {
  int h = hexDigit(hi), l = hexDigit(lo);
  // One bad digit voids the whole pair: "4g" gives 0, while "53" gives 5 * 16 + 3 = 83.
  if (h < 0 || l < 0) return 0;
  return static_cast<uint32_t>(h * 16 + l);
}

}  // namespace

void SkinManager::Init() {
  // A repeated Init starts from the defaults again, without the overrides of the last run.
  Colors.clear();
  Colors["High"] = std::make_shared<vexilo::Color>(vexilo::Color{51, 166, 255, 255});
  Colors["Text"] = std::make_shared<vexilo::Color>(vexilo::Color{83, 83, 83, 255});
  Colors["Front"] = std::make_shared<vexilo::Color>(vexilo::Color{131, 199, 219, 255});
  Colors["URL"] = std::make_shared<vexilo::Color>(vexilo::Color{51, 166, 255, 255});
  Colors["Line"] = std::make_shared<vexilo::Color>(vexilo::Color{169, 169, 169, 255});
  Colors["TitleBg"] = std::make_shared<vexilo::Color>(vexilo::Color{228, 228, 228, 255});
  Colors["Active"] = std::make_shared<vexilo::Color>(vexilo::Color{175, 90, 0, 255});
  Colors["White"] = std::make_shared<vexilo::Color>(vexilo::Color{255, 255, 255, 255});

  // Our own reader (ini_file.h): Debian's INI libraries fold key case or strip inline comments.
  std::string error;
  std::unique_ptr<ini::File> file = ini::File::Load("skin/" + SKIN + "/config.cfg", error);
  if (!file) {
    vexilo::log::Print("Fail to read file: " + error + "\n");
    // The defaults set above stay in force.
    return;
  }
  const ini::Section* colors = file->GetSection("Colors");
  if (colors == nullptr) return;  // no section reads as an empty one
  for (const std::string& key : colors->Keys()) {
    auto it = Colors.find(key);
    // A key outside the defaults is skipped before its value is parsed, so a malformed colour
    // there does not end the program.
    if (it == Colors.end()) continue;
    // Puts in a new record instead of changing the old one, so a pointer handed out earlier keeps
    // its old colour.
    it->second = std::make_shared<vexilo::Color>(ConvertToRGB(colors->Value(key)));
  }
}

vexilo::Color SkinManager::ConvertToRGB(const std::string& hex) {
  // The checks below rely on this not returning, because the code after them reads six characters.
  auto formatError = [&hex]() {
    vexilo::log::Fatal(
        vexilo::log::Sprintf("ConvertToRGB hex string format error %s", hex.c_str()));
  };
  if (hex.size() < 7 || hex[0] != '#') formatError();
  // Skips all leading '#': "##a65aff" starts at 2 and gives 166, 90, 255.
  size_t start = hex.find_first_not_of('#');
  // "##abcd" passes the length test but lacks digits: the same format error.
  if (start == std::string::npos || hex.size() - start < 6) formatError();
  const char* d = hex.data() + start;
  return vexilo::Color{hexPair(d[0], d[1]), hexPair(d[2], d[3]), hexPair(d[4], d[5]), 255};
}

std::shared_ptr<const vexilo::Color> SkinManager::GiveColor(const std::string& name) const {
  auto it = Colors.find(name);
  if (it != Colors.end()) return it->second;
  return std::make_shared<const vexilo::Color>(vexilo::Color{255, 0, 0, 255});
}

void SkinManager::ChangeSkin(const std::string& /*name*/) {}

std::unique_ptr<SkinManager> NewSkinManager() {
  return std::make_unique<SkinManager>();
}

}  // namespace sysres::UI
