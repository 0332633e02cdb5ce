#pragma once
// Where a program finds its data (a skin, a menu). Each item is looked for on its own, in the
// first of these places that has it:
//   1. the working directory, where the path stays relative, so a program started in a tree
//      that holds its data reads and prints exactly the paths it always did;
//   2. $XDG_DATA_HOME/pocketron ($HOME/.local/share/pocketron when unset), a user's own items;
//   3. <folder of the running program>/../<data folder>/pocketron, the installed data, so that a
//      tree unpacked anywhere runs from its bin/ without a wrapper; for a program that asks for
//      it (SeekSourceTree) and runs from a CMake build tree, the source tree of that build
//      instead (its skin/ and Menu/), since no build step makes the installed folder there.
#include <string>
#include <vector>

namespace vexilo::datadir {

// What decides the places.
struct Environment {
  std::string xdgDataHome;  // $XDG_DATA_HOME; "" when unset
  std::string home;         // $HOME; "" when unset
  std::string exe;          // the running program's file; "" when unknown
  std::string dataDir;  // the installed data folder, relative to the prefix ("share") or absolute
  // The source tree of the build tree the program runs from; "" for none (or not asked for).
  std::string sourceDir;
};

// From now on CurrentEnvironment looks beside the running program for a CMake build tree's
// cache and, when there is one, names its source tree. Called at start by the programs that
// users run straight from a build (pocketron-shell, pocketron-check).
void SeekSourceTree();

// The source folder that the CMake cache in folder names ("" when there is none).
std::string SourceTreeOf(const std::string& folder);

// This process's environment and program file, and the data folder it was built with.
Environment CurrentEnvironment();

// The places in search order: "" for the working directory, else an absolute folder ending in
// '/'. A relative $XDG_DATA_HOME or $HOME is ignored (it would depend on the working directory);
// without a usable one the user's place is left out.
std::vector<std::string> Places(const Environment& env);

// place + item for the first place that has item (any kind of file, links followed); item
// itself when none has it, so a message about it names the path the program always named.
std::string Locate(const std::vector<std::string>& places, const std::string& item);

// Locate in this process's places. Decided at the first call for each item and kept: the places
// do not change while a program runs, and readers call this for every picture they look up.
std::string Find(const std::string& item);

// The place Find chose for item: "" for the working directory or when no place has it.
std::string PlaceOf(const std::string& item);

// What a program says when no place has item: "No Menu folder found; looked in A, B and C",
// the places in search order as full paths (the working directory too).
std::string NotFoundText(const std::string& item);

// Forgets what Find decided, for programs (and tests) that change the working directory or the
// environment.
void Forget();

}  // namespace vexilo::datadir
