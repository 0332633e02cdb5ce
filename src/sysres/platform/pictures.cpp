#include "sysres/platform/pictures.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <SDL2/SDL_image.h>

#include "vexilo/image/image.h"
#include "vexilo/log/log.h"

namespace sysres::platform {

vexilo::Result<vexilo::SurfacePtr> DecodePicture(const std::string& path, int64_t maxSide) {
  return vexilo::image::Decode(path, maxSide);
}

namespace {

vexilo::Result<vexilo::SurfacePtr> loadPicture(const std::string& path, int64_t maxSide) {
  vexilo::Result<vexilo::SurfacePtr> picture = DecodePicture(path, maxSide);
  if (!picture || picture.Value->format->BytesPerPixel == 4) return picture;
  vexilo::SurfacePtr converted(
      SDL_ConvertSurfaceFormat(picture.Value.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  if (converted == nullptr) return vexilo::Result<vexilo::SurfacePtr>::Failure(SDL_GetError());
  return converted;
}

// Pictures decoded ahead, by path, with the bound they were decoded under. Filled and read on
// the loading thread only (the decoding threads hand their pictures back before it goes on).
struct Prefetched {
  int64_t maxSide;
  std::vector<vexilo::SurfacePtr> pictures;
};
std::unordered_map<std::string, Prefetched>& prefetched() {
  static std::unordered_map<std::string, Prefetched> cache;
  return cache;
}

// The decoding that BeginPictureDecoding started: the queued paths, each with the picture a
// helper thread decoded for it, and the helpers. Jobs are appended only; a deque keeps the
// ones being decoded where they are.
struct Decoding {
  struct Job {
    std::string path;
    vexilo::SurfacePtr picture;
    // Waiting for a helper, being decoded, decoded, or handed to a load (which decodes a job
    // no helper has begun itself).
    enum class State { Waiting, Busy, Done, Taken } state = State::Waiting;
  };
  int64_t maxSide = 0;
  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable decoded;
  std::deque<Job> jobs;
  // The jobs of each path not yet handed to a load, in queue order; made by the first load
  // while the decoding goes on (a reader that loads only after End never needs it).
  std::unordered_map<std::string, std::vector<size_t>> untaken;
  bool indexed = false;
  size_t next = 0;  // the first job no helper has looked at
  bool ending = false;
  std::vector<std::thread> helpers;

  // Ends the helpers once the queue is worked through, and joins them.
  void finish() {
    {
      std::lock_guard<std::mutex> hold(lock);
      ending = true;
    }
    wake.notify_all();
    for (std::thread& t : helpers) t.join();
    helpers.clear();
  }
  ~Decoding() { finish(); }

  void work() {
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [&] { return next < jobs.size() || ending; });
        while (next < jobs.size() && jobs[next].state != Job::State::Waiting) ++next;
        if (next == jobs.size()) {
          if (ending) break;
          continue;
        }
        job = &jobs[next++];
        job->state = Job::State::Busy;
      }
      vexilo::SurfacePtr picture = std::move(loadPicture(job->path, maxSide).Value);
      {
        std::lock_guard<std::mutex> hold(lock);
        job->picture = std::move(picture);
        job->state = Job::State::Done;
      }
      decoded.notify_all();
    }
    // SDL keeps an error text per thread; a thread SDL did not start frees it itself.
    SDL_TLSCleanup();
  }

  // A load of the path while the decoding goes on: the picture of its first job not yet taken,
  // waited for while a helper decodes it, or decoded here when no helper has begun it. False
  // when no such job is queued. The picture is null when it could not be decoded.
  bool take(const std::string& path, vexilo::SurfacePtr& picture) {
    size_t index;
    {
      std::unique_lock<std::mutex> hold(lock);
      if (!indexed) {
        for (size_t i = 0; i < jobs.size(); ++i) untaken[jobs[i].path].push_back(i);
        indexed = true;
      }
      auto it = untaken.find(path);
      if (it == untaken.end()) return false;
      index = it->second.front();
      it->second.erase(it->second.begin());
      if (it->second.empty()) untaken.erase(it);
      Job& job = jobs[index];
      if (job.state != Job::State::Waiting) {
        decoded.wait(hold, [&] { return job.state == Job::State::Done; });
        job.state = Job::State::Taken;
        picture = std::move(job.picture);
        return true;
      }
      job.state = Job::State::Taken;
    }
    picture = std::move(loadPicture(path, maxSide).Value);
    return true;
  }
};

// Only the thread that reads the menu begins, feeds and ends a decoding: no lock for this.
// Held from BeginPictureDecoding to EndPictureDecoding.
std::unique_ptr<Decoding> decoding;

}  // namespace

void BeginPictureDecoding(int64_t maxSide) {
  EndPictureDecoding();
  // SDL2_image starts its PNG reader on first use; start it here, before the threads share it.
  IMG_Init(IMG_INIT_PNG);
  decoding = std::make_unique<Decoding>();
  decoding->maxSide = maxSide;
}

void QueuePicture(const std::string& path) {
  if (decoding == nullptr) return;
  Decoding& d = *decoding;
  size_t waiting;
  {
    std::lock_guard<std::mutex> hold(d.lock);
    if (d.indexed) d.untaken[path].push_back(d.jobs.size());
    d.jobs.push_back({path, nullptr});
    waiting = d.jobs.size() - d.next;
  }
  d.wake.notify_one();
  // One more helper for every 16 pictures waiting, up to one per core (4 at most: more decode
  // no faster here, and each keeps a heap of its own).
  // (The core count is asked once: glibc reads it from a file each time.)
  static const size_t most = std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
  if (d.helpers.size() < most && waiting > 16 * d.helpers.size()) {
    d.helpers.emplace_back([&d] { d.work(); });
  }
}

void EndPictureDecoding() {
  if (decoding == nullptr) return;
  const std::unique_ptr<Decoding> d = std::move(decoding);
  d->finish();
  auto& cache = prefetched();
  for (Decoding::Job& job : d->jobs) {
    if (job.picture == nullptr || job.state == Decoding::Job::State::Taken) continue;
    Prefetched& entry = cache[job.path];
    if (entry.pictures.empty()) entry.maxSide = d->maxSide;
    if (entry.maxSide == d->maxSide) entry.pictures.push_back(std::move(job.picture));
  }
}

void PrefetchPictures(const std::vector<std::string>& paths, int64_t maxSide) {
  BeginPictureDecoding(maxSide);
  for (const std::string& path : paths) QueuePicture(path);
  EndPictureDecoding();
}

void ForgetPrefetchedPictures() {
  prefetched().clear();
}

vexilo::Result<vexilo::SurfacePtr> TryLoadPicture(const std::string& path, int64_t maxSide) {
  auto& cache = prefetched();
  if (auto it = cache.find(path); it != cache.end() && it->second.maxSide == maxSide) {
    vexilo::SurfacePtr picture = std::move(it->second.pictures.back());
    it->second.pictures.pop_back();
    if (it->second.pictures.empty()) cache.erase(it);
    return picture;
  }
  // A picture that could not be decoded ahead is decoded again here, for its reason.
  if (vexilo::SurfacePtr picture; decoding != nullptr && decoding->maxSide == maxSide &&
                                  decoding->take(path, picture) && picture != nullptr) {
    return picture;
  }
  return loadPicture(path, maxSide);
}

vexilo::Result<vexilo::SurfacePtr> ReadPicture(const std::string& path, int64_t maxSide) {
  return loadPicture(path, maxSide);
}

vexilo::SurfacePtr LoadPicture(const std::string& path) {
  vexilo::Result<vexilo::SurfacePtr> picture = TryLoadPicture(path);
  if (!picture) {
    vexilo::log::Abort(
        vexilo::log::Sprintf("Load %s failed: %s", path.c_str(), picture.Error().c_str()));
  }
  return std::move(picture.Value);
}

}  // namespace sysres::platform
