#pragma once
// Menu and skin pictures read from disk, and the decoding of a menu's pictures ahead of their
// loads, on helper threads.
#include <cstdint>
#include <string>
#include <vector>

#include "vexilo/result/result.h"
#include "vexilo/surface/surface.h"

namespace sysres::platform {

// Loads a menu or skin picture; one that is not 32 bits deep (a 24-bit or palette PNG, common
// in skins) is converted to the toolkit's own format, so that it can be scaled like the rest.
vexilo::SurfacePtr LoadPicture(const std::string& path);
// Decodes a picture file in its own pixel format, without the stop: the picture, or SDL2_image's
// reason when it cannot be decoded. With maxSide > 0 a larger picture fails too.
vexilo::Result<vexilo::SurfacePtr> DecodePicture(const std::string& path, int64_t maxSide = 0);
// LoadPicture without the stop: the picture or the reason.
vexilo::Result<vexilo::SurfacePtr> TryLoadPicture(const std::string& path, int64_t maxSide = 0);
// TryLoadPicture without the pictures decoded ahead: the same picture or reason, decoded here,
// on any thread (once SDL2_image's PNG reader has been started on one).
vexilo::Result<vexilo::SurfacePtr> ReadPicture(const std::string& path, int64_t maxSide = 0);
// The largest side of a picture that a program which goes on after its problems decodes: larger
// would take far more memory than a handheld has, for an icon of 80 x 80.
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

}  // namespace sysres::platform
