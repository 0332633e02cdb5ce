#include "shell/state_paths.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace shell {

std::string LogPath(const std::string& entry, std::string& problem) {
  const std::string state = StateDir();
  if (state.empty()) {
    problem = "no home folder for the run logs";
    return "";
  }
  const std::string dir = state + "/logs";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    problem = "cannot create " + dir + ": " + ec.message();
    return "";
  }
  return dir + "/" + LogName(entry);
}

std::string LogName(const std::string& entry) {
  if (entry.empty()) return "command.log";
  std::string name;
  for (char c : entry) {
    if (c == '%') {
      name += "%25";
    } else if (c == '/') {
      name += "%2F";
    } else {
      name += c;
    }
  }
  constexpr size_t kLongest = 255;  // NAME_MAX of the usual file systems
  if (name.size() + 4 <= kLongest) return name + ".log";
  size_t keep = 200;
  // Not inside a UTF-8 sequence: back to the start of the character cut.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  // FNV-1a, 64 bits: different long paths with the same start get different names.
  uint64_t hash = 14695981039346656037ull;
  for (char c : entry) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return name.substr(0, keep) + "~" + hex + ".log";
}

}  // namespace shell
