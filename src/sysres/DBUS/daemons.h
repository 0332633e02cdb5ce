#pragma once
// The network daemons pocketron-shell reads the Wi-Fi state from, beside wicd: NetworkManager,
// ConnMan and iwd. Each has a reader that asks its daemon over one bus connection with
// sdbus-c++'s typed calls, every call within a deadline, and names the signals after which
// its answer may have changed.
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sysres::DBUS {

// The daemons in the order they are preferred when several are on the bus.
enum class Daemon { NetworkManager, ConnMan, Iwd, Wicd, None };
inline constexpr Daemon kDaemonOrder[] = {Daemon::NetworkManager, Daemon::ConnMan, Daemon::Iwd,
                                          Daemon::Wicd};

// "NetworkManager", "ConnMan", "iwd", "wicd", "none".
const char* DaemonName(Daemon daemon);
// The bus name the daemon owns ("" for None).
const char* DaemonBusName(Daemon daemon);
// The daemon an option value names: nm, connman, iwd, wicd or none.
std::optional<Daemon> DaemonFromOption(const std::string& value);

struct WifiReading {
  bool Connected = false;
  int64_t Strength = 0;  // 0-100 for the daemons here; wicd's as it gives it
  bool operator==(const WifiReading&) const = default;
};

// iwd gives a network's signal in hundredths of a dBm; -90 dBm and below is 0 %, -30 dBm and
// above 100 %, linear in between.
int64_t PercentFromCentiDbm(int64_t centiDbm);

// An error answer about an object or its properties (unknown object, interface or property,
// or a property the object lacks): the object has gone since it was listed.
bool ObjectGone(const sdbus::Error& e);

// What went wrong in a reading, for the caller's report; the reading is then "not connected".
// Absent: the daemon, or the objects asked for, are not (or not yet, or no more) on the bus.
enum class ReadFault { None, Absent, TimedOut, Unusable, BusLost };

// Calls to one daemon with sdbus-c++'s typed API, each within the deadline; the proxies (one
// per object path) are made on first use. Throws sdbus::Error as the library does.
class DaemonCalls {
 public:
  DaemonCalls(sdbus::IConnection& conn, std::string dest, std::chrono::milliseconds timeout)
      : conn_(conn), dest_(std::move(dest)), timeout_(timeout) {}

  sdbus::IProxy& Object(const std::string& path);
  // org.freedesktop.DBus.Properties.Get and GetAll.
  sdbus::Variant Property(const std::string& path, const std::string& iface,
                          const std::string& name);
  std::map<std::string, sdbus::Variant> Properties(const std::string& path,
                                                   const std::string& iface);
  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  sdbus::IConnection& conn_;
  std::string dest_;
  std::chrono::milliseconds timeout_;
  std::map<std::string, std::unique_ptr<sdbus::IProxy>> objects_;
};

// One daemon's reader. Read asks the daemon now (blocking, on the caller's thread).
class WifiReader {
 public:
  virtual ~WifiReader();
  // The state as the daemon gives it; "not connected" when it cannot be had, with the fault
  // and its reason.
  WifiReading Read(ReadFault& fault, std::string& why);
  // Match rules of the signals after which the state is read again.
  virtual std::vector<std::string> SignalRules() const = 0;

 protected:
  explicit WifiReader(DaemonCalls calls) : calls_(std::move(calls)) {}
  // Throws sdbus::Error when a call fails or a value is not of the type expected.
  virtual WifiReading read() = 0;
  DaemonCalls calls_;
};

std::unique_ptr<WifiReader> NewNetworkManagerReader(sdbus::IConnection& conn,
                                                    std::chrono::milliseconds timeout);
std::unique_ptr<WifiReader> NewConnManReader(sdbus::IConnection& conn,
                                             std::chrono::milliseconds timeout);
std::unique_ptr<WifiReader> NewIwdReader(sdbus::IConnection& conn,
                                         std::chrono::milliseconds timeout);

// A match rule for the daemon's signals of this interface (any when empty) and member.
std::string SignalRule(Daemon daemon, const std::string& iface, const std::string& member);

// Whether a bus name has an owner, asked of the bus within the deadline.
bool HasOwner(sdbus::IConnection& conn, const std::string& name, std::chrono::milliseconds timeout);

// The daemon to use: the forced one, or the first of kDaemonOrder with an owner, or None.
Daemon ChooseDaemon(sdbus::IConnection& conn, std::optional<Daemon> forced,
                    std::chrono::milliseconds timeout);

// One line saying which daemon the Wi-Fi state would come from now, and why, e.g.
// "network: NetworkManager (org.freedesktop.NetworkManager on the system bus)\n".
std::string NetworkLine(std::optional<Daemon> forced, std::chrono::milliseconds timeout);

}  // namespace sysres::DBUS
