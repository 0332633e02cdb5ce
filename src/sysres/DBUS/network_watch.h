#pragma once
// pocketron-shell's Wi-Fi state: a thread of its own finds which network daemon is on the
// system bus (or uses the one it is told), follows the daemons coming and going, reads the
// state again after each signal of the daemon in use and every poll period, and keeps the
// last reading for the title bar, which reads it at once and never waits on the bus.
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sysres/DBUS/bus.h"
#include "sysres/DBUS/daemons.h"
#include "sysres/DBUS/wicd.h"

namespace sysres::DBUS {

class NetworkWatch : public DBusInterface {
 public:
  // wicd is the program's wicd client (not owned; may be null), asked only from the watch's
  // thread while wicd is the daemon in use. forced: the daemon to use whatever is on the bus.
  NetworkWatch(DBus* wicd, std::optional<Daemon> forced);
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;
  // Waits for the thread, which may be in a call for up to one call time-out.
  ~NetworkWatch() override;

  // The last reading: at once, any thread.
  bool IsWifiConnectedNow() override;
  int64_t WifiStrength() override;
  // The daemon in use (None until the thread has looked).
  Daemon InUse() const { return inUse_.load(); }

  // Starts the thread; changed runs on it whenever the reading or the daemon in use changes.
  void Start(std::function<void()> changed);
  // Asks the thread to end and returns at once.
  void Stop();

  // Time-outs and quiet periods of the daemons here (wicd keeps its own), and the problem
  // sink, given before Start.
  CallGate Gate;
  std::chrono::milliseconds PollEvery{5000};
  std::chrono::milliseconds ReconnectEvery{30000};

 private:
  void run();
  bool connect();
  void use(Daemon daemon);
  void read();
  void wait(std::chrono::steady_clock::time_point until);
  void publish(const WifiReading& reading);
  void dropBus();

  DBus* wicd_;
  const std::optional<Daemon> forced_;
  std::function<void()> changed_;

  // Only the thread touches these.
  std::unique_ptr<sdbus::IConnection> conn_;
  std::vector<sdbus::Slot> ownerSlots_;   // NameOwnerChanged of the four names
  std::vector<sdbus::Slot> daemonSlots_;  // the signals of the daemon in use
  std::unique_ptr<WifiReader> reader_;
  bool ownersChanged_ = false;
  bool readSoon_ = false;
  bool reportedNoBus_ = false;
  bool chosen_ = false;  // a daemon (or none) has been chosen once

  std::atomic<Daemon> inUse_{Daemon::None};
  std::mutex mu_;  // guards reading_
  WifiReading reading_;
  std::atomic<bool> stop_{false};
  int wakeFds_[2] = {-1, -1};  // a pipe: Stop writes, the thread's poll wakes
  std::thread thread_;
};

}  // namespace sysres::DBUS
