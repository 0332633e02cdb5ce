#include "vexilo/image/image.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <optional>
#include <utility>

#include "vexilo/file/file.h"
#include "vexilo/log/log.h"

namespace vexilo::image {

namespace {

// The size a PNG stream's header gives, or nothing for another kind of file. SDL2_image only
// tells a picture's size by decoding all of it, which for a huge one takes gigabytes.
std::optional<std::pair<int64_t, int64_t>> pngSize(SDL_RWops* stream) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t head[24];
  const Sint64 start = SDL_RWtell(stream);
  const size_t got = SDL_RWread(stream, head, 1, sizeof head);
  SDL_RWseek(stream, start, RW_SEEK_SET);
  // The first chunk of a PNG file is IHDR: width and height, big-endian, at bytes 16 and 20.
  if (got < sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  auto big = [&](int at) {
    return (int64_t{head[at]} << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  return std::make_pair(big(16), big(20));
}

// What a thread keeps of its picture buffer between pictures.
constexpr size_t kKeptBuffer = size_t{1} << 20;

std::string tooLarge(int64_t w, int64_t h, int64_t maxSide) {
  return "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, over " +
         std::to_string(maxSide) + " on a side";
}

}  // namespace

Result<SurfacePtr> Decode(const std::string& path, int64_t maxSide) {
  // The file's bytes, read by the stream until it is closed. One buffer per thread, used again
  // for each picture: a menu's pictures are decoded one after another on a few threads, and a
  // fresh buffer for each would leave the heap riddled with the holes they leave.
  thread_local std::string bytes;
  struct Shrink {
    ~Shrink() {
      if (bytes.capacity() > kKeptBuffer) std::string().swap(bytes);
    }
  } shrink;
  Result<SDL_RWops*> opened = file::OpenWholeStream(path, bytes);
  if (!opened) return Result<SurfacePtr>::Failure(opened.Error());
  SDL_RWops* stream = opened.Value;
  if (maxSide > 0) {
    if (auto size = pngSize(stream); size && (size->first > maxSide || size->second > maxSide)) {
      SDL_RWclose(stream);
      return Result<SurfacePtr>::Failure(tooLarge(size->first, size->second, maxSide));
    }
  }
  SurfacePtr s(IMG_Load_RW(stream, 1));
  if (s == nullptr) return Result<SurfacePtr>::Failure(IMG_GetError());
  if (maxSide > 0 && (s->w > maxSide || s->h > maxSide)) {
    return Result<SurfacePtr>::Failure(tooLarge(s->w, s->h, maxSide));
  }
  return s;
}

SurfacePtr Load(const std::string& path) {
  Result<SurfacePtr> s = Decode(path);
  if (!s) log::Abort(log::Sprintf("Load %s failed: %s", path.c_str(), s.Error().c_str()));
  return std::move(s.Value);
}

}  // namespace vexilo::image
