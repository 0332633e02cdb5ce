#include "vexilo/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Fd OpenRegular(const std::string& path, std::string& error) {
  // The kind is looked at before opening, so a device is never opened at all; the open itself
  // does not wait (O_NONBLOCK), and what was opened is looked at again in case the path
  // changed in between.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    error = "open " + path + ": " + ErrorText(errno);
    return Fd();
  }
  auto notRegular = [&](mode_t mode) {
    error = "open " + path + ": not a regular file (" + kindOf(mode) + ")";
    return Fd();
  };
  if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    error = "open " + path + ": " + ErrorText(errno);
    return Fd();
  }
  if (::fstat(fd.get(), &st) != 0) {
    error = "open " + path + ": " + ErrorText(errno);
    return Fd();
  }
  if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  // Reads of a regular file never wait anyway; the stream readers expect a plain descriptor.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadRegular(const std::string& path, size_t limit, std::string& text, std::string& error) {
  text.clear();
  Fd fd = OpenRegular(path, error);
  if (!fd) return false;
  // The size is only a hint (a file in /sys reports 4096 whatever it holds): reading goes on to
  // the end, one byte beyond the bound at most.
  char buf[4096];
  for (;;) {
    size_t want = sizeof buf;
    if (limit + 1 - text.size() < want) want = limit + 1 - text.size();
    ssize_t n = ::read(fd.get(), buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "read " + path + ": " + ErrorText(errno);
      text.clear();
      return false;
    }
    if (n == 0) return true;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > limit) {
      error = "read " + path + ": too large (more than " + SizeText(limit) + ")";
      text.clear();
      return false;
    }
  }
}

SDL_RWops* OpenStream(const std::string& path, std::string& error) {
  std::string why;
  Fd fd = OpenRegular(path, why);
  const std::string couldNot = "Couldn't open " + path;
  if (!fd) {
    const std::string special = ": not a regular file";
    size_t at = why.find(special);
    error = at == std::string::npos ? couldNot : couldNot + why.substr(at);
    return nullptr;
  }
  FILE* fp = ::fdopen(fd.get(), "rb");
  if (fp == nullptr) {
    error = couldNot;
    return nullptr;
  }
  fd.release();  // the stream owns it now
  SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
  if (rw == nullptr) {
    error = couldNot;
    std::fclose(fp);
  }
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
