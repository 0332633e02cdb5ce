// pocketron-check: reads a skin and a menu tree (and, when asked, the shell's state folder) with
// the shell's own readers, rules and fallbacks and reports every finding at once. It opens no
// window and changes nothing on disk.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/report.h"
#include "check/skin_check.h"
#include "check/state_check.h"
#include "programs/state_files.h"
#include "sysres/UI/main_screen.h"
#include "sysres/UI/skin_manager.h"
#include "sysres/UI/ui.h"
#include "sysres/platform/files.h"
#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"

namespace {

namespace fs = std::filesystem;
namespace UI = sysres::UI;

constexpr const char* kUsage =
    "usage: pocketron-check [--skin NAME|DIR] [--menu DIR] [--state [DIR]] [--json]\n"
    "\n"
    "Reads a skin and a menu tree as pocketron-shell and launcher do, from the directory they\n"
    "are started in, and lists every problem found, one per line:\n"
    "  path: severity: what is wrong and what is shown instead\n"
    "then a summary. Nothing on disk is changed and no display is needed.\n"
    "\n"
    "  --skin NAME|DIR  the skin: a name is looked up under skin/ (default: default)\n"
    "  --menu DIR       the menu tree (default: the Menu the shell reads)\n"
    "  --state [DIR]    also the shell's state folder: damaged files, and favourites, recently\n"
    "                   played entries and a run marker whose entries are gone (default DIR:\n"
    "                   $XDG_STATE_HOME/pocketron, else ~/.local/state/pocketron)\n"
    "  --json           one JSON object instead of lines\n"
    "  --help           this text\n"
    "\n"
    "Severities: error (the launcher would stop or never show its home screen), warning\n"
    "(something is shown other than meant, skipped, or replaced), note (worth knowing).\n"
    "Exit status: 0 without errors, 1 with errors, 2 when nothing was checked (a bad command\n"
    "line, no menu found); with --json standard output is then {\"error\": \"...\"}.\n";

struct Options {
  std::string skin = "default";
  std::string menu;  // "" for the one the shell reads
  // The state folder checked too: "" for the shell's own; nullopt for none.
  std::optional<std::string> state;
  bool json = false;
};

// Asked for anywhere on the command line: a bad command line is then told in JSON too.
bool jsonWanted = false;

// Ends with status 2, nothing checked: the message on standard error and, with --json, one
// JSON object with it as "error" on standard output.
[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "pocketron-check: %s\n", message.c_str());
  if (jsonWanted) std::printf("{\"error\":%s}\n", check::JsonString(message).c_str());
  std::fflush(stdout);
  std::exit(2);
}

[[noreturn]] void usageError(const std::string& message) {
  stop(message + " (see --help)");
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--json") jsonWanted = true;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= argc) usageError("option " + arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" && !inlineValue) {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--json" && !inlineValue) {
      o.json = true;
    } else if (arg == "--skin") {
      o.skin = value();
    } else if (arg == "--menu") {
      o.menu = value();
    } else if (arg == "--state") {
      // The folder is optional: a next word that is no option names it.
      if (inlineValue) {
        if (inlineValue->empty()) usageError("option --state= needs a folder");
        o.state = *inlineValue;
      } else if (i + 1 < argc && !std::string(argv[i + 1]).starts_with("--")) {
        o.state = argv[++i];
      } else {
        o.state = "";
      }
    } else {
      usageError("unknown option " + arg);
    }
  }
  return o;
}

// A path as the readers should see it: relative to the working directory where it lies below it.
std::string relativePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::path(path).lexically_normal();
  if (p.is_absolute()) {
    fs::path rel = p.lexically_relative(fs::current_path(ec));
    if (!rel.empty() && *rel.begin() != "..") p = rel;
  }
  std::string s = p.string();
  while (s.size() > 1 && s.ends_with("/")) s.pop_back();
  return s.empty() ? "." : s;
}

// The skin's name below "skin/": a plain name as it is, a directory as the path from skin/ to it.
std::string skinName(const std::string& arg) {
  const bool isDir = arg.find('/') != std::string::npos || arg == "." || arg == "..";
  std::string dir = isDir ? relativePath(arg) : vexilo::datadir::Find("skin/" + arg);
  if (arg.empty() || !sysres::platform::IsDirectory(dir)) {
    usageError("no skin directory " + (arg.empty() ? std::string("\"\"") : dir));
  }
  if (!isDir) return arg;
  std::error_code ec;
  fs::path root = fs::absolute("skin", ec).lexically_normal();
  fs::path rel = fs::absolute(dir, ec).lexically_normal().lexically_relative(root);
  std::string name = rel.string();
  while (name.size() > 1 && name.ends_with("/")) name.pop_back();
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  vexilo::datadir::SeekSourceTree();
  Options options = parse(argc, argv);
  const std::string skin = skinName(options.skin);
  const std::string menu =
      options.menu.empty() ? vexilo::datadir::Find("Menu") : relativePath(options.menu);
  if (options.menu.empty() && !sysres::platform::IsDirectory(menu)) {
    stop(vexilo::datadir::NotFoundText("Menu"));
  }
  if (!sysres::platform::IsDirectory(menu)) usageError("no menu directory " + menu);
  // The shell's own folder may not be there yet (nothing kept so far); one named must be.
  std::string state;
  if (options.state && !options.state->empty()) {
    state = relativePath(*options.state);
    if (!sysres::platform::IsDirectory(state)) usageError("no state directory " + state);
  } else if (options.state) {
    state = programs::StateDir();
    if (state.empty()) stop("no home folder, so no state folder to check");
  }

  // The readers write their diagnostic lines on standard output; only the report goes there.
  std::fflush(stdout);
  const int reportFd = dup(1);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (reportFd < 0 || devNull < 0 || dup2(devNull, 1) < 0) {
    std::perror("pocketron-check: standard output");
    return 2;
  }
  close(devNull);
  FILE* out = fdopen(reportFd, "w");

  // Every reader reports to the findings, and none stops.
  check::Findings findings;
  sysres::UseSkin(skin);

  UI::Startup(findings);  // the tables, and every font of the skin
  std::unique_ptr<UI::SkinManager> skinManager = UI::NewSkinManager();
  skinManager->Problems = &findings;
  skinManager->Init();
  check::CheckSystemPictures(findings);
  std::unique_ptr<UI::MainScreen> screen = UI::NewMainScreen();
  screen->Problems = &findings;
  screen->ReadOptions.ListFolders = true;
  screen->ReadTheDirIntoPages(menu, 0, nullptr);
  if (!state.empty() && sysres::platform::IsDirectory(state))
    check::CheckState(state, menu, findings);

  const check::Summary summary = findings.Write(out, options.json);
  std::fflush(out);
  // Nothing is shut down: the font table and the pages live to the end, as in the shell.
  std::fflush(stdout);
  std::_Exit(summary.Errors > 0 ? 1 : 0);
}
