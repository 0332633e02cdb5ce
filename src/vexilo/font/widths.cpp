// The kept captions (KeepCaptions in font.h): a table from (font file, font settings, text) to
// what TTF_SizeUTF8 gave, and from the same and a colour to what TTF_RenderUTF8_Blended drew,
// read from a file at start-up and written back with what this start used. Measuring a
// caption runs FreeType's hinting for each new glyph twice (once for the shaper's advances,
// once for SDL2_ttf's box), rendering it a third time; a start on the same fonts and captions
// finds them here instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "vexilo/file/file.h"
#include "vexilo/font/font.h"
#include "vexilo/font/widths.h"

namespace vexilo::font::detail {

namespace {

struct Kept {
  int w = 0, h = 0;
  bool used = false;
  std::string pixels;  // a picture's rows, w x 4 bytes each, top first
};

// The pictures kept at most, in bytes of pixels: a start-up's captions take tens of
// kilobytes, a first page of thousands of generated icons a few megabytes.
constexpr size_t kPictureBudget = 16u << 20;
// The side of a kept picture at most.
constexpr uint64_t kPictureSide = 16384;

struct Table {
  std::mutex lock;
  std::unordered_map<const TTF_Font*, std::string> files;  // a font's file as a key part
  bool on = false;
  std::string path;
  std::unordered_map<std::string, Kept> entries;
  bool changed = false;  // measured something new, or left something unused, since saved
  // Saved once: later texts (a clock's, every minute) are measured and not kept, so the table
  // stays the size of the start-up's.
  bool sealed = false;
  size_t pictureBytes = 0;  // of the pictures in the table
};

Table& table() {
  static Table& t = *new Table;  // never destroyed: fonts are looked up to the very end
  return t;
}

// The libraries whose arithmetic the sizes come from: a new version may hint differently.
std::string versionLine() {
  int fm = 0, fn = 0, fp = 0, hm = 0, hn = 0, hp = 0;
  TTF_GetFreeTypeVersion(&fm, &fn, &fp);
  TTF_GetHarfBuzzVersion(&hm, &hn, &hp);
  const SDL_version* t = TTF_Linked_Version();
  char line[160];
  std::snprintf(line, sizeof line,
                "pocketron captions 2 SDL2_ttf %d.%d.%d FreeType %d.%d.%d HarfBuzz %d.%d.%d\n",
                t->major, t->minor, t->patch, fm, fn, fp, hm, hn, hp);
  return line;
}

// A file's identity: a file replaced, rewritten or touched gets another one (device, inode,
// length, change and modification times in nanoseconds).
std::string identity(const struct stat& st) {
  char text[160];
  std::snprintf(
      text, sizeof text, "%llx:%llx:%llx:%lld.%ld:%lld.%ld",
      static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
      static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
      st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
  return text;
}

// The font's key: its file, then every setting a size depends on. SDL2_ttf's direction and
// script are not readable; the toolkit never sets them. The face's names and metrics are
// in it as well, so that a font opened some other way in a pointer a closed one had cannot
// pass for it.
std::string keyOf(const std::string& file, TTF_Font* font) {
  const char* family = TTF_FontFaceFamilyName(font);
  const char* style = TTF_FontFaceStyleName(font);
  char settings[200];
  std::snprintf(settings, sizeof settings, "|%d,%d,%d,%d,%d,%d,%d,%d,%d,%ld|",
                TTF_GetFontStyle(font), TTF_FontHeight(font), TTF_FontAscent(font),
                TTF_FontDescent(font), TTF_FontLineSkip(font), TTF_GetFontOutline(font),
                TTF_GetFontHinting(font), TTF_GetFontKerning(font), TTF_GetFontSDF(font),
                TTF_FontFaces(font));
  return file + settings + (family != nullptr ? family : "") + "|" +
         (style != nullptr ? style : "") + "|";
}

// The file's entries: after the version line, each is "w h length\n", the key's bytes (its
// kind, "S" for a size or "P" for a picture, the font's part, then the text, which may hold any
// byte), a picture's w x h x 4 bytes of pixels, then "\n". Anything else ends the reading with
// nothing kept.
std::unordered_map<std::string, Kept> parse(const std::string& bytes) {
  std::unordered_map<std::string, Kept> entries;
  const std::string head = versionLine();
  if (bytes.compare(0, head.size(), head) != 0) return {};
  size_t at = head.size();
  size_t pictureBytes = 0;
  while (at < bytes.size()) {
    const size_t eol = bytes.find('\n', at);
    if (eol == std::string::npos || eol - at > 64) return {};
    // Three decimal numbers of at most nine digits, one space apart.
    uint64_t numbers[3] = {0, 0, 0};
    size_t i = at;
    for (int n = 0; n < 3; ++n) {
      const size_t start = i;
      while (i < eol && i - start < 9 && bytes[i] >= '0' && bytes[i] <= '9') {
        numbers[n] = numbers[n] * 10 + static_cast<uint64_t>(bytes[i++] - '0');
      }
      if (i == start || i != (n < 2 ? bytes.find(' ', start) : eol)) return {};
      ++i;
    }
    const int w = static_cast<int>(numbers[0]), h = static_cast<int>(numbers[1]);
    const size_t length = static_cast<size_t>(numbers[2]);
    if (w <= 0 || length == 0) return {};
    at = eol + 1;
    if (bytes.size() - at < length) return {};
    std::string key = bytes.substr(at, length);
    at += length;
    Kept kept{w, h, false, {}};
    if (key[0] == 'P') {
      if (h <= 0 || numbers[0] > kPictureSide || numbers[1] > kPictureSide) return {};
      const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
      pictureBytes += size;
      if (pictureBytes > kPictureBudget || bytes.size() - at < size) return {};
      kept.pixels = bytes.substr(at, size);
      at += size;
    } else if (key[0] != 'S') {
      return {};
    }
    if (at >= bytes.size() || bytes[at] != '\n') return {};
    ++at;
    entries[std::move(key)] = std::move(kept);
  }
  return entries;
}

}  // namespace

void RememberFile(TTF_Font* font, int fd, const std::string& path) {
  struct stat st {};
  const bool known = fd >= 0 ? fstat(fd, &st) == 0 : stat(path.c_str(), &st) == 0;
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  if (known) {
    t.files[font] = identity(st);
  } else {
    t.files.erase(font);
  }
}

void ForgetFile(TTF_Font* font) {
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  t.files.erase(font);
}

bool KeptSize(TTF_Font* font, const std::string& text, int* w, int* h, bool* measured) {
  Table& t = table();
  std::unique_lock<std::mutex> hold(t.lock);
  if (!t.on) return false;
  auto file = t.files.find(font);
  if (file == t.files.end()) return false;
  // "S": a size (the file may hold other kinds of entry).
  std::string key = "S" + keyOf(file->second, font) + text;
  auto it = t.entries.find(key);
  if (it != t.entries.end()) {
    it->second.used = true;
    *w = it->second.w;
    *h = it->second.h;
    *measured = true;
    return true;
  }
  // Measured outside the lock: two threads may measure one text, with the same result.
  hold.unlock();
  *measured = TTF_SizeUTF8(font, text.c_str(), w, h) == 0;
  hold.lock();
  // A failure is not kept; nor is a zero width, which the file does not hold.
  if (*measured && *w > 0 && *h >= 0 && t.on && !t.sealed) {
    t.entries[std::move(key)] = Kept{*w, *h, true, {}};
    t.changed = true;
  }
  return true;
}

bool KeptPicture(TTF_Font* font, const std::string& text, const Color& color, SurfacePtr* picture,
                 std::string* key) {
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  key->clear();
  if (!t.on) return false;
  auto file = t.files.find(font);
  if (file == t.files.end()) return false;
  // "P": a blended picture, then the colour it was rendered in.
  char colour[64];
  std::snprintf(colour, sizeof colour, "%u,%u,%u,%u|", color.R, color.G, color.B, color.A);
  *key = "P" + keyOf(file->second, font) + colour + text;
  auto it = t.entries.find(*key);
  if (it == t.entries.end()) {
    if (t.sealed) key->clear();
    return false;
  }
  it->second.used = true;
  // A surface as SDL2_ttf makes it for blended text: ARGB8888, blended when blitted.
  SurfacePtr s(
      SDL_CreateRGBSurfaceWithFormat(0, it->second.w, it->second.h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s == nullptr) return false;
  const size_t row = static_cast<size_t>(it->second.w) * 4;
  for (int y = 0; y < it->second.h; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                it->second.pixels.data() + static_cast<size_t>(y) * row, row);
  }
  *picture = std::move(s);
  return true;
}

void KeepPicture(const std::string& key, SDL_Surface* s) {
  if (key.empty() || s == nullptr || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 ||
      s->h <= 0 || static_cast<uint64_t>(s->w) > kPictureSide ||
      static_cast<uint64_t>(s->h) > kPictureSide) {
    return;
  }
  // Only what a plain surface of that format would hold: no colour key, blended, unmodulated.
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  if (SDL_HasColorKey(s) || SDL_GetSurfaceBlendMode(s, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
      SDL_GetSurfaceAlphaMod(s, &alpha) != 0 || alpha != 255 ||
      SDL_GetSurfaceColorMod(s, &r, &g, &b) != 0 || r != 255 || g != 255 || b != 255 ||
      SDL_HasSurfaceRLE(s)) {
    return;
  }
  const size_t row = static_cast<size_t>(s->w) * 4;
  const size_t size = row * static_cast<size_t>(s->h);
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  if (!t.on || t.sealed || t.pictureBytes + size > kPictureBudget) return;
  Kept kept{s->w, s->h, true, {}};
  kept.pixels.resize(size);
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(kept.pixels.data() + static_cast<size_t>(y) * row,
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch, row);
  }
  auto [it, added] = t.entries.try_emplace(key, std::move(kept));
  if (added) {
    t.pictureBytes += size;
    t.changed = true;
  }
}

void LoadSizes(const std::string& path) {
  // Read before the lock: a file of a few kilobytes, or none on a first start.
  Result<std::string> bytes = file::ReadRegular(path, 64u << 20);
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  t.on = true;
  t.path = path;
  t.entries = bytes ? parse(bytes.Value) : std::unordered_map<std::string, Kept>{};
  t.pictureBytes = 0;
  for (const auto& [key, kept] : t.entries) t.pictureBytes += kept.pixels.size();
  t.changed = false;
  t.sealed = false;
}

bool SaveSizes() {
  Table& t = table();
  std::string bytes;
  std::string path;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.on) return false;
    // Written once a start: nothing new is kept after it.
    if (t.sealed) return true;
    t.sealed = true;
    size_t used = 0;
    for (const auto& [key, kept] : t.entries) used += kept.used;
    const bool write = t.changed || used != t.entries.size();
    if (write) {
      bytes = versionLine();
      for (const auto& [key, kept] : t.entries) {
        if (!kept.used) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %zu\n", kept.w, kept.h, key.size());
        bytes += line;
        bytes += key;
        bytes += kept.pixels;
        bytes += '\n';
      }
    }
    path = t.path;
    t.changed = false;
    // What was not used this time is dropped from the table as it is from the file, and the
    // pictures too: they served the first picture, and later renderings draw their own.
    for (auto it = t.entries.begin(); it != t.entries.end();) {
      it = it->second.used && it->second.pixels.empty() ? std::next(it) : t.entries.erase(it);
    }
    t.pictureBytes = 0;
    if (!write) return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temp = path + ".tmp." + std::to_string(getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool whole = done == bytes.size();
  if (::close(fd) != 0 || !whole || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

void StopKeeping() {
  Table& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  t.on = false;
  t.entries.clear();
  t.pictureBytes = 0;
  t.path.clear();
  t.changed = false;
  t.sealed = false;
}

}  // namespace vexilo::font::detail
