/*
 * Turns the command line into an Options value and builds the usage text, both from one table of
 * rows. ParseOptions splits an argument into name and value, finds the row of that name and hands
 * the value to the row's reader, which checks it and fills the option's field. A reader returns
 * the problem text, empty for success, and the first problem ends the parse. The rule that some
 * options need --out is checked after the last argument, so the order on the line is free.
 */
#include "shell/options.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "sysres/UI/keys_def.h"
#include "sysres/UI/lookup.h"
#include "sysres/sysres.h"
#include "vexilo/event/event.h"

namespace shell {

namespace {

// A whole decimal number within [low, high]; nullopt for anything else.
std::optional<int64_t> number(std::string_view text, int64_t low, int64_t high) {
  // from_chars skips no spaces, takes no plus sign and stops at the first character that does not
  // fit. Comparing end with the end of the text therefore rejects "12x"; empty text and a number
  // too large for int64_t set ec.
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Empty parts are kept so that the --keys reader can report them: "A,,B" gives "A", "" and "B",
// and "A," gives "A" and "". Only an empty list gives no parts.
std::vector<std::string> splitCommas(const std::string& list) {
  std::vector<std::string> parts;
  if (list.empty()) return parts;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    // At the last part comma is npos, and npos - start is still more than what is left, so substr
    // takes the rest.
    parts.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The key map's logical keys, in the order the README's key map gives them.
constexpr const char* kLogicalKeys[] = {"Left", "Right", "Enter", "A",     "Menu", "B",    "X",
                                        "Y",    "Vol-",  "Vol+",  "Start", "UP",   "Down", "Space"};

// The keyboard key a --keys name stands for, in any case: a logical key of this build's key map
// (Enter, A, Menu...) is the keyboard key it arrives as; any other name is a keyboard key's own
// (K, Return, Escape...); "" for neither.
std::string keyboardKey(const std::string& name) {
  // Fills the key maps if nothing has filled them yet, since the lookup below reads from a key
  // set.
  if (sysres::UI::Pocketron.empty()) sysres::UI::DefinePocketron();
  if (sysres::UI::PC.empty()) sysres::UI::DefinePC();
  const sysres::UI::KeySet& keys = sysres::UI::KeySetFor(sysres::CurKeySet);
  // Logical names are tried first, so a name that is both, such as A or X, means the logical key.
  for (const char* logical : kLogicalKeys) {
    if (strcasecmp(logical, name.c_str()) == 0) return sysres::UI::Lookup(keys, logical);
  }
  return vexilo::event::KeyNameIgnoringCase(name);
}

std::string keyNamesText() {
  std::string text = "a key is named as in the key map (";
  for (const char* logical : kLogicalKeys) {
    text += std::string(logical == kLogicalKeys[0] ? "" : ", ") + logical;
  }
  return text +
         ") or as a keyboard key (A-Z, 0-9, Return, Escape, Space, Tab, Backspace, Up, Down, "
         "Left, Right, F1-F12, ...), in any case";
}

// Reads an option's value into the options; the problem text when the value is bad.
using Reader = std::function<std::string(const std::string& value, Options& o)>;

// A row with takesValue false has its reader called with an empty value. Its help must start with
// a space, or Usage would show the first word as a value's name.
struct Row {
  const char* name;
  bool takesValue;
  const char* help;
  Reader read;
};

const std::vector<Row>& table() {
  // Built on the first call and kept until the program ends, so the row pointer ParseOptions holds
  // stays valid. The order of the rows is the order of the usage text.
  static const std::vector<Row> rows{
      {"--skin", true, "NAME  the skin folder below skin/ (default: the build's, normally default)",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty() || v == "." || v == ".." || v.find('/') != std::string::npos) {
           return "--skin: \"" + v + "\" is not the name of a folder below skin/";
         }
         o.skin = v;
         return "";
       }},
      {"--keys", true,
       "LIST  comma-separated keys fed to the preview (e.g. Right,Enter,A): the key map's names "
       "or keyboard keys (K, Return...), in any case",
       [](const std::string& v, Options& o) -> std::string {
         // A repeated --keys replaces the earlier list instead of adding to it.
         o.keys.clear();
         for (const std::string& k : splitCommas(v)) {
           if (k.empty()) return "--keys: an empty key name in \"" + v + "\"";
           const std::string key = keyboardKey(k);
           if (key.empty()) return "--keys: unknown key name \"" + k + "\"; " + keyNamesText();
           o.keys.push_back(key);
         }
         return "";
       }},
      {"--out", true, "DIR   run the headless preview and write its pictures to DIR",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "--out: the folder name is empty";
         o.out = v;
         o.preview = true;
         return "";
       }},
      {"--frames", false, "      the preview also writes every animation frame",
       [](const std::string&, Options& o) -> std::string {
         o.frames = true;
         return "";
       }},
      {"--clock", true, "HH:MM the clock shown by the preview",
       [](const std::string& v, Options& o) -> std::string {
         // The length is tested first, which keeps v[2] and both substr calls within the text.
         // "23:59" passes, "9:30" fails on its length and "24:00" on the hour.
         if (v.size() != 5 || v[2] != ':' || !number(v.substr(0, 2), 0, 23) ||
             !number(v.substr(3, 2), 0, 59)) {
           return "--clock: \"" + v + "\" is not a time HH:MM";
         }
         o.clock = v;
         return "";
       }},
      {"--battery", true, "PERCENT|charging  the battery shown by the preview",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "charging") {
           o.battery = BatteryOption{true, 100};
           return "";
         }
         auto level = number(v, 0, 100);
         if (!level) return "--battery: \"" + v + "\" is neither 0-100 nor charging";
         o.battery = BatteryOption{false, *level};
         return "";
       }},
      {"--wifi", true, "STRENGTH|off  the Wi-Fi signal (0-100) shown by the preview",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "off") {
           o.wifi.reset();
           return "";
         }
         auto strength = number(v, 0, 100);
         if (!strength) return "--wifi: \"" + v + "\" is neither 0-100 nor off";
         o.wifi = *strength;
         return "";
       }},
      {"--volume", true, "PERCENT  the volume shown by the preview",
       [](const std::string& v, Options& o) -> std::string {
         auto volume = number(v, 0, 100);
         if (!volume) return "--volume: \"" + v + "\" is not 0-100";
         o.volume = *volume;
         return "";
       }},
      {"--state", true,
       "DIR   the preview starts from this state folder: its place, favourites and recently "
       "played entries (the folder is only read)",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "--state: the folder name is empty";
         o.state = v;
         return "";
       }},
      {"--frame-budget", true, "MS  least milliseconds between two frames (default 7.812)",
       [](const std::string& v, Options& o) -> std::string {
         // Milliseconds with up to three decimals, read as whole microseconds.
         size_t dot = v.find('.');
         std::string whole = v.substr(0, dot);
         std::string frac = dot == std::string::npos ? "" : v.substr(dot + 1);
         auto ms = number(whole, 0, 10000);
         if (!ms || frac.size() > 3 || (!frac.empty() && !number(frac, 0, 999))) {
           return "--frame-budget: \"" + v + "\" is not a number of milliseconds (0-10000)";
         }
         while (frac.size() < 3) frac += '0';
         // The padding makes the digits count as thousandths: "16.5" has frac "5", padded to
         // "500", giving 16 * 1000 + 500 = 16500. Unpadded, the 5 would add only 5 microseconds.
         // "7" and "7." both pad to "000" and give 7000.
         o.frameBudgetUs = *ms * 1000 + *number(frac, 0, 999);
         return "";
       }},
      {"--where", false, "      print where the skin and the menu are looked for, in order",
       [](const std::string&, Options& o) -> std::string {
         o.where = true;
         return "";
       }},
      {"--network", true,
       "nm|connman|iwd|wicd|none  the daemon asked for Wi-Fi (default: first on the bus)",
       [](const std::string& v, Options& o) -> std::string {
         if (v != "nm" && v != "connman" && v != "iwd" && v != "wicd" && v != "none")
           return "--network: \"" + v + "\" is not nm, connman, iwd, wicd or none";
         o.network = v;
         return "";
       }},
      {"--eager", false, "      lay out the whole menu before the first picture, as launcher does",
       [](const std::string&, Options& o) -> std::string {
         o.eager = true;
         return "";
       }},
      {"--picture-memory", true,
       "MIB  memory the menu's pictures are kept in, the least recently shown dropped (default "
       "32)",
       [](const std::string& v, Options& o) -> std::string {
         auto mib = number(v, 0, 65536);
         if (!mib) return "--picture-memory: \"" + v + "\" is not a number of MiB (0-65536)";
         o.pictureMemoryMiB = *mib;
         return "";
       }},
      {"--resume", false, "      run again the entry that was running when the device went off",
       [](const std::string&, Options& o) -> std::string {
         o.resume = true;
         return "";
       }},
      {"--trace", false, "      also print the diagnostic lines of the screens as they draw",
       [](const std::string&, Options& o) -> std::string {
         o.trace = true;
         return "";
       }},
      {"--help", false, "      this text",
       [](const std::string&, Options& o) -> std::string {
         o.help = true;
         return "";
       }},
  };
  return rows;
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  ParsedOptions parsed;
  bool previewOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg, value;
    bool inlineValue = false;
    // Only the first '=' splits, so a value may hold more of them: "--out=a=b" gives the value
    // "a=b".
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const Row* row = nullptr;
    for (const Row& r : table()) {
      if (name == r.name) row = &r;
    }
    if (row == nullptr) {
      parsed.error = "unknown option \"" + arg + "\"";
      return parsed;
    }
    // inlineValue, not an empty value, tells whether one was given: "--skin=" reaches the reader
    // with "", and "--frames=" is refused.
    if (row->takesValue && !inlineValue) {
      if (i + 1 >= argc) {
        parsed.error = name + ": a value is missing";
        return parsed;
      }
      // Takes the next argument whatever it looks like, even one starting with "--", and moves i
      // past it so that the loop does not read it as an option.
      value = argv[++i];
    } else if (!row->takesValue && inlineValue) {
      parsed.error = name + " takes no value";
      return parsed;
    }
    if (std::string problem = row->read(value, parsed.options); !problem.empty()) {
      parsed.error = problem;
      return parsed;
    }
    // The options named here are accepted without the preview. A row missing from this list counts
    // as preview only, so a new option for the live shell must be added. The string_view makes the
    // comparisons go by text, not by pointer.
    const std::string_view n = row->name;
    if (n != "--out" && n != "--frame-budget" && n != "--help" && n != "--where" && n != "--skin" &&
        n != "--trace" && n != "--eager" && n != "--network" && n != "--resume" &&
        n != "--picture-memory")
      previewOnly = true;
  }
  if (previewOnly && !parsed.options.preview && !parsed.options.help) {
    parsed.error = "--keys, --frames, --clock, --battery, --wifi, --volume and --state need --out";
  }
  return parsed;
}

std::string Usage() {
  constexpr size_t kColumn = 20;
  // Each help text is its value's name (none when it starts with a space), then what it does:
  // the option and its value make the first column.
  struct Line {
    std::string option, text;
  };
  std::vector<Line> lines;
  // Ends as the length of the longest option that fits kColumn: 20, from "--picture-memory MIB".
  // Longer ones, such as "--battery PERCENT|charging" with 26 characters, do not widen the column.
  size_t width = 0;
  for (const Row& r : table()) {
    const std::string help = r.help;
    // For "DIR   run ..." gap is 3, so the option becomes "--out DIR" and the text starts at index
    // 6. A leading space gives gap 0 and leaves the option bare.
    const size_t gap = help.starts_with(" ") ? 0 : help.find(' ');
    std::string option = r.name;
    if (gap != 0 && gap != std::string::npos) option += " " + help.substr(0, gap);
    const size_t text = help.find_first_not_of(' ', gap == std::string::npos ? help.size() : gap);
    lines.push_back({option, text == std::string::npos ? "" : help.substr(text)});
    if (option.size() <= kColumn) width = std::max(width, option.size());
  }
  // An option longer than the column has its text on the next line, in the column.
  std::string text = "usage: pocketron-shell [options]\n";
  for (const Line& l : lines) {
    text += "  " + l.option;
    // Both branches start the text after width + 4 characters: "--frames" has 8, so 2 + 8 + (20 -
    // 8 + 2) = 24. Testing against width first also keeps the unsigned subtraction from wrapping.
    text += l.option.size() > width ? "\n" + std::string(width + 4, ' ')
                                    : std::string(width - l.option.size() + 2, ' ');
    text += l.text + "\n";
  }
  return text;
}

}  // namespace shell
