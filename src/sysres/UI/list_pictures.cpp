#include "sysres/UI/list_pictures.h"

#include <algorithm>
#include <utility>

#include "sysres/platform/files.h"
#include "sysres/platform/pictures.h"
#include "vexilo/transform/transform.h"

namespace sysres::UI {

namespace {

// A game's picture larger than this on a side is not decoded: it would hold the loader up.
constexpr int64_t kMaxSide = 4096;

}  // namespace

vexilo::SurfacePtr FitPicture(vexilo::SurfacePtr picture, int64_t w, int64_t h) {
  if (picture == nullptr || w <= 0 || h <= 0) return picture;
  const int64_t pw = picture->w, ph = picture->h;
  if (pw <= w && ph <= h) return picture;
  // The side that fits last decides the scale; the other rounds down, never to nothing.
  int64_t nw = w, nh = ph * w / pw;
  if (nh > h) {
    nh = h;
    nw = std::max<int64_t>(1, pw * h / ph);
  }
  nh = std::max<int64_t>(1, nh);
  return vexilo::transform::SmoothScale(picture.get(), nw, nh);
}

PictureLoader::PictureLoader(int64_t boxW, int64_t boxH, std::function<void()> arrived,
                             Decoder decode)
    : boxW_(boxW), boxH_(boxH), arrived_(std::move(arrived)), decode_(std::move(decode)) {
  if (!decode_) {
    decode_ = [](const std::string& path) {
      // Only a regular file: a FIFO in a picture's place would hold the loader for good.
      if (!platform::IsAFile(path)) return vexilo::SurfacePtr();
      auto decoded = platform::DecodePicture(path, kMaxSide);
      return decoded ? std::move(decoded.Value) : vexilo::SurfacePtr();
    };
  }
  thread_ = std::thread([this] { run(); });
}

PictureLoader::~PictureLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PictureLoader::Want(const std::string& key, std::vector<std::string> candidates) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (haveDone_ && doneKey_ == key) return;
    if (pending_ && wantedKey_ == key) return;
    wantedKey_ = key;
    wanted_ = std::move(candidates);
    pending_ = true;
  }
  wake_.notify_all();
}

bool PictureLoader::Take(const std::string& key, vexilo::SurfacePtr& picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!haveDone_ || doneKey_ != key) return false;
  picture = std::move(done_);
  haveDone_ = false;
  doneKey_.clear();
  return true;
}

void PictureLoader::Wait(const std::string& key) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Decided once it is neither waiting nor being decoded.
  decided_.wait(lock,
                [&] { return stop_ || !((pending_ && wantedKey_ == key) || busyKey_ == key); });
}

void PictureLoader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (stop_) return;
    const std::string key = wantedKey_;
    const std::vector<std::string> candidates = std::move(wanted_);
    pending_ = false;
    busyKey_ = key;
    lock.unlock();
    vexilo::SurfacePtr picture;
    for (const std::string& path : candidates) {
      vexilo::SurfacePtr decoded = decode_(path);
      if (decoded == nullptr) continue;
      picture = FitPicture(std::move(decoded), boxW_, boxH_);
      break;
    }
    lock.lock();
    // A wish for the same key made meanwhile is answered by this picture too.
    if (pending_ && wantedKey_ == key) pending_ = false;
    doneKey_ = key;
    done_ = std::move(picture);
    haveDone_ = true;
    busyKey_.clear();
    decided_.notify_all();
    if (arrived_) {
      lock.unlock();
      arrived_();
      lock.lock();
    }
  }
}

}  // namespace sysres::UI
