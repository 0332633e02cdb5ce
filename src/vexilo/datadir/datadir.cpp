/*
 * Builds an ordered list of folder prefixes from the environment and picks, for each item, the
 * first prefix under which it exists. Find and PlaceOf share one remembered decision per item,
 * while Locate searches the places it is given and remembers nothing. Whatever changes the places
 * must be followed by Forget, as SeekSourceTree does, or earlier decisions stay in force.
 */
#include "vexilo/datadir/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#ifndef VEXILO_INSTALL_DATADIR
#define VEXILO_INSTALL_DATADIR "share"
#endif

namespace vexilo::datadir {

namespace {

constexpr const char* kApp = "pocketron";

std::string envText(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string asFolder(const std::filesystem::path& p) {
  std::string s = p.lexically_normal().string();
  // Callers join place and item without a separator, so the slash must be there.
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

bool absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

// Find's decisions: item -> chosen place. Pictures may be looked up from several threads.
// (The picture decoders are joined before their owner ends; the programs end with std::_Exit,
// which destroys nothing, so no lookup meets a map already destroyed.)
std::mutex decidedLock;
std::unordered_map<std::string, std::string>& decided() {
  static std::unordered_map<std::string, std::string> map;
  return map;
}

// An empty result means either the working directory or no place at all; both leave the item's
// path unchanged.
std::string placeFor(const std::vector<std::string>& places, const std::string& item) {
  for (const std::string& place : places) {
    struct stat st;
    if (::stat((place + item).c_str(), &st) == 0) return place;
  }
  return "";
}

std::string decide(const std::string& item) {
  // Held through the disk search too, so threads asking for one item get one decision; the mutex
  // is not recursive, so nothing below may call Forget.
  std::lock_guard<std::mutex> hold(decidedLock);
  auto found = decided().find(item);
  if (found != decided().end()) return found->second;
  std::string place = placeFor(Places(CurrentEnvironment()), item);
  // A miss is stored as well: an item created later in another place stays unfound until Forget.
  decided().emplace(item, place);
  return place;
}

std::atomic<bool> seekSource{false};

}  // namespace

void SeekSourceTree() {
  // Set before the clearing, so that a decision made after it already sees the flag.
  seekSource.store(true);
  Forget();
}

std::string SourceTreeOf(const std::string& folder) {
  // The cache is CMake's own: a build tree holds it at its top, the programs beside it.
  std::ifstream cache(folder + "/CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);) {
    if (line.starts_with(key)) {
      const std::string source = line.substr(key.size());
      return absolute(source) ? source : "";
    }
  }
  return "";
}

Environment CurrentEnvironment() {
  Environment env;
  env.xdgDataHome = envText("XDG_DATA_HOME");
  env.home = envText("HOME");
  std::error_code ec;
  // With the error code a failed read does not throw; exe stays empty and Places leaves out the
  // installed folder.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) env.exe = exe.string();
  env.dataDir = VEXILO_INSTALL_DATADIR;
  if (seekSource.load() && !env.exe.empty()) {
    env.sourceDir = SourceTreeOf(std::filesystem::path(env.exe).parent_path().string());
  }
  return env;
}

std::vector<std::string> Places(const Environment& env) {
  std::vector<std::string> places{""};
  namespace fs = std::filesystem;
  if (absolute(env.xdgDataHome)) {
    places.push_back(asFolder(fs::path(env.xdgDataHome) / kApp));
  } else if (absolute(env.home)) {
    places.push_back(asFolder(fs::path(env.home) / ".local/share" / kApp));
  }
  // The source tree is used as it is, without the application's name appended.
  if (absolute(env.sourceDir)) {
    places.push_back(asFolder(env.sourceDir));
  } else if (absolute(env.exe) && !env.dataDir.empty()) {
    // The program lies in <prefix>/bin; a data folder given as an absolute path stands alone.
    fs::path prefix = fs::path(env.exe).lexically_normal().parent_path().parent_path();
    // "/opt/p/bin/tool" with "share" gives "/opt/p/share/pocketron/".
    fs::path data = absolute(env.dataDir) ? fs::path(env.dataDir) : prefix / env.dataDir;
    places.push_back(asFolder(data / kApp));
  }
  return places;
}

std::string Locate(const std::vector<std::string>& places, const std::string& item) {
  return placeFor(places, item) + item;
}

std::string Find(const std::string& item) {
  return decide(item) + item;
}

std::string PlaceOf(const std::string& item) {
  return decide(item);
}

std::string NotFoundText(const std::string& item) {
  std::vector<std::string> shown;
  for (const std::string& place : Places(CurrentEnvironment())) {
    std::string s = place;
    if (s.empty()) {
      std::error_code ec;
      // The slash is cut only from longer paths, so the root still shows as "/".
      s = std::filesystem::current_path(ec).string();
    } else if (s.size() > 1) {
      s.pop_back();  // the trailing '/'
    }
    shown.push_back(s);
  }
  std::string text = "No " + item + " folder found; looked in ";
  for (size_t i = 0; i < shown.size(); ++i) {
    // The last of several places is joined with "and", the ones before it with commas.
    if (i > 0) text += i + 1 == shown.size() ? " and " : ", ";
    text += shown[i];
  }
  return text;
}

void Forget() {
  std::lock_guard<std::mutex> hold(decidedLock);
  decided().clear();
}

}  // namespace vexilo::datadir
