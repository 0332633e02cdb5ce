#include "shell/state_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace shell {

namespace {

std::string home() {
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') return h;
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
  return dir + "/" + (entry.empty() ? std::string("command") : entry) + ".log";
}

}  // namespace shell
