/*
 * Makes the pictures of menu icons when they are asked for and keeps the most recently shown ones
 * within a byte bound. Ahead queues a job, the helper thread in work decodes it, and Collect or
 * Get hands the result to keep, which puts it at the front of kept_ and lets trim drop from the
 * back. The lock covers the two queues, a job's result and the ending flag; kept_, where_ and
 * jobs_ belong to the drawing thread. An icon has to go through Forget before it is destroyed,
 * because the containers hold its address.
 */
#include "sysres/UI/picture_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <utility>

#include "sysres/UI/constants.h"
#include "sysres/UI/icon_item.h"
#include "sysres/UI/system_pictures.h"
#include "sysres/UI/untitled_icon.h"
#include "sysres/platform/pictures.h"
#include "sysres/problems.h"
#include "vexilo/log/log.h"
#include "vexilo/transform/transform.h"

namespace sysres::UI {

namespace {

// What a layout makes of a decoded picture: one larger than the icon is scaled to exactly the
// icon's size (the aspect ratio is not kept), then to the size the layout smooth-scales to.
void shapeDecoded(vexilo::SurfacePtr& picture, int64_t smoothW, int64_t smoothH) {
  if (picture->w > IconWidth || picture->h > IconHeight) {
    picture = vexilo::transform::Scale(picture.get(), IconWidth, IconHeight);
  }
  if (smoothW > 0 || smoothH > 0) {
    picture = vexilo::transform::SmoothScale(picture.get(), smoothW, smoothH);
  }
}

// The picture file decoded and shaped; the reason when it cannot be decoded. Any thread.
vexilo::Result<vexilo::SurfacePtr> fromFile(const std::string& path, int64_t maxSide,
                                            int64_t smoothW, int64_t smoothH) {
  vexilo::Result<vexilo::SurfacePtr> picture = platform::ReadPicture(path, maxSide);
  if (picture) shapeDecoded(picture.Value, smoothW, smoothH);
  return picture;
}

// Counts whole rows, padding included. keep adds this figure and drop subtracts it, so a kept
// surface must not change its size in between.
size_t bytesOf(const SDL_Surface* s) {
  return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
}

}  // namespace

PictureCache::PictureCache(size_t boundBytes) : bound_(boundBytes) {
  // SDL2_image starts its PNG reader on first use; start it here, before the helper shares it.
  IMG_Init(IMG_INIT_PNG);
}

PictureCache::~PictureCache() {
  {
    // Set under the lock so that the helper cannot test the flag, miss the wake-up and then sleep
    // for good.
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  wake_.notify_all();
  if (helper_.joinable()) helper_.join();
  // With the helper joined, each job left sits in one of the two queues, so both are emptied
  // without the lock and no job is deleted twice.
  for (Job* job : waiting_) delete job;
  for (Job* job : finished_) delete job;
  for (Held& k : kept_) {
    if (k.icon->ImgSurf == k.picture.get()) k.icon->ImgSurf = nullptr;
  }
}

void PictureCache::work() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [&] { return !waiting_.empty() || ending_; });
      // Ending wins over waiting jobs, which the destructor then deletes undecoded.
      if (ending_) break;
      job = waiting_.front();
      waiting_.pop_front();
    }
    // Decoding runs without the lock, so the drawing thread can go on queueing. It reads the job's
    // own copies and not the icon, which may be changed or gone by now.
    vexilo::Result<vexilo::SurfacePtr> picture =
        fromFile(job->path, job->maxSide, job->smoothW, job->smoothH);
    {
      std::lock_guard<std::mutex> hold(lock_);
      job->picture = std::move(picture);
      job->done = true;
      finished_.push_back(job);
    }
    decoded_.notify_all();
  }
  // SDL keeps an error text per thread; a thread SDL did not start frees it itself.
  SDL_TLSCleanup();
}

void PictureCache::Ahead(IconItem& icon) {
  if (icon.ImageName.empty() || where_.count(&icon) != 0 || jobs_.count(&icon) != 0) return;
  auto* job = new Job;
  job->icon = &icon;
  job->path = icon.ImageName;
  job->maxSide = IconItem::PictureBound(Given(icon.Problems));
  job->smoothW = icon.SmoothW;
  job->smoothH = icon.SmoothH;
  jobs_[&icon] = job;
  {
    std::lock_guard<std::mutex> hold(lock_);
    waiting_.push_back(job);
  }
  wake_.notify_one();
  if (!helper_.joinable()) helper_ = std::thread([this] { work(); });
}

void PictureCache::Collect() {
  std::deque<Job*> done;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (finished_.empty()) return;
    // Swapping the queue out lets keep, which may have to build a generated icon, run without
    // holding up the helper.
    done.swap(finished_);
  }
  for (Job* job : done) {
    // Null when Get took the picture already or Forget gave the job up.
    if (job->icon != nullptr) {
      IconItem& icon = *job->icon;
      jobs_.erase(&icon);
      keep(icon, std::move(job->picture), false);
    }
    delete job;
  }
}

SDL_Surface* PictureCache::Get(IconItem& icon) {
  if (auto it = where_.find(&icon); it != where_.end()) {
    kept_.splice(kept_.begin(), kept_, it->second);
    icon.ImgSurf = it->second->picture.get();
    return icon.ImgSurf;
  }
  Collect();
  // Collect may just have taken this icon's picture in; the second call then ends in the branch
  // above.
  if (auto it = where_.find(&icon); it != where_.end()) return Get(icon);
  if (auto it = jobs_.find(&icon); it != jobs_.end()) {
    Job* job = it->second;
    jobs_.erase(it);
    vexilo::Result<vexilo::SurfacePtr> picture;
    bool decoded = false;
    {
      std::unique_lock<std::mutex> hold(lock_);
      auto queued = std::find(waiting_.begin(), waiting_.end(), job);
      if (queued != waiting_.end()) {
        // Not begun: decoded here rather than after the ones before it.
        waiting_.erase(queued);
        delete job;
      } else {
        // The wait releases the lock so that the helper can store its result, and returns at once
        // if the job was finished after Collect looked.
        decoded_.wait(hold, [&] { return job->done; });
        picture = std::move(job->picture);
        decoded = true;
        // Collect deletes it.
        job->icon = nullptr;
      }
    }
    if (decoded) return keep(icon, std::move(picture), false);
  }
  return keep(icon, {}, true);
}

SDL_Surface* PictureCache::keep(IconItem& icon, vexilo::Result<vexilo::SurfacePtr> decoded,
                                bool decodedHere) {
  vexilo::SurfacePtr picture;
  if (!icon.ImageName.empty()) {
    ProblemSink& problems = Given(icon.Problems);
    if (decodedHere) {
      decoded =
          fromFile(icon.ImageName, IconItem::PictureBound(problems), icon.SmoothW, icon.SmoothH);
    }
    if (decoded) {
      picture = std::move(decoded.Value);
    } else {
      if (!problems.Checking()) {
        problems.Report(
            {icon.ImageName, Severity::Error,
             "cannot be used (" + decoded.Error() + "): the generated icon is shown instead",
             Stop::Abort,
             vexilo::log::Sprintf("Load %s failed: %s", icon.ImageName.c_str(),
                                  decoded.Error().c_str())});
      }
      // Told once: from now on the icon's picture is its generated one.
      icon.ImageName.clear();
      // Control goes on to the generated icon below, and with the name empty neither Ahead nor a
      // later Get tries the file again.
      icon.GenerateOnLayout = true;
    }
  }
  if (picture == nullptr) {
    if (!icon.GenerateOnLayout) return nullptr;
    if (blankPicture_.empty()) blankPicture_ = SystemPicturePath(kBlankPicture);
    picture = GeneratedIcon(icon.GeneratedFrom, blankPicture_);
    if (icon.SmoothW > 0 || icon.SmoothH > 0) {
      picture = vexilo::transform::SmoothScale(picture.get(), icon.SmoothW, icon.SmoothH);
    }
  }
  ++made_;
  bytes_ += bytesOf(picture.get());
  // Taken before the move below: ownership passes to the list entry, but the surface stays at the
  // same address.
  icon.ImgSurf = picture.get();
  icon.MadeW = picture->w;
  icon.MadeH = picture->h;
  kept_.push_front({&icon, std::move(picture)});
  where_[&icon] = kept_.begin();
  trim();
  return icon.ImgSurf;
}

// With a bound of 100 bytes and three pictures of 40, the total of 120 drops the last entry and
// stops at 80. A single picture above the bound stays, so the pointer that keep returns remains
// valid.
void PictureCache::trim() {
  while (bytes_ > bound_ && kept_.size() > 1) drop(std::prev(kept_.end()));
}

void PictureCache::drop(std::list<Held>::iterator it) {
  IconItem& icon = *it->icon;
  if (icon.ImgSurf == it->picture.get()) icon.ImgSurf = nullptr;
  // The caption's rendering goes with the picture: both are made again as the icon comes near.
  if (auto* label = dynamic_cast<Label*>(icon.Label.get())) label->ForgetRendering();
  bytes_ -= bytesOf(it->picture.get());
  where_.erase(&icon);
  kept_.erase(it);
}

void PictureCache::Forget(IconItem& icon) {
  if (auto it = where_.find(&icon); it != where_.end()) drop(it->second);
  if (auto it = jobs_.find(&icon); it != jobs_.end()) {
    Job* job = it->second;
    jobs_.erase(it);
    // Held through the search and the change, so the helper cannot take the job between its being
    // found in the queue and being deleted.
    std::lock_guard<std::mutex> hold(lock_);
    auto queued = std::find(waiting_.begin(), waiting_.end(), job);
    if (queued != waiting_.end()) {
      waiting_.erase(queued);
      delete job;
    } else {
      // Being decoded or decoded: Collect deletes it.
      job->icon = nullptr;
    }
  }
}

std::pair<int64_t, int64_t> PictureCache::SizeBound() {
  if (tileW_ < 0) {
    if (blankPicture_.empty()) blankPicture_ = SystemPicturePath(kBlankPicture);
    vexilo::SurfacePtr generated = GeneratedIcon("", blankPicture_);
    tileW_ = generated->w;
    tileH_ = generated->h;
  }
  return {std::max(IconWidth, tileW_), std::max(IconHeight, tileH_)};
}

}  // namespace sysres::UI
