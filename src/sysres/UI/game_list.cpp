/*
 * Turns a folder on disk into an ordered list of rows that can be jumped through by first letter.
 * The settings read from list.cfg supply the folder and extensions a caller can hand to the
 * listing. The listing collects directory entries, applies the names from names.txt, and only then
 * computes letter groups and sort keys, because both depend on the name shown. Sorting by group
 * first makes each group one unbroken run of rows, and the jump functions depend on those runs.
 * Apart from one constant table of scripts no state is shared, so results travel in the returned
 * structures.
 */
#include "sysres/UI/game_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>
#include <unordered_map>

#include "sysres/platform/files.h"
#include "sysres/platform/ini_file.h"
#include "vexilo/utf8/utf8.h"

namespace sysres::UI {

namespace {

// Both ends are inclusive.
struct Range {
  char32_t First;
  char32_t Last;
};
struct Script {
  const char* Label;
  std::vector<Range> Ranges;
};

// The scripts other than Latin that have a group of their own, in the order of their first
// code points. A character of none of them is in the digits-and-symbols group.
const std::vector<Script>& scripts() {
  // Built on first use and then shared. A script's position here is its group number less 27, so
  // Greek is 27 and Katakana, the fourteenth row, is 40. Inserting or moving a row renumbers the
  // groups after it, which changes both their sort order and their labels.
  static const std::vector<Script> table = {
      {"\u0391", {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}}},  // Greek
      {"\u0410",
       {{0x0400, 0x052F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}}},  // Cyrillic
      {"\u0531", {{0x0530, 0x058F}}},                                              // Armenian
      {"\u05D0", {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}}},                            // Hebrew
      {"\u0627",
       {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}}},
      {"\u0905", {{0x0900, 0x097F}}},                                      // Devanagari
      {"\u0985", {{0x0980, 0x09FF}}},                                      // Bengali
      {"\u0B85", {{0x0B80, 0x0BFF}}},                                      // Tamil
      {"\u0E01", {{0x0E00, 0x0E7F}}},                                      // Thai
      {"\u10D0", {{0x10A0, 0x10FF}, {0x2D00, 0x2D2F}}},                    // Georgian
      {"\uAC00", {{0x1100, 0x11FF}, {0x3130, 0x318F}, {0xAC00, 0xD7AF}}},  // Hangul
      {"\u6F22",
       {{0x2E80, 0x2FDF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF},
        {0x20000, 0x3134F}}},
      {"\u3042", {{0x3040, 0x309F}}},                                      // Hiragana
      {"\u30A2", {{0x30A0, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}}},  // Katakana
  };
  return table;
}

// Latin letters that have no decomposition into a base letter and marks.
char32_t latinBase(char32_t c) {
  switch (c) {
    case 0xC6:
    case 0xE6:  // AE
      return 'A';
    case 0xD0:
    case 0xF0:
    case 0x110:
    case 0x111:
      return 'D';
    case 0xD8:
    case 0xF8:
    case 0x152:
    case 0x153:
      return 'O';
    case 0xDE:
    case 0xFE:
    case 0x166:
    case 0x167:
      return 'T';
    case 0xDF:
      return 'S';
    case 0x126:
    case 0x127:
      return 'H';
    case 0x131:
      return 'I';
    case 0x138:
      return 'K';
    case 0x141:
    case 0x142:
      return 'L';
    case 0x14A:
    case 0x14B:
      return 'N';
    default:
      return 0;
  }
}

bool asciiLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Changes ASCII capitals only, so the bytes of a multi-byte UTF-8 character pass through
// untouched. Configured extensions and file extensions both go through here, which is what makes
// their comparison ignore case.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A value with its comment cut off: list.cfg allows "key = value ; comment".
std::string withoutComment(const std::string& value) {
  // The scan starts at 1 because each test looks at the byte before. A marker counts only after a
  // blank: "roms ; mine" becomes "roms", while "a;b" stays whole.
  for (size_t i = 1; i < value.size(); ++i) {
    if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return trimmed(value.substr(0, i));
    }
  }
  return value;
}

std::string joined(const std::string& folder, const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return folder + "/" + path;
}

// The file name's extension in lower case ("" when it has none).
std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A dot in first place starts a hidden file's name, not an extension. Only the last dot counts,
  // so "a.tar.GZ" gives "gz".
  if (dot == std::string::npos || dot == 0) return "";
  return lower(name.substr(dot + 1));
}

size_t stemLength(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

ListConfig ReadListConfig(const std::string& listFolder) {
  ListConfig config;
  std::string games, extensions, run = "launch.sh";
  auto loaded = platform::ini::File::Load(listFolder + "/list.cfg");
  // A failed load only records the problem. The code below still runs and fills in the default
  // paths.
  if (!loaded) {
    config.Problem = loaded.Error();
  } else if (const platform::ini::Section* list = loaded.Value->GetSection("list")) {
    for (const std::string& key : list->Keys()) {
      const std::string value = withoutComment(list->Value(key));
      if (key == "games") {
        games = value;
      } else if (key == "extensions") {
        extensions = value;
      } else if (key == "run") {
        run = value;
      } else {
        config.UnknownKeys.push_back(key);
      }
    }
    // Keys outside [list] are reported with their section in front, as in "[other] key". Those
    // before any section header have no name to show and stand alone.
    for (const platform::ini::Section& section : loaded.Value->Sections()) {
      if (section.Name() == "list") continue;
      for (const std::string& key : section.Keys()) {
        config.UnknownKeys.push_back(
            (section.Name().empty() ? std::string() : "[" + section.Name() + "] ") + key);
      }
    }
  }
  config.Games = games.empty() ? listFolder : joined(listFolder, games);
  // A key that is present but empty overwrote the default above, so the default is applied again
  // here.
  config.Run = joined(listFolder, run.empty() ? "launch.sh" : run);
  std::string word;
  // Runs one step past the end with a made-up comma, so the last word is stored by the same branch
  // as the others. ".SFC, smc" gives "sfc" and "smc"; the empty word between the comma and the
  // space is dropped.
  for (size_t i = 0; i <= extensions.size(); ++i) {
    const char c = i < extensions.size() ? extensions[i] : ',';
    if (c == ',' || c == ' ' || c == '\t') {
      while (!word.empty() && word[0] == '.') word.erase(0, 1);
      if (!word.empty()) config.Extensions.push_back(lower(word));
      word.clear();
    } else {
      word += c;
    }
  }
  return config;
}

uint16_t LetterGroup(std::string_view shown) {
  if (shown.empty()) return 0;
  const vexilo::utf8::Character c = vexilo::utf8::At(shown, 0);
  if (!c.Valid) return 0;
  char32_t base = c.CodePoint;
  if (base >= 0x80) {
    // ASCII skips this step. Other characters try their base letter first and the table of
    // undecomposable Latin letters second, so a letter of another script keeps a non-Latin base
    // and reaches the script search below.
    base = vexilo::utf8::BaseLetter(base);
    if (!asciiLetter(base)) {
      if (const char32_t latin = latinBase(c.CodePoint); latin != 0) base = latin;
    }
  }
  // Setting bit 0x20 turns a capital into its small letter: 'C' is 0x43, becomes 0x63, and 0x63 -
  // 0x61 + 1 gives group 3.
  if (asciiLetter(base)) return static_cast<uint16_t>((base | 0x20) - 'a' + 1);
  const std::vector<Script>& table = scripts();
  for (size_t i = 0; i < table.size(); ++i) {
    for (const Range& r : table[i].Ranges) {
      // Tests the character itself, not its base letter, since the ranges list whole blocks
      // including marked letters.
      if (c.CodePoint >= r.First && c.CodePoint <= r.Last) return static_cast<uint16_t>(27 + i);
    }
  }
  return 0;
}

std::string GroupLabel(uint16_t group) {
  if (group == 0) return "#";
  if (group <= 26) return std::string(1, static_cast<char>('A' + group - 1));
  // The reverse of the numbering in LetterGroup: 27 is the first script. A number past the table
  // gets "?" instead of an out-of-range read.
  const size_t script = group - 27u;
  return script < scripts().size() ? scripts()[script].Label : "?";
}

std::string FoldedName(std::string_view shown) {
  std::string out;
  out.reserve(shown.size());
  for (size_t i = 0; i < shown.size();) {
    const unsigned char b = static_cast<unsigned char>(shown[i]);
    if (b < 0x80) {  // the common case, without a table look-up
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
      ++i;
      continue;
    }
    const vexilo::utf8::Character c = vexilo::utf8::At(shown, i);
    if (c.Valid) {
      vexilo::utf8::Append(out, vexilo::utf8::ToLower(c.CodePoint));
    } else {
      out += static_cast<char>(b);  // a stray byte keeps its place
    }
    i += c.Length;
  }
  return out;
}

// Digit runs are compared as text, by length and then digit by digit, so a number of any length
// works without overflow. "game 2" precedes "game 10" because one digit is fewer than two.
bool NaturalLess(std::string_view a, std::string_view b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // Stops before the last digit, so "000" is compared as "0" and not as an empty run.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Fewer digits (leading zeros aside) is the smaller number.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0) return c < 0;
      // The same value: fewer leading zeros first.
      if (ei - i != ej - j) return ei - i < ej - j;
      i = ei;
      j = ej;
      continue;
    }
    // Compared as unsigned, so that bytes of non-ASCII characters sort after ASCII whether or not
    // char is signed.
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // One name has run out here, so the shorter one comes first. Equal names give false in both
  // directions, as std::sort requires of its comparison.
  return a.size() - i < b.size() - j;
}

// On failure, modified keeps the value the caller had in it.
bool FolderModified(const std::string& folder, timespec& modified) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  modified = st.st_mtim;
  return true;
}

GameList ReadGameList(const std::string& folder, const std::vector<std::string>& extensions) {
  GameList list;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    list.Problem = folder + ": " + std::strerror(errno);
    return list;
  }
  const int fd = ::dirfd(dir);
  struct stat st {};
  // Taken from the open directory before its entries are read, so a change during the reading can
  // show up later as a newer time. It is copied at once because st is reused for entries below.
  if (::fstat(fd, &st) == 0) list.Modified = st.st_mtim;
  list.Folder = platform::RealPath(folder);
  if (list.Folder.empty()) list.Folder = folder;
  std::vector<GameEntry>& games = list.Games;
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.') continue;
    bool isDir = e->d_type == DT_DIR;
    bool isFile = e->d_type == DT_REG;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // Some file systems do not report a type, and a link has to be judged by its target. With
      // flags 0 the call follows links, so a dangling one fails and is skipped.
      if (::fstatat(fd, name, &st, 0) != 0) continue;
      isDir = S_ISDIR(st.st_mode);
      isFile = S_ISREG(st.st_mode);
    }
    GameEntry game;
    game.File = name;
    if (isDir) {
      if (game.File == "Imgs") continue;  // the pictures' folder
      game.IsFolder = true;
      // A folder's dots are part of its name, so "v1.2" is shown whole, whereas a file loses its
      // extension.
      game.ShownLength = static_cast<uint32_t>(game.File.size());
    } else if (isFile) {
      if (game.File == "names.txt") continue;
      if (!extensions.empty() && std::find(extensions.begin(), extensions.end(),
                                           extensionOf(game.File)) == extensions.end()) {
        continue;
      }
      game.ShownLength = static_cast<uint32_t>(stemLength(game.File));
    } else {
      continue;
    }
    games.push_back(std::move(game));
  }
  ::closedir(dir);

  // names.txt: "file name<TAB>display name" a line; an empty display name hides the file.
  std::ifstream namesFile(folder + "/names.txt", std::ios::binary);
  if (namesFile) {
    std::unordered_map<std::string, std::string> names;
    std::string line;
    size_t number = 0;
    while (std::getline(namesFile, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      const size_t tab = line.find('\t');
      if (tab == std::string::npos || tab == 0) {
        list.BadNameLines.push_back("line " + std::to_string(number) + ": " + line);
        continue;
      }
      // A later line for the same file replaces an earlier one. Only the first tab separates, so
      // further tabs belong to the display name.
      names[line.substr(0, tab)] = line.substr(tab + 1);
    }
    if (!names.empty()) {
      std::erase_if(games, [&names](GameEntry& g) {
        auto it = names.find(g.File);
        if (it == names.end()) return false;
        if (it->second.empty()) return true;
        g.Mapped = it->second;
        return false;
      });
    }
  }

  // Sorted through keys made once: group, folded name, then the file name's bytes.
  struct Key {
    uint16_t Group;
    std::string Folded;
    // Position in games before sorting. The comparison looks up file names through it, so games
    // must stay unmoved until the sort is finished.
    uint32_t Index;
  };
  std::vector<Key> keys;
  keys.reserve(games.size());
  for (size_t i = 0; i < games.size(); ++i) {
    games[i].Group = LetterGroup(games[i].Shown());
    keys.push_back({games[i].Group, FoldedName(games[i].Shown()), static_cast<uint32_t>(i)});
  }
  std::sort(keys.begin(), keys.end(), [&games](const Key& a, const Key& b) {
    if (a.Group != b.Group) return a.Group < b.Group;
    if (NaturalLess(a.Folded, b.Folded)) return true;
    if (NaturalLess(b.Folded, a.Folded)) return false;
    // Reached when the folded names are equal, such as "Abc" and "abc". Names within a directory
    // are unique, so this settles the order, which std::sort would otherwise leave unspecified for
    // ties.
    return games[a.Index].File < games[b.Index].File;
  });
  std::vector<GameEntry> sorted;
  sorted.reserve(games.size());
  // Each index occurs in exactly one key, so no entry is moved from twice.
  for (const Key& k : keys) sorted.push_back(std::move(games[k.Index]));
  games = std::move(sorted);
  for (size_t i = 0; i < games.size(); ++i) {
    // Rows with groups 0, 0, 1, 3 give starts at rows 0, 2 and 3. An empty list gets no groups.
    if (i == 0 || games[i].Group != games[i - 1].Group) {
      list.Groups.push_back({static_cast<uint32_t>(i), games[i].Group});
    }
  }
  return list;
}

// Built from the file's own name, so a display name from names.txt does not change which picture
// belongs to it. The paths are not checked for existence.
std::vector<std::string> GamePictureCandidates(const std::string& folder, const GameEntry& game) {
  const std::string stem = game.File.substr(0, stemLength(game.File));
  return {folder + "/.media/" + stem + ".png", folder + "/Imgs/" + stem + ".png"};
}

namespace {

// The index in list.Groups of the group that holds the row.
size_t groupOf(const GameList& list, size_t row) {
  // Finds the first group starting after the row; the one before it holds the row. With starts 0,
  // 2 and 3, row 2 finds index 2 and so yields group index 1.
  auto it = std::upper_bound(list.Groups.begin(), list.Groups.end(), row,
                             [](size_t r, const GroupStart& g) { return r < g.Row; });
  return it == list.Groups.begin() ? 0 : static_cast<size_t>(it - list.Groups.begin()) - 1;
}

}  // namespace

size_t JumpRight(const GameList& list, size_t row) {
  // Without this check, groupOf would return 0 for an empty list and the lookup that follows would
  // read past the end.
  if (list.Groups.empty()) return row;
  const size_t g = groupOf(list, row);
  return g + 1 < list.Groups.size() ? list.Groups[g + 1].Row : row;
}

size_t JumpLeft(const GameList& list, size_t row) {
  if (list.Groups.empty()) return row;
  const size_t g = groupOf(list, row);
  // The first jump from inside a group goes to its top, and the next one goes to the previous
  // group. With starts 0, 2 and 5, row 4 leads to 2, then to 0, where it stays.
  if (row != list.Groups[g].Row) return list.Groups[g].Row;
  return g > 0 ? list.Groups[g - 1].Row : row;
}

}  // namespace sysres::UI
