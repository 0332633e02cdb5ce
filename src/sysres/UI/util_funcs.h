#pragma once
// Path and command-line helpers of the menu reader and the program starter.
#include <string>
#include <vector>

namespace sysres::UI {

// Resolves a resource path into the skin tree: "skin/" + SKIN + "/" + path, else
// "skin/default/" + path; a path starting with ".." has every ".." replaced by "skin/" + SKIN
// (else "skin/default"). Each skin folder is the one vexilo::datadir finds (relative when the
// working directory has it). Returns the path unchanged when no candidate exists. The files
// are looked up anew at every call.
std::string SkinMap(const std::string& path);
// SkinMap with the skin named explicitly.
std::string SkinMapFor(const std::string& skin, const std::string& path);

// Escapes a command line for /bin/sh: the result, read as one shell word, gives back exactly the
// text. Each of \ ` $ ( ) ; | { } & ' " * ? < > [ ] ! ^ ~ - # carriage return and space gets a
// backslash before it. Line feed and tab are single-quoted instead ("'<LF>'", "'<TAB>'"): a
// backslash before a line feed is a line continuation that swallows it, and a bare tab splits
// the word.
std::string CmdClean(const std::string& text);

// The path can be examined (status query, following symbolic links).
bool FileExists(const std::string& path);
// An existing directory (following symbolic links).
bool IsDirectory(const std::string& path);
// An existing regular file (following symbolic links).
bool IsAFile(const std::string& path);

// Adds the execute permission wherever a read permission is set (0644 -> 0755). A path whose
// status cannot be read ends the program; the permission change's result is ignored.
void MakeExecutable(const std::string& path);

// Replaces the ending after the last '.' of the path's last element with suffix
// ("a/game.sh", "png" -> "a/game.png"; ".profile" -> ".png"); without a '.' the path stays.
std::string ReplaceSuffix(const std::string& path, const std::string& suffix);

// Shows the back buffer on the screen.
void SwapAndShow();

}  // namespace sysres::UI
