#pragma once
// The bars' live status, gathered off the drawing thread: the Wi-Fi state through a caching
// stand-in for the network client (the bar reads the last answer and never waits on the bus),
// the volume every 5 s and the battery every 30 s. A worker thread asks, keeps the last
// answers under one small lock and calls the program's wake-up when one of them changed. The
// volume keys' steps go to the same worker, which sets the mixer and reports the new level.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "sysres/DBUS/dbus.h"
#include "sysres/UI/title_bar.h"
#include "sysres/UI/volume.h"

namespace shell {

// The network client's answers as last asked: the questions answer at once.
class CachedWifi : public sysres::DBUS::DBusInterface {
 public:
  explicit CachedWifi(sysres::DBUS::DBusInterface* source) : source_(source) {}
  bool IsWifiConnectedNow() override;
  int64_t WifiStrength() override;
  // Asks the source both questions (blocking; the worker's thread); true when the answer
  // differs from the one held.
  bool Refresh();

 private:
  sysres::DBUS::DBusInterface* source_;  // not owned
  std::mutex mu_;
  bool connected_ = false;
  int64_t strength_ = 0;
};

struct StatusIntervals {
  std::chrono::milliseconds wifi{5000};
  std::chrono::milliseconds volume{5000};
  std::chrono::milliseconds battery{30000};
};

class StatusWatch {
 public:
  struct Sources {
    CachedWifi* wifi = nullptr;                       // not owned; may be null
    std::function<sysres::UI::VolumeReply()> volume;  // may be empty
    // Steps the volume by the percent given and answers the new level; may be empty.
    std::function<sysres::UI::VolumeReply(int64_t)> stepVolume;
    std::function<sysres::UI::BatteryReading()> battery;  // may be empty
  };
  struct Latest {
    bool volumeKnown = false;
    int64_t volume = 0;
    bool batteryKnown = false;
    sysres::UI::BatteryReading battery;
  };

  StatusWatch(Sources sources, StatusIntervals intervals, std::function<void()> changed);
  StatusWatch(const StatusWatch&) = delete;
  StatusWatch& operator=(const StatusWatch&) = delete;
  ~StatusWatch();

  // Starts the worker. It asks the network at once and the others one interval later (the
  // start-up has just read them).
  void Start();
  // Asks the worker to end and returns at once: a question under way is not waited for (the
  // destructor waits for it).
  void Stop();
  // Marks the answers changed and calls the program's wake-up: for a source that watches on
  // a thread of its own (any thread).
  void Changed();
  // The last answers, and whether any changed since the previous Take.
  Latest Take(bool& changed);
  // Asks the worker to step the volume by delta percent and returns at once. Steps asked
  // while one is under way are added up and made as one.
  void StepVolume(int64_t delta);

 private:
  void run();
  Sources sources_;
  StatusIntervals intervals_;
  std::function<void()> changed_;
  std::mutex mu_;  // guards everything below
  std::condition_variable wake_;
  bool stop_ = false;
  bool dirty_ = false;
  int64_t pendingStep_ = 0;
  bool stepAsked_ = false;
  Latest latest_;
  std::thread worker_;
};

}  // namespace shell
