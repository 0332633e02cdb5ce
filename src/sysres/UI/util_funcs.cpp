#include "sysres/UI/util_funcs.h"

#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "sysres/platform/files.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/display/display.h"
#include "vexilo/file/file.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not replaced again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

std::string SkinMapFor(const std::string& skin, const std::string& path) {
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
  return FileExists(candidate) ? candidate : path;
}

std::string SkinMap(const std::string& path) {
  return SkinMapFor(SKIN, path);
}

std::string CmdClean(const std::string& text) {
  // One pass over the text does what replacing each character in turn (backslash first) does:
  // no inserted backslash or quote is escaped again.
  static constexpr char kEscaped[] = "\\`$();|{}&'\"*?<>[]!^~-#\r ";
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '\n') {
      // A backslash before a line feed is a line continuation: the line feed would vanish.
      out += "'\n'";
    } else if (c == '\t') {
      out += "'\t'";
    } else if (c != '\0' && std::strchr(kEscaped, c) != nullptr) {
      // strchr also matches the terminating null of kEscaped; the test for '\0' above sends a null
      // byte to the plain branch instead.
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

bool FileExists(const std::string& path) {
  return platform::Exists(path);
}

bool IsDirectory(const std::string& path) {
  return platform::IsDirectory(path);
}

bool IsAFile(const std::string& path) {
  return platform::IsRegularFile(path);
}

void MakeExecutable(const std::string& path) {
  mode_t mode = 0;
  if (!platform::PermissionBits(path, mode)) {
    vexilo::log::Fatal("MakeExecutable: status query of " + path +
                       " failed: " + vexilo::file::ErrorText(errno));
  }
  // Each read bit (owner, group, others) lies two places above its execute bit.
  const mode_t wanted = mode | ((mode >> 2) & 0111);
  if (wanted != mode) (void)platform::SetPermissionBits(path, wanted);
}

std::string ReplaceSuffix(const std::string& path, const std::string& suffix) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder name: "a.b/game" comes back unchanged.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot) + "." + suffix;
}

void SwapAndShow() {
  vexilo::display::Flip();
}

}  // namespace sysres::UI
