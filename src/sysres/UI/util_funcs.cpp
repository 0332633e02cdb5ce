#include "sysres/UI/util_funcs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <SDL2/SDL_image.h>

#include "sysres/sysres.h"
#include "vexilo/datadir/datadir.h"
#include "vexilo/display/display.h"
#include "vexilo/file/file.h"
#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::UI {

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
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
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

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
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    vexilo::log::Fatal("MakeExecutable: status query of " + path + " failed: " + ErrorText(errno));
  }
  mode_t mode = st.st_mode & 07777;
  // Each read bit (owner, group, others) lies two places above its execute bit.
  const mode_t wanted = mode | ((mode >> 2) & 0111);
  if (wanted != mode) (void)::chmod(path.c_str(), wanted);
}

std::string ReplaceSuffix(const std::string& path, const std::string& suffix) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot) + "." + suffix;
}

DirListing ListDir(const std::string& path) {
  DirListing listing;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    listing.Error = "open " + path + ": " + ErrorText(errno);
    return listing;
  }
  std::vector<std::pair<std::string, unsigned char>> entries;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") entries.emplace_back(std::move(name), e->d_type);
  }
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    listing.Error = "readdirent " + path + ": " + ErrorText(err);
    return listing;
  }
  // std::string compares unsigned bytes; names are unique.
  std::sort(entries.begin(), entries.end());
  listing.Names.reserve(entries.size());
  listing.Types.reserve(entries.size());
  for (auto& [name, type] : entries) {
    listing.Names.push_back(std::move(name));
    listing.Types.push_back(type);
  }
  return listing;
}

vexilo::SurfacePtr DecodePicture(const std::string& path, std::string& error, int64_t maxSide) {
  return vexilo::image::Decode(path, error, maxSide);
}

namespace {

vexilo::SurfacePtr loadPicture(const std::string& path, std::string& error, int64_t maxSide) {
  vexilo::SurfacePtr picture = DecodePicture(path, error, maxSide);
  if (picture == nullptr || picture->format->BytesPerPixel == 4) return picture;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ABGR8888, 0);
  if (converted == nullptr) error = SDL_GetError();
  return vexilo::SurfacePtr(converted);
}

// Pictures decoded ahead, by path, with the bound they were decoded under. Filled and read on
// the loading thread only (the decoding threads hand their pictures back before it goes on).
struct Prefetched {
  int64_t maxSide;
  std::vector<vexilo::SurfacePtr> pictures;
};
std::unordered_map<std::string, Prefetched>& prefetched() {
  static auto* cache = new std::unordered_map<std::string, Prefetched>;
  return *cache;
}

}  // namespace

void PrefetchPictures(const std::vector<std::string>& paths, int64_t maxSide) {
  if (paths.empty()) return;
  // SDL2_image starts its PNG reader on first use; start it here, before the threads share it.
  IMG_Init(IMG_INIT_PNG);
  std::vector<vexilo::SurfacePtr> decoded(paths.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    std::string error;
    for (size_t i = next++; i < paths.size(); i = next++) {
      decoded[i] = loadPicture(paths[i], error, maxSide);
    }
  };
  // Each thread decodes a few dozen pictures at least; the calling thread decodes too.
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min({cores, size_t{8}, (paths.size() + 31) / 32}) - 1;
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  auto& cache = prefetched();
  for (size_t i = 0; i < paths.size(); ++i) {
    if (decoded[i] == nullptr) continue;
    Prefetched& entry = cache[paths[i]];
    if (entry.pictures.empty()) entry.maxSide = maxSide;
    if (entry.maxSide == maxSide) entry.pictures.push_back(std::move(decoded[i]));
  }
}

void ForgetPrefetchedPictures() {
  prefetched().clear();
}

vexilo::SurfacePtr TryLoadPicture(const std::string& path, std::string& error, int64_t maxSide) {
  auto& cache = prefetched();
  if (auto it = cache.find(path); it != cache.end() && it->second.maxSide == maxSide) {
    vexilo::SurfacePtr picture = std::move(it->second.pictures.back());
    it->second.pictures.pop_back();
    if (it->second.pictures.empty()) cache.erase(it);
    return picture;
  }
  return loadPicture(path, error, maxSide);
}

vexilo::SurfacePtr LoadPicture(const std::string& path) {
  std::string error;
  vexilo::SurfacePtr picture = TryLoadPicture(path, error);
  if (picture == nullptr) {
    vexilo::log::Abort(vexilo::log::Sprintf("Load %s failed: %s", path.c_str(), error.c_str()));
  }
  return picture;
}

void SwapAndShow() {
  vexilo::display::Flip();
}

std::string ErrorText(int err) {
  return vexilo::file::ErrorText(err);
}

}  // namespace sysres::UI
