/*
 * Reads and writes the text files of the state folder, which share one shape: a header line, then
 * one escaped record a line. Loading goes through readStateFile to a parser that gives back the
 * records of a whole valid file or none. Saving builds the text and hands it to WriteStateFile,
 * which fills a temporary file beside the target and renames it over it; StaleTemporaries knows
 * leftovers by that temporary's name. Reasons for failure are put in problem, which callers pass
 * in empty, as success does not clear it.
 */
#include "programs/state_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "vexilo/file/file.h"

namespace programs {

namespace {

// Writer and parser both use this line, so a file with another header is refused as a whole
// instead of being misread.
const std::string kHeader = "pocketron-shell state 1";

// Takes lower case only, which is what EscapeName's "%02x" writes; -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Far beyond any menu's depth or list's length; a longer file is not one the shell wrote.
constexpr size_t kStateLimit = 4 * 1024 * 1024;

// Syncs the folder, so that a rename or removal in it survives a power cut.
bool syncFolder(const std::string& folder, const std::string& file, std::string& problem) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // errno is copied at once, because the close below may overwrite it.
  int err = fd < 0 ? errno : 0;
  // A file system that cannot sync a folder (EINVAL) has nothing more to do.
  if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    problem = "cannot sync the folder of " + file + ": " + vexilo::file::ErrorText(err);
    return false;
  }
  return true;
}

// The file's whole text; false when there is none to read: a missing file (a first start, a
// state folder emptied by its owner) says nothing, any other failure gives the reason.
bool readStateFile(const std::string& file, std::string& text, std::string& problem) {
  // An empty name is what StatePath gives without a home folder; it reads like a missing file.
  if (file.empty()) return false;
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link that leads nowhere is not taken for a
  // missing file but goes on to ReadRegular.
  if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) return false;
  vexilo::Result<std::string> read = vexilo::file::ReadRegular(file, kStateLimit);
  if (!read) {
    problem = read.Error();
    return false;
  }
  text = std::move(read.Value);
  return true;
}

const char* listFile(EntryList list) {
  switch (list) {
    case EntryList::Favourites:
      return "favourites";
    case EntryList::Recent:
      return "recent";
    case EntryList::Running:
      return "running";
  }
  return "";
}

// The list's own word is part of the header, so a favourites file copied over the recent one is
// refused.
std::string listHeader(EntryList list) {
  return std::string("pocketron-shell ") + listFile(list) + " 1";
}

// An absolute path (a game), or a path below the menu folder (a menu entry): no empty, "." or
// ".." part, so that no entry leads out of the menu.
bool entryPath(const std::string& path) {
  if (path.empty() || path.back() == '/') return false;
  if (path.front() == '/') return true;
  // Walks the parts between slashes: "a/../b" fails at its second part. At the last part slash is
  // npos, and substr then takes the rest of the text.
  size_t at = 0;
  for (;;) {
    const size_t slash = path.find('/', at);
    const std::string part = path.substr(at, slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    at = slash + 1;
  }
}

std::string home() {
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return h;
  // Used when HOME is unset or not absolute. The returned string is a copy, so it does not depend
  // on getpwuid's shared storage.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return "";
}

}  // namespace

std::string StateDir() {
  // A relative XDG_STATE_HOME is invalid and ignored.
  if (const char* s = std::getenv("XDG_STATE_HOME"); s != nullptr && s[0] == '/') {
    return std::string(s) + "/pocketron";
  }
  const std::string h = home();
  if (h.empty()) return "";
  return h + "/.local/state/pocketron";
}

std::string StatePath() {
  const std::string dir = StateDir();
  // Passes the empty result on, as adding the name to it would give "/state" in the root folder.
  return dir.empty() ? "" : dir + "/state";
}

// Keeps a name on one line of a file or message, whatever control characters it holds. Doubling
// the backslash lets UnescapeName tell an escape from a backslash in the name.
std::string EscapeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    // As a signed char, a UTF-8 byte such as 0xc3 would be negative and count as below 0x20; as
    // unsigned it passes unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Room for the backslash, "x", two digits and the closing null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses EscapeName and accepts only the spelling it writes. On false, name may hold the part
// decoded so far. text must not be the same string as name, which is cleared first.
bool UnescapeName(const std::string& text, std::string& name) {
  name.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (text[i] != '\\') {
      name += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        name += '\\';
        break;
      case 'n':
        name += '\n';
        break;
      case 't':
        name += '\t';
        break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "\x1b" gives 1 * 16 + 11 = 27 and is accepted; "\x41" gives 65, a letter that is written
        // plainly, and is refused.
        const int value = hi * 16 + lo;
        // Only the bytes EscapeName writes as \xHH.
        if ((value >= 0x20 && value != 0x7f) || value == '\n' || value == '\t') return false;
        name += static_cast<char>(value);
        // Leaves i on the second digit; the loop's own step moves past it.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Writes the pages in the order of path, one a line, such as "3 Old Games". The number comes
// first, so the first space ends it and the folder's name may hold more.
std::string StateText(const SavedPath& path) {
  std::string text = kHeader + "\n";
  for (const SavedPage& page : path) {
    text += std::to_string(page.chosen) + " " + EscapeName(page.folder) + "\n";
  }
  return text;
}

bool ParseState(const std::string& text, SavedPath& path, std::string& problem) {
  path.clear();
  // The comparison includes the line end, so a header that merely begins like this one does not
  // match.
  if (text.compare(0, kHeader.size() + 1, kHeader + "\n") != 0) {
    problem = "no \"" + kHeader + "\" line at its start";
    return false;
  }
  size_t at = kHeader.size() + 1;
  for (int line = 2; at < text.size(); ++line) {
    const size_t end = text.find('\n', at);
    const std::string where = "line " + std::to_string(line) + ": ";
    // The writer ends each line, so a last line without an end means that text was lost.
    if (end == std::string::npos) {
      problem = where + "no line end (a file cut short?)";
      path.clear();
      return false;
    }
    const std::string entry = text.substr(at, end - at);
    at = end + 1;
    const size_t space = entry.find(' ');
    const std::string number = entry.substr(0, space);
    SavedPage page;
    // Nine digits at most, checked before the conversion, so std::stoll can neither throw nor
    // overflow. Signs and blanks are refused.
    const bool digits =
        !number.empty() && number.size() <= 9 &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (space == std::string::npos || !digits) {
      problem = where + "not \"<icon number> <folder>\"";
      path.clear();
      return false;
    }
    page.chosen = std::stoll(number);
    // The name is tested after unescaping, in the form in which it will be joined to a path.
    if (!UnescapeName(entry.substr(space + 1), page.folder) || page.folder.empty() ||
        page.folder.find('/') != std::string::npos || page.folder == "." || page.folder == "..") {
      problem = where + "not a folder name";
      path.clear();
      return false;
    }
    path.push_back(std::move(page));
  }
  return true;
}

// An empty path comes back for a missing file as well as a damaged one; only problem tells them
// apart.
SavedPath LoadState(const std::string& file, std::string& problem) {
  SavedPath path;
  std::string text;
  if (!readStateFile(file, text, problem)) return path;
  if (!ParseState(text, path, problem)) {
    problem = file + ": " + problem;
    path.clear();
  }
  return path;
}

// Replaces the file in one step: a reader finds the old text or the new, not a part. The order
// matters: write, sync, close, rename, then sync the folder.
bool WriteStateFile(const std::string& file, const std::string& text, std::string& problem) {
  if (file.empty()) {
    problem = "no home folder for the state files";
    return false;
  }
  const std::filesystem::path target(file);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    problem = "cannot create " + folder + ": " + ec.message();
    return false;
  }
  // The temporary lies in the target's folder because rename works only within one file system.
  // mkstemp puts the final name into temp, replacing the six X.
  std::string temp = file + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    problem = "cannot create a file beside " + file + ": " + vexilo::file::ErrorText(errno);
    return false;
  }
  size_t done = 0;
  int err = 0;
  // write may take fewer bytes than offered, so the loop goes on from done. A result of 0 sets no
  // errno and is reported as EIO instead of looping for ever.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The new text is on the disk before it replaces the old, so a power cut leaves one of them.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // close can report a write error that came late, but it does not replace an earlier one.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
  // The old file is untouched here, since the rename was skipped or failed; only the temporary has
  // to go.
  if (err != 0) {
    ::unlink(temp.c_str());
    problem = "cannot write " + file + ": " + vexilo::file::ErrorText(err);
    return false;
  }
  // The new text is already in place by now, so false from here means only that the rename may not
  // survive a power cut.
  return syncFolder(folder, file, problem);
}

bool RemoveStateFile(const std::string& file, std::string& problem) {
  if (file.empty()) return true;
  if (::unlink(file.c_str()) != 0) {
    // A file that is already gone is what the caller wanted.
    if (errno == ENOENT) return true;
    problem = "cannot remove " + file + ": " + vexilo::file::ErrorText(errno);
    return false;
  }
  const std::filesystem::path target(file);
  return syncFolder(target.parent_path().empty() ? "." : target.parent_path().string(), file,
                    problem);
}

bool SaveState(const std::string& file, const SavedPath& path, std::string& problem) {
  return WriteStateFile(file, StateText(path), problem);
}

std::string EntryListText(EntryList list, const std::vector<std::string>& entries) {
  std::string text = listHeader(list) + "\n";
  for (const std::string& entry : entries) text += EscapeName(entry) + "\n";
  return text;
}

// problem must be empty on entry: the loop takes any text in it as a fault of the current line. On
// false, entries is empty.
bool ParseEntryList(EntryList list, const std::string& text, std::vector<std::string>& entries,
                    std::string& problem) {
  entries.clear();
  const std::string header = listHeader(list) + "\n";
  if (text.compare(0, header.size(), header) != 0) {
    problem = "no \"" + listHeader(list) + "\" line at its start";
    return false;
  }
  // Holds unescaped entries, which are also what a repeated line is compared by.
  std::set<std::string> seen;
  size_t at = header.size();
  for (int line = 2; at < text.size(); ++line) {
    const size_t end = text.find('\n', at);
    const std::string where = "line " + std::to_string(line) + ": ";
    std::string entry;
    if (end == std::string::npos) {
      problem = where + "no line end (a file cut short?)";
    } else if (!UnescapeName(text.substr(at, end - at), entry) || !entryPath(entry)) {
      problem = where + "not the path of a game or a menu entry";
    } else if (!seen.insert(entry).second) {
      // Quotes the line still escaped, so that the message stays on one line.
      problem = where + "a second line for " + text.substr(at, end - at);
    } else if (list == EntryList::Running && !entries.empty()) {
      problem = where + "a second entry running";
    }
    if (!problem.empty()) {
      entries.clear();
      return false;
    }
    // seen keeps its own copy, so the entry can be moved.
    entries.push_back(std::move(entry));
    at = end + 1;
  }
  return true;
}

std::vector<std::string> LoadEntryList(const std::string& file, EntryList list,
                                       std::string& problem) {
  std::vector<std::string> entries;
  std::string text;
  if (!readStateFile(file, text, problem)) return entries;
  if (!ParseEntryList(list, text, entries, problem)) problem = file + ": " + problem;
  return entries;
}

bool SaveEntryList(const std::string& file, EntryList list, const std::vector<std::string>& entries,
                   std::string& problem) {
  return WriteStateFile(file, EntryListText(list, entries), problem);
}

std::vector<std::string> StaleTemporaries(const std::string& file) {
  std::vector<std::string> found;
  if (file.empty()) return found;
  const std::filesystem::path target(file);
  // For "recent" the prefix is "recent." with 7 characters, so a leftover's name has 13:
  // "recent.a1B2c3" fits, "recent.bak" does not.
  const std::string prefix = target.filename().string() + ".";
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code ec;
  // A folder that cannot be opened sets ec and gives an empty range, so nothing is found and
  // nothing reported.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const bool made =
        std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    std::error_code ignored;
    if (made && entry.is_regular_file(ignored)) found.push_back(entry.path().string());
  }
  // A folder is read in no fixed order; sorting keeps the findings the same from run to run.
  std::sort(found.begin(), found.end());
  return found;
}

// Must not run while WriteStateFile is writing the same file, because its temporary has the same
// kind of name and would be removed before the rename. Returns how many were removed; a failed
// removal is just not counted.
int RemoveStaleTemporaries(const std::string& file) {
  int removed = 0;
  for (const std::string& temp : StaleTemporaries(file)) {
    std::error_code ignored;
    if (std::filesystem::remove(temp, ignored)) ++removed;
  }
  return removed;
}

}  // namespace programs
