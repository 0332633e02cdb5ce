#pragma once
// Opening the files a user or the system put in place (skin files, menu pictures, fonts, the
// battery file) without ever waiting on them: only a regular file, or a link to one, is opened.
// A FIFO, socket or device in its place would block the open or the read for good, or never
// end; it fails like a file that cannot be read.
#include <SDL2/SDL.h>

#include <cstddef>
#include <string>

#include "vexilo/result/result.h"

namespace vexilo::file {

// An open file descriptor, closed when the handle goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};

// Opens the path for reading if it is a regular file (links followed). Otherwise the reason, as
// "open <path>: no such file or directory" or "open <path>: not a regular file (a FIFO)".
Result<Fd> OpenRegular(const std::string& path);

// The whole regular file's text, at most limit bytes, or why it cannot be read (OpenRegular's
// reasons). A longer file fails with "read <path>: too large (more than <limit in words>)".
Result<std::string> ReadRegular(const std::string& path, size_t limit);

// An SDL stream over the regular file, for SDL2_image and SDL2_ttf (which close it), or the
// reason it cannot be opened. The reasons read as those of SDL's own file stream, which the
// libraries' messages quote: "Couldn't open <path>", and for a special file
// "Couldn't open <path>: not a regular file (a FIFO)".
Result<SDL_RWops*> OpenStream(const std::string& path);
// OpenStream for a reader that reads the file from end to end (a picture decoder): the whole
// file is read into bytes, which must outlive the stream, and the stream reads from memory, with
// no system call per read or seek. A file that cannot be read whole (a read error, beyond 1 GiB)
// gets OpenStream's stream instead.
Result<SDL_RWops*> OpenWholeStream(const std::string& path, std::string& bytes);
// The descriptor OpenStream would read, for streams that share it (SharedStream); the reason
// is worded as OpenStream's.
Result<Fd> OpenForStreams(const std::string& path);

// A stream of its own over a descriptor of a regular file that stays open elsewhere: it keeps
// its own position and reads with pread, so any number of streams may share one descriptor,
// and closing the stream leaves the descriptor open. The descriptor must outlive the stream.
SDL_RWops* SharedStream(int fd);

// The system's text for an errno value as it reads after a colon: "no such file or directory".
std::string ErrorText(int err);

// "1 MiB", "64 KiB" or "100 bytes": a bound as the messages give it.
std::string SizeText(size_t bytes);

}  // namespace vexilo::file
