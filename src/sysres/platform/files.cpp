/*
 * Answers questions about paths with fresh stat calls, caching nothing between them, and lists
 * folders. The yes-or-no queries return false for a missing file and for one whose status is
 * refused alike. MakeExecutable reads the mode through PermissionBits and writes it back through
 * SetPermissionBits, while ListDir takes entry kinds from readdir by way of kindOf and runs no
 * stat.
 */
#include "sysres/platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "vexilo/file/file.h"
#include "vexilo/log/log.h"

namespace sysres::platform {

namespace {

EntryKind kindOf(unsigned char type) {
  switch (type) {
    case DT_UNKNOWN:
      return EntryKind::Unknown;
    case DT_REG:
      return EntryKind::File;
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
      return EntryKind::Link;
    default:
      return EntryKind::Other;
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsAFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MakeExecutable(const std::string& path) {
  mode_t mode = 0;
  if (!PermissionBits(path, mode)) {
    vexilo::log::Fatal("MakeExecutable: status query of " + path +
                       " failed: " + vexilo::file::ErrorText(errno));
  }
  // Each read bit (owner, group, others) lies two places above its execute bit.
  const mode_t wanted = mode | ((mode >> 2) & 0111);
  // Mode 0640 shifted right by two and masked gives 0110, so wanted is 0750; a mode of 0755
  // already equals wanted and needs no chmod.
  if (wanted != mode) (void)SetPermissionBits(path, wanted);
}

std::string ReplaceSuffix(const std::string& path, const std::string& suffix) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // In "a.d/run" the last dot comes before the last slash, so it belongs to a folder name and is
  // no suffix.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot) + "." + suffix;
}

std::optional<std::pair<uint64_t, uint64_t>> FileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // An inode number is unique only within its device, so both are needed to compare files.
  return std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result itself, so it must be released with free.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool PermissionBits(const std::string& path, mode_t& bits) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // The mask drops the file type bits: 0100644 becomes 0644.
  bits = st.st_mode & 07777;
  return true;
}

bool SetPermissionBits(const std::string& path, mode_t bits) {
  return ::chmod(path.c_str(), bits) == 0;
}

DirListing ListDir(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr)
    return DirListing::Failure("open " + path + ": " + vexilo::file::ErrorText(errno));
  std::vector<std::pair<std::string, unsigned char>> entries;
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") entries.emplace_back(std::move(name), e->d_type);
  }
  // Saved first because closedir may overwrite errno.
  const int err = errno;
  ::closedir(dir);
  if (err != 0)
    return DirListing::Failure("readdirent " + path + ": " + vexilo::file::ErrorText(err));
  // std::string compares unsigned bytes; names are unique.
  std::sort(entries.begin(), entries.end());
  // Names and types were sorted as pairs, so splitting them only now keeps both vectors in step.
  DirEntries listed;
  listed.Names.reserve(entries.size());
  listed.Types.reserve(entries.size());
  for (auto& [name, type] : entries) {
    listed.Names.push_back(std::move(name));
    listed.Types.push_back(kindOf(type));
  }
  return listed;
}

}  // namespace sysres::platform
