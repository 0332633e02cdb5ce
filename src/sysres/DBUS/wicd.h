#pragma once
// The wicd daemon's client, as launcher uses it: two remote objects of org.wicd.daemon asked
// synchronously, one call after another.
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "sysres/DBUS/bus.h"

namespace sysres::DBUS {

// The wicd daemon's client: the system-bus connection and the daemon's two objects.
class DBus : public DBusInterface {
 public:
  // Declared first so that it goes last: the handles use it. The client lives as long as the
  // main screen, so the launcher never closes it.
  std::unique_ptr<sdbus::IConnection> Conn;
  std::unique_ptr<DbusInterface> Daemon;  // org.wicd.daemon on /org/wicd/daemon
  std::unique_ptr<DbusInterface> Wifi;    // org.wicd.daemon.wireless on /org/wicd/daemon/wireless

  // Time-outs and quiet periods of both handles.
  CallGate Gate;
  // Unless the problem sink stops the program: how often a client without a bus tries to
  // connect again.
  std::chrono::milliseconds ReconnectEvery{30000};

  // Connects to the system bus ($DBUS_SYSTEM_BUS_ADDRESS when set) and makes both handles;
  // no bus is a reported problem (the launcher stops there with "Failed to connect to system
  // bus:…"): the questions then answer "not connected" and the client tries again every
  // ReconnectEvery, and after the bus has gone away. Gate.Problems is given first.
  void Init();

  bool IsWifiConnectedNow() override;
  int64_t WifiStrength() override;
  // Connected when an IP address is known and the signal strength is not 0.
  bool check_for_wireless(const std::string& iwconfig, const std::string& wirelessIP);

  // Prints every signal sent to this connection on standard output, one line each, until the
  // connection ends; meant for a thread of its own (the client must outlive it). It receives
  // on a thread of its own meanwhile, beside any synchronous questions.
  void ListenSignal();

 private:
  // Connects again when a soft failure left the client without a bus and the time has come;
  // true when both handles exist.
  bool ready();
  bool connect();
  bool reconnect_ = false;  // a soft failure left the client without a working bus
  std::chrono::steady_clock::time_point nextConnect_{};
};

// An empty client (all fields null); Init connects it.
std::unique_ptr<DBus> NewDBus();

}  // namespace sysres::DBUS
