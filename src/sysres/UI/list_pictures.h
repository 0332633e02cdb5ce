#pragma once
// The chosen game's picture, decoded and scaled to its box on a thread of its own, so that a
// move along a list never waits for a file: the list asks for the picture of the row it has
// come to, and shows it once it has arrived. A newer wish replaces one not yet begun.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vexilo/surface/surface.h"

namespace sysres::UI {

class PictureLoader {
 public:
  // Pictures are scaled to fit boxW x boxH, keeping their shape; arrived runs on the loader's
  // thread each time a picture has been decided (found or not).
  // decode reads one file (platform::DecodePicture when not given).
  using Decoder = std::function<vexilo::SurfacePtr(const std::string& path)>;
  PictureLoader(int64_t boxW, int64_t boxH, std::function<void()> arrived, Decoder decode = {});
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Wants the first of the candidate files that is a picture, for key.
  void Want(const std::string& key, std::vector<std::string> candidates);
  // The picture for key once it is decided: true, with picture null when there is none.
  // False while it is still being looked for (or another key is wanted).
  bool Take(const std::string& key, vexilo::SurfacePtr& picture);
  // Waits until the picture wanted for key is decided.
  void Wait(const std::string& key);

 private:
  void run();

  const int64_t boxW_, boxH_;
  std::function<void()> arrived_;
  Decoder decode_;
  std::mutex mutex_;
  std::condition_variable wake_;     // the loader: a wish or the end
  std::condition_variable decided_;  // Wait: a picture decided
  std::string wantedKey_;
  std::vector<std::string> wanted_;
  bool pending_ = false;
  std::string busyKey_;  // being decoded
  bool stop_ = false;
  std::string doneKey_;
  vexilo::SurfacePtr done_;
  bool haveDone_ = false;
  std::thread thread_;
};

// The picture scaled to fit w x h keeping its shape (smooth scaling), or the picture itself
// when it already fits.
vexilo::SurfacePtr FitPicture(vexilo::SurfacePtr picture, int64_t w, int64_t h);

}  // namespace sysres::UI
