#include "vexilo/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vexilo::file {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a file";
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int Fd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

namespace {

Result<Fd> notRegularFile(const std::string& path, mode_t mode) {
  return Result<Fd>::Failure("open " + path + ": not a regular file (" + kindOf(mode) + ")");
}

Result<Fd> failed(const std::string& path) {
  return Result<Fd>::Failure("open " + path + ": " + ErrorText(errno));
}

// What the path names, opened as a place only (O_PATH opens no device and waits for no FIFO),
// then, if it is a regular file, opened for reading through the process's own descriptor of
// it: the file that was looked at is the file that is read, after one status query. A success
// holding no descriptor where the system has no /proc to reopen through.
Result<Fd> openThroughPlace(const std::string& path) {
  Fd place(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!place) return failed(path);
  struct stat st;
  if (::fstat(place.get(), &st) != 0) return failed(path);
  if (!S_ISREG(st.st_mode)) return notRegularFile(path, st.st_mode);
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", place.get());
  Fd fd(::open(self, O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd && errno != ENOENT) return failed(path);
  return fd;
}

// The same without /proc: the kind is looked at before opening, so a device is never opened at
// all; the open itself does not wait (O_NONBLOCK), and what was opened is looked at again in
// case the path changed in between.
Result<Fd> openChecked(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failed(path);
  if (!S_ISREG(st.st_mode)) return notRegularFile(path, st.st_mode);
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return failed(path);
  if (::fstat(fd.get(), &st) != 0) return failed(path);
  if (!S_ISREG(st.st_mode)) return notRegularFile(path, st.st_mode);
  // Reads of a regular file never wait anyway; the stream readers expect a plain descriptor.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Result<Fd> OpenRegular(const std::string& path) {
  Result<Fd> fd = openThroughPlace(path);
  if (!fd || fd.Value) return fd;
  return openChecked(path);
}

Result<std::string> ReadRegular(const std::string& path, size_t limit) {
  Result<Fd> fd = OpenRegular(path);
  if (!fd) return Result<std::string>::Failure(fd.Error());
  std::string text;
  // The size is only a hint (a file in /sys reports 4096 whatever it holds): reading goes on to
  // the end, one byte beyond the bound at most.
  char buf[4096];
  for (;;) {
    size_t want = sizeof buf;
    if (limit + 1 - text.size() < want) want = limit + 1 - text.size();
    ssize_t n = ::read(fd.Value.get(), buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Result<std::string>::Failure("read " + path + ": " + ErrorText(errno));
    if (n == 0) return text;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > limit) {
      return Result<std::string>::Failure("read " + path + ": too large (more than " +
                                          SizeText(limit) + ")");
    }
  }
}

Result<Fd> OpenForStreams(const std::string& path) {
  Result<Fd> fd = OpenRegular(path);
  if (!fd) {
    const std::string couldNot = "Couldn't open " + path;
    const std::string special = ": not a regular file";
    size_t at = fd.Error().find(special);
    return Result<Fd>::Failure(at == std::string::npos ? couldNot
                                                       : couldNot + fd.Error().substr(at));
  }
  return fd;
}

namespace {

// The stdio stream over the descriptor, which it owns from then on.
Result<SDL_RWops*> stdioStream(Fd fd, const std::string& path) {
  const std::string couldNot = "Couldn't open " + path;
  FILE* fp = ::fdopen(fd.get(), "rb");
  if (fp == nullptr) return Result<SDL_RWops*>::Failure(couldNot);
  fd.release();  // the stream owns it now
  SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
  if (rw == nullptr) {
    std::fclose(fp);
    return Result<SDL_RWops*>::Failure(couldNot);
  }
  return rw;
}

// Reads from the start to the end of the file, in growing steps (no status query for its size).
bool readWhole(int fd, std::string& bytes) {
  constexpr size_t kMost = size_t{1} << 30;
  bytes.clear();
  size_t used = 0;
  for (size_t step = 64 * 1024;; step = std::min(step * 2, size_t{8} << 20)) {
    if (used > kMost) return false;
    bytes.resize(used + step);
    ssize_t n = ::pread(fd, bytes.data() + used, step, static_cast<off_t>(used));
    while (n > 0) {
      used += static_cast<size_t>(n);
      if (used == bytes.size()) break;
      n = ::pread(fd, bytes.data() + used, bytes.size() - used, static_cast<off_t>(used));
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      bytes.resize(used);
      return true;
    }
  }
}

}  // namespace

Result<SDL_RWops*> OpenStream(const std::string& path) {
  Result<Fd> fd = OpenForStreams(path);
  if (!fd) return Result<SDL_RWops*>::Failure(fd.Error());
  return stdioStream(std::move(fd.Value), path);
}

Result<SDL_RWops*> OpenWholeStream(const std::string& path, std::string& bytes) {
  Result<Fd> fd = OpenForStreams(path);
  if (!fd) return Result<SDL_RWops*>::Failure(fd.Error());
  if (readWhole(fd.Value.get(), bytes)) {
    // An empty buffer still needs a valid address for SDL.
    if (bytes.empty()) bytes.reserve(1);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw != nullptr) return rw;
  }
  bytes.clear();
  return stdioStream(std::move(fd.Value), path);
}

namespace {

struct SharedPlace {
  int fd;
  Sint64 pos;
};

SharedPlace* placeOf(SDL_RWops* rw) {
  return static_cast<SharedPlace*>(rw->hidden.unknown.data1);
}

Sint64 sharedSize(SDL_RWops* rw) {
  struct stat st;
  if (::fstat(placeOf(rw)->fd, &st) != 0) return -1;
  return st.st_size;
}

Sint64 sharedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  SharedPlace* place = placeOf(rw);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) {
    base = place->pos;
  } else if (whence == RW_SEEK_END) {
    base = sharedSize(rw);
    if (base < 0) return -1;
  } else if (whence != RW_SEEK_SET) {
    return SDL_SetError("Unknown value for 'whence'");
  }
  if (base + offset < 0) return SDL_SetError("Seek before the start of the file");
  place->pos = base + offset;
  return place->pos;
}

size_t sharedRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
  SharedPlace* place = placeOf(rw);
  if (size == 0) return 0;
  const size_t want = size * count;
  size_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(place->fd, static_cast<char*>(buffer) + got, want - got,
                              static_cast<off_t>(place->pos) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // As SDL's own streams: the position moves by the whole objects read.
  place->pos += static_cast<Sint64>(got / size * size);
  return got / size;
}

size_t sharedWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("A font or picture stream is read-only");
  return 0;
}

int sharedClose(SDL_RWops* rw) {
  delete placeOf(rw);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* SharedStream(int fd) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->size = sharedSize;
  rw->seek = sharedSeek;
  rw->read = sharedRead;
  rw->write = sharedWrite;
  rw->close = sharedClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = new SharedPlace{fd, 0};
  return rw;
}

std::string ErrorText(int err) {
  std::string s = std::strerror(err);
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

std::string SizeText(size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
  }
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace vexilo::file
