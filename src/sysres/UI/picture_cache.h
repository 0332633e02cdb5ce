#pragma once
// The pictures of a menu's icons, made when they come near the canvas and kept within a bound
// of memory. An icon that takes its picture from here holds what makes it (its file or the name
// its generated icon shows, and the scaling its layout asks for); the cache makes it when the
// icon is drawn or is about to be (the icons beside the canvas are decoded ahead on a helper
// thread), and drops the pictures least recently shown once the kept ones pass the bound. A
// dropped picture is made again, the same bytes, when its icon comes near again: what is drawn
// is what an icon holding its picture from the start draws.
#include <SDL2/SDL.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "vexilo/result/result.h"
#include "vexilo/surface/surface.h"

namespace sysres::UI {

class IconItem;

class PictureCache {
 public:
  // The bound a shell keeps its menu pictures within unless told otherwise: about 1 400
  // pictures of 80 x 80, far more than a few screens show.
  static constexpr size_t kDefaultBound = size_t{32} << 20;

  explicit PictureCache(size_t boundBytes = kDefaultBound);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The icon's picture, made now when it is not kept (waiting for the helper when it is being
  // decoded ahead), and the most recently shown from now on. Valid until the next call that
  // may drop pictures (Get, Collect) or the icon's Forget.
  SDL_Surface* Get(IconItem& icon);
  // The icon is near being shown: its picture is decoded ahead when it is not kept (a generated
  // one is made when it is asked for).
  void Ahead(IconItem& icon);
  // Takes in what the helper decoded meanwhile; drops pictures past the bound.
  void Collect();
  // The icon goes, or what makes its picture changed: its kept picture is dropped.
  void Forget(IconItem& icon);

  // The largest picture an icon whose layout smooth-scales nothing gets from here: a decoded
  // one is at most the icon's size, a generated one the blank tile's.
  std::pair<int64_t, int64_t> SizeBound();

  size_t Bound() const { return bound_; }
  // The bytes of the pixels kept.
  size_t Bytes() const { return bytes_; }
  size_t Kept() const { return kept_.size(); }
  // How many pictures were made, on either thread, since the cache was made.
  size_t Made() const { return made_; }

 private:
  // A picture being made on the helper thread, for the icon (null once the icon went).
  struct Job {
    IconItem* icon = nullptr;
    std::string path;
    int64_t maxSide = 0;
    int64_t smoothW = 0, smoothH = 0;
    vexilo::Result<vexilo::SurfacePtr> picture;
    bool done = false;
  };
  struct Held {
    IconItem* icon;
    vexilo::SurfacePtr picture;
  };

  // Makes the icon's picture on this thread (or finishes one the helper decoded) and keeps it.
  SDL_Surface* keep(IconItem& icon, vexilo::Result<vexilo::SurfacePtr> decoded, bool decodedHere);
  // Drops the least recently shown pictures while the kept ones pass the bound, keeping the
  // newest one.
  void trim();
  void drop(std::list<Held>::iterator it);
  void work();

  size_t bound_;
  std::string blankPicture_;  // where the generated icons' tile is, looked up once
  int64_t tileW_ = -1, tileH_ = -1;
  size_t bytes_ = 0;
  size_t made_ = 0;
  std::list<Held> kept_;  // most recently shown first
  std::unordered_map<const IconItem*, std::list<Held>::iterator> where_;

  // The helper's jobs: the queue, and the one being decoded. Guarded by lock_.
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable decoded_;
  std::deque<Job*> waiting_;
  std::deque<Job*> finished_;
  bool ending_ = false;
  // Every job not yet taken in, by icon (read and written on the drawing thread only).
  std::unordered_map<const IconItem*, Job*> jobs_;
  std::thread helper_;
};

}  // namespace sysres::UI
