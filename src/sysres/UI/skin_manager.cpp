/*
 * Builds the shell's colour table from a skin's config.cfg and finds files in skin folders. Init
 * fills the table with defaults and then replaces those the [Colors] section sets, so a missing or
 * unreadable file still leaves a full table for GiveColor. ColorFormatError decides whether a
 * value can be converted, and ConvertToRGB relies on it before reading digits. A checking run
 * takes the same path but also reports what a normal run passes over. The path lookups do not use
 * the table.
 */
#include "sysres/UI/skin_manager.h"

#include <strings.h>

#include <vector>

#include "sysres/UI/list_look.h"
#include "sysres/platform/files.h"
#include "sysres/platform/ini_file.h"
#include "sysres/problems.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty, or it would match without end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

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
  // One bad digit spoils the whole pair: a6 gives 10 * 16 + 6 = 166, while ag gives 0 and not 160.
  if (h < 0 || l < 0) return 0;
  return static_cast<uint32_t>(h * 16 + l);
}

// The eight names in the order an author reads them.
const char* const kColorNames[] = {"High", "Text",    "Front",  "URL",
                                   "Line", "TitleBg", "Active", "White"};

// What the shell draws in each colour, for the author; "" for the colours it reads but never
// draws with.
std::string colorUse(const std::string& name) {
  if (name == "White") return " for the page and foot-bar background";
  if (name == "TitleBg") return " for the title bar's background";
  if (name == "Text") return " for the text of both bars";
  if (name == "Line") return " for the bars' edge lines";
  return ", though nothing in the shell is drawn in it";
}

std::string hexText(const vexilo::Color& c) {
  return vexilo::log::Sprintf("#%02x%02x%02x", static_cast<unsigned>(c.R),
                              static_cast<unsigned>(c.G), static_cast<unsigned>(c.B));
}

}  // namespace

// Gives the reason a value is refused, or an empty text when it can be converted. The digits
// themselves are not tested: ##abcdef passes with six characters after the signs, and so does
// #12345g, whose last pair then reads as 0.
std::string ColorFormatError(const std::string& hex) {
  if (hex.size() < 7 || hex[0] != '#') return "not of the form #RRGGBB";
  size_t start = hex.find_first_not_of('#');
  // "##abcd" passes the length test but lacks digits.
  if (start == std::string::npos || hex.size() - start < 6) return "fewer than six digits";
  return "";
}

void SkinManager::Init() {
  // Clearing first drops what an earlier Init read, so a colour the file leaves out returns to its
  // default.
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
  const std::string path = vexilo::datadir::Find("skin/" + SKIN) + "/config.cfg";
  ProblemSink& problems = Given(Problems);
  const bool checking = problems.Checking();
  std::vector<std::string> badLines;
  vexilo::Result<std::unique_ptr<platform::ini::File>> loaded =
      platform::ini::File::Load(path, checking ? &badLines : nullptr);
  if (!loaded) {
    const std::string& error = loaded.Error();
    vexilo::log::Print("Fail to read file: " + error + "\n");
    if (badLines.empty()) {
      problems.Report(path, Severity::Warning,
                      "cannot be read (" + error + "): the default colours are used");
    }
    for (const std::string& bad : badLines) {
      problems.Report(
          path, Severity::Warning,
          bad + ": not understood, so the whole file is ignored and the default colours are used");
    }
    return;
  }
  const std::unique_ptr<platform::ini::File> file = std::move(loaded.Value);
  if (checking) {
    for (const platform::ini::Section& section : file->Sections()) {
      if (section.Name() == "Colors" || section.Keys().empty()) continue;
      if (section.Name() == "List") {
        ReadListLook(&section, path, problems);  // reports what the list pages cannot use
        continue;
      }
      problems.Report(path, Severity::Warning,
                      (section.Name().empty() ? std::string("keys before any section")
                                              : "section [" + section.Name() + "]") +
                          " not read: the colours belong in [Colors]");
    }
  }
  const platform::ini::Section* colors = file->GetSection("Colors");
  if (colors == nullptr) {  // no section reads as an empty one
    if (checking)
      problems.Report(path, Severity::Warning, "no [Colors] section: the default colours are used");
    return;
  }
  for (const std::string& key : colors->Keys()) {
    auto it = Colors.find(key);
    const std::string value = colors->Value(key);
    if (it == Colors.end()) {
      if (!checking) continue;
      std::string hint;
      // Keys are matched with their case, so text does not set Text; this comparison ignores case
      // to suggest the right spelling.
      for (const char* name : kColorNames) {
        if (strcasecmp(name, key.c_str()) == 0)
          hint = " (names are case-sensitive: " + std::string(name) + ")";
      }
      if (hint.empty())
        hint = " (the colour keys are High, Text, Front, URL, Line, TitleBg, Active, White)";
      problems.Report(path, Severity::Warning, "unknown key " + key + " is ignored" + hint);
      continue;
    }
    // When problems.Stops() is true, a bad value is not caught here but goes on to ConvertToRGB,
    // which calls Fatal. Otherwise the default stays in the table and the next key is read.
    if (const std::string why = ColorFormatError(value); !why.empty() && !problems.Stops()) {
      problems.Report(path, Severity::Error,
                      key + " = " + value + ": " + why +
                          (checking ? ", so the launcher stops" : "") + "; the default " +
                          hexText(*it->second) + " is used instead");
      continue;
    }
    // A new object replaces the old one instead of changing it, so a caller still holding a colour
    // from GiveColor keeps the value it got.
    it->second = std::make_shared<vexilo::Color>(ConvertToRGB(value));
    if (!checking) continue;
    const char* digits = value.data() + value.find_first_not_of('#');
    static const char* const kChannels[] = {"red", "green", "blue"};
    // Each turn checks one channel's pair, and the format check ensures that the six characters
    // exist. For #12zz56 the second pair fails, so green is 0 and the report shows #120056.
    for (int i = 0; i < 3; ++i) {
      if (hexDigit(digits[2 * i]) < 0 || hexDigit(digits[2 * i + 1]) < 0) {
        problems.Report(path, Severity::Warning,
                        key + " = " + value + ": \"" + std::string(digits + 2 * i, 2) +
                            "\" is not hexadecimal, so " + kChannels[i] + " is 0: shown as " +
                            hexText(*it->second));
      }
    }
    // Takes what follows the six digits: for #11223380 the offset is 1 + 6 = 7, which leaves 80 to
    // be reported as an unread alpha.
    const std::string rest = value.substr(static_cast<size_t>(digits - value.data()) + 6);
    if (rest.size() >= 2 && hexDigit(rest[0]) >= 0 && hexDigit(rest[1]) >= 0) {
      problems.Report(path, Severity::Warning,
                      key + " = " + value + ": the alpha " + rest.substr(0, 2) +
                          " is not read; colours are always opaque");
    }
  }
  if (!checking) return;
  for (const char* name : kColorNames) {
    if (!colors->HasKey(name)) {
      problems.Report(path, Severity::Note,
                      std::string(name) + " is not set: the default " + hexText(*Colors[name]) +
                          " is used" + colorUse(name));
    }
  }
}

// Skips the leading signs and reads three pairs: #33a6ff gives 51, 166, 255. A badly formed value
// is fatal, because the six reads could otherwise run past the text; characters after the sixth
// digit are ignored.
vexilo::Color SkinManager::ConvertToRGB(const std::string& hex) {
  if (!ColorFormatError(hex).empty()) {
    vexilo::log::Fatal(
        vexilo::log::Sprintf("ConvertToRGB hex string format error %s", hex.c_str()));
  }
  const char* d = hex.data() + hex.find_first_not_of('#');
  return vexilo::Color{hexPair(d[0], d[1]), hexPair(d[2], d[3]), hexPair(d[4], d[5]), 255};
}

std::shared_ptr<const vexilo::Color> SkinManager::GiveColor(const std::string& name) const {
  auto it = Colors.find(name);
  if (it != Colors.end()) return it->second;
  // An unknown name gives opaque red, so the caller gets a colour and not null.
  return std::make_shared<const vexilo::Color>(vexilo::Color{255, 0, 0, 255});
}

void SkinManager::ChangeSkin(const std::string& /*name*/) {}

std::unique_ptr<SkinManager> NewSkinManager() {
  return std::make_unique<SkinManager>();
}

std::string SkinMapFor(const std::string& skin, const std::string& path) {
  using platform::FileExists;
  std::string candidate;
  if (path.compare(0, 2, "..") == 0) {
    // Every "..", not only the leading one, names the skin folder.
    candidate = replaceAll(path, "..", vexilo::datadir::Find("skin/" + skin));
    if (!FileExists(candidate))
      candidate = replaceAll(path, "..", vexilo::datadir::Find("skin/default"));
  } else {
    candidate = vexilo::datadir::Find("skin/" + skin) + "/" + path;
    if (!FileExists(candidate)) candidate = vexilo::datadir::Find("skin/default") + "/" + path;
  }
  // When neither folder has the file, the path comes back unchanged, so a result does not prove
  // that a file exists.
  return FileExists(candidate) ? candidate : path;
}

std::string SkinMap(const std::string& path) {
  return SkinMapFor(SKIN, path);
}

}  // namespace sysres::UI
