#pragma once
// Path and command-line helpers of the menu reader and the program starter.
#include <cstdint>
#include <string>
#include <vector>

#include "vexilo/surface/surface.h"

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

// The names in a directory (without "." and ".."), sorted byte by byte, or the reason it could
// not be listed ("open <path>: <system text>").
struct DirListing {
  std::vector<std::string> Names;
  // What the listing says each name is (a dirent d_type: DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN...),
  // in the order of Names. A link's or an unknown kind needs a status query to tell.
  std::vector<unsigned char> Types;
  std::string Error;  // empty when listed
};
DirListing ListDir(const std::string& path);

// Loads a menu or skin picture; one that is not 32 bits deep (a 24-bit or palette PNG, common
// in skins) is converted to the toolkit's own format, so that it can be scaled like the rest.
vexilo::SurfacePtr LoadPicture(const std::string& path);
// Decodes a picture file in its own pixel format, without the stop: null and SDL2_image's
// reason in error when it cannot be decoded. With maxSide > 0 a larger picture fails too.
vexilo::SurfacePtr DecodePicture(const std::string& path, std::string& error, int64_t maxSide = 0);
// LoadPicture without the stop: null and the reason in error.
vexilo::SurfacePtr TryLoadPicture(const std::string& path, std::string& error, int64_t maxSide = 0);
// The largest side of a picture that a program with a problem sink decodes: a larger one would
// take far more memory than a handheld has, for an icon of 80 x 80.
inline constexpr int64_t kMaxPictureSide = 4096;

// Decodes the pictures at the paths on several threads, ahead of the TryLoadPicture calls (with
// the same bound) that will ask for them: each such call takes one of them, as it would have
// decoded it, instead of decoding it. A path given twice is decoded twice. A picture that
// cannot be decoded here is left to its load, which meets the failure and says so where it
// always did. ForgetPrefetchedPictures drops what no load took.
void PrefetchPictures(const std::vector<std::string>& paths, int64_t maxSide);
void ForgetPrefetchedPictures();
// The same while the caller goes on: from Begin to End, each queued path is decoded on a helper
// thread (more of them as more pictures wait), and End hands what they decoded to the loads
// that follow, as PrefetchPictures does. A reader queues each picture as it finds it; queueing
// with no decoding begun does nothing. Begin, Queue and End are called from one thread.
void BeginPictureDecoding(int64_t maxSide);
void QueuePicture(const std::string& path);
void EndPictureDecoding();

// Shows the back buffer on the screen.
void SwapAndShow();

// The system's text for an errno value as it reads after a colon: "no such file or directory".
std::string ErrorText(int err);

}  // namespace sysres::UI
