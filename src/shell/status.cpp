#include "shell/status.h"

namespace shell {

bool CachedWifi::IsWifiConnectedNow() {
  std::lock_guard lock(mu_);
  return connected_;
}

int64_t CachedWifi::WifiStrength() {
  std::lock_guard lock(mu_);
  return strength_;
}

bool CachedWifi::Refresh() {
  // Asked outside the lock: the bar must never wait for the bus.
  const bool connected = source_->IsWifiConnectedNow();
  const int64_t strength = connected ? source_->WifiStrength() : 0;
  std::lock_guard lock(mu_);
  const bool changed = connected != connected_ || strength != strength_;
  connected_ = connected;
  strength_ = strength;
  return changed;
}

StatusWatch::StatusWatch(Sources sources, StatusIntervals intervals, std::function<void()> changed)
    : sources_(std::move(sources)), intervals_(intervals), changed_(std::move(changed)) {}

StatusWatch::~StatusWatch() {
  Stop();
  if (worker_.joinable()) worker_.join();
}

void StatusWatch::Start() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { run(); });
}

void StatusWatch::Stop() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
}

void StatusWatch::Changed() {
  {
    std::lock_guard lock(mu_);
    dirty_ = true;
  }
  if (changed_) changed_();
}

StatusWatch::Latest StatusWatch::Take(bool& changed) {
  std::lock_guard lock(mu_);
  changed = dirty_;
  dirty_ = false;
  return latest_;
}

void StatusWatch::StepVolume(int64_t delta) {
  {
    std::lock_guard lock(mu_);
    pendingStep_ += delta;
    stepAsked_ = true;
  }
  wake_.notify_all();
}

void StatusWatch::run() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The network is asked at once (the start-up did not ask it); volume and battery were read
  // by the start-up.
  Clock::time_point nextWifi = start;
  Clock::time_point nextVolume = start + intervals_.volume;
  Clock::time_point nextBattery = start + intervals_.battery;
  for (;;) {
    {
      std::unique_lock lock(mu_);
      const Clock::time_point due = std::min({nextWifi, nextVolume, nextBattery});
      // Sleeps until the next question is due or a volume key is pressed: nothing runs in
      // between.
      wake_.wait_until(lock, due, [this] { return stop_ || stepAsked_; });
      if (stop_) return;
    }
    bool changed = false;
    int64_t step = 0;
    bool stepping = false;
    {
      std::lock_guard lock(mu_);
      std::swap(step, pendingStep_);
      std::swap(stepping, stepAsked_);
    }
    if (stepping && sources_.stepVolume) {
      // The step's answer is the level the mixer reports afterwards: a volume query as well.
      const sysres::UI::VolumeReply reply = sources_.stepVolume(step);
      if (reply) {
        std::lock_guard lock(mu_);
        if (!latest_.volumeKnown || latest_.volume != reply.Value) {
          latest_.volumeKnown = true;
          latest_.volume = reply.Value;
          changed = true;
        }
      }
      nextVolume = Clock::now() + intervals_.volume;
    }
    const Clock::time_point now = Clock::now();
    if (now >= nextWifi) {
      if (sources_.wifi != nullptr && sources_.wifi->Refresh()) changed = true;
      nextWifi = now + intervals_.wifi;
    }
    if (now >= nextVolume) {
      if (sources_.volume) {
        const sysres::UI::VolumeReply reply = sources_.volume();
        // A failed query shows the icon's lowest frame, the frame of volume 0, until a later
        // query answers.
        const int64_t volume = reply ? reply.Value : 0;
        std::lock_guard lock(mu_);
        if (!latest_.volumeKnown || latest_.volume != volume) {
          latest_.volumeKnown = true;
          latest_.volume = volume;
          changed = true;
        }
      }
      nextVolume = now + intervals_.volume;
    }
    if (now >= nextBattery) {
      if (sources_.battery) {
        const sysres::UI::BatteryReading reading = sources_.battery();
        std::lock_guard lock(mu_);
        if (!latest_.batteryKnown || !(latest_.battery == reading)) {
          latest_.batteryKnown = true;
          latest_.battery = reading;
          changed = true;
        }
      }
      nextBattery = now + intervals_.battery;
    }
    if (changed) {
      {
        std::lock_guard lock(mu_);
        dirty_ = true;
      }
      if (changed_) changed_();
    }
  }
}

}  // namespace shell
