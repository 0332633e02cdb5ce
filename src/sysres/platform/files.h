#pragma once
// The file system as the shell sees it: status queries that follow symbolic links, permission
// bits, and folder listings.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vexilo/result/result.h"

namespace sysres::platform {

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

// The device and inode numbers of the file at the path (following symbolic links), which tell
// whether two paths name the same file; none when its status cannot be read.
std::optional<std::pair<uint64_t, uint64_t>> FileIdentity(const std::string& path);
// The path with every link resolved, or "" when it cannot be resolved.
std::string RealPath(const std::string& path);

// The permission bits (07777) of the path, following symbolic links; false, with errno set,
// when its status cannot be read.
bool PermissionBits(const std::string& path, mode_t& bits);
// Sets the permission bits; false, with errno set, when that fails.
bool SetPermissionBits(const std::string& path, mode_t bits);

// What a folder's listing says an entry is, without a status query. A link's or an unknown
// kind needs a status query to tell what it names; Other is a FIFO, socket or device.
enum class EntryKind : unsigned char { Unknown, File, Directory, Link, Other };

// The names in a directory (without "." and ".."), sorted byte by byte.
struct DirEntries {
  std::vector<std::string> Names;
  std::vector<EntryKind> Types;  // in the order of Names
};
// The entries, or the reason the directory could not be listed ("open <path>: <system text>").
using DirListing = vexilo::Result<DirEntries>;
DirListing ListDir(const std::string& path);

}  // namespace sysres::platform
