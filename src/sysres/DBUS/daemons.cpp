/*
 * Holds what the daemon readers share: names, calls with a deadline, the turning of errors into
 * faults, and the choice of a daemon. A reader's read() makes its calls through DaemonCalls and
 * lets sdbus::Error fly; Read catches it and sorts it by error name. ChooseDaemon asks the bus who
 * is there by way of HasOwner, and NetworkLine puts that choice into words over a connection of
 * its own.
 */
#include "sysres/DBUS/daemons.h"

#include <algorithm>

namespace sysres::DBUS {

namespace {

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

bool named(const sdbus::Error& e, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const char* name) { return e.getName() == name; });
}

}  // namespace

// The switch has no default label, so a compiler that checks enum switches can point out a daemon
// added to the enum but not here.
const char* DaemonName(Daemon daemon) {
  switch (daemon) {
    case Daemon::NetworkManager:
      return "NetworkManager";
    case Daemon::ConnMan:
      return "ConnMan";
    case Daemon::Iwd:
      return "iwd";
    case Daemon::Wicd:
      return "wicd";
    case Daemon::None:
      break;
  }
  return "none";
}

const char* DaemonBusName(Daemon daemon) {
  switch (daemon) {
    case Daemon::NetworkManager:
      return "org.freedesktop.NetworkManager";
    case Daemon::ConnMan:
      return "net.connman";
    case Daemon::Iwd:
      return "net.connman.iwd";
    case Daemon::Wicd:
      return "org.wicd.daemon";
    case Daemon::None:
      break;
  }
  return "";
}

// The match is exact and case-sensitive. An unknown word gives nullopt, which is not the same as
// "none": that gives Daemon::None, a real choice that ChooseDaemon obeys.
std::optional<Daemon> DaemonFromOption(const std::string& value) {
  static const std::map<std::string, Daemon> byName{{"nm", Daemon::NetworkManager},
                                                    {"connman", Daemon::ConnMan},
                                                    {"iwd", Daemon::Iwd},
                                                    {"wicd", Daemon::Wicd},
                                                    {"none", Daemon::None}};
  auto it = byName.find(value);
  if (it == byName.end()) return std::nullopt;
  return it->second;
}

// The suffix test also catches an UnknownProperty error that a daemon sends under its own prefix
// instead of the standard one.
bool ObjectGone(const sdbus::Error& e) {
  const std::string& name = e.getName();
  return named(e, {"org.freedesktop.DBus.Error.UnknownObject",
                   "org.freedesktop.DBus.Error.UnknownInterface",
                   "org.freedesktop.DBus.Error.UnknownProperty",
                   "org.freedesktop.DBus.Error.InvalidArgs"}) ||
         name.ends_with(".UnknownProperty");
}

// -6000 (-60 dBm) gives 3000 / 60 = 50; -2000 gives 116, which is cut to 100, and -9500 gives a
// negative number, which becomes 0.
int64_t PercentFromCentiDbm(int64_t centiDbm) {
  // (dBm + 90) * 100 / 60, with the hundredths kept until the end.
  return std::clamp<int64_t>((centiDbm + 9000) / 60, 0, 100);
}

// The map owns the proxies and drops none, so the reference holds as long as this object. If
// createProxy throws, the entry stays null and the next call for that path tries again.
sdbus::IProxy& DaemonCalls::Object(const std::string& path) {
  std::unique_ptr<sdbus::IProxy>& proxy = objects_[path];
  // A proxy made on a connection we pass starts no thread of its own.
  if (proxy == nullptr) proxy = sdbus::createProxy(conn_, dest_, path);
  return *proxy;
}

// The value comes back still wrapped in its variant; taking it out as the wrong type throws
// sdbus::Error, which Read reports as Unusable.
sdbus::Variant DaemonCalls::Property(const std::string& path, const std::string& iface,
                                     const std::string& name) {
  sdbus::Variant value;
  Object(path)
      .callMethod("Get")
      .onInterface(kProperties)
      .withTimeout(timeout_)
      .withArguments(iface, name)
      .storeResultsTo(value);
  return value;
}

std::map<std::string, sdbus::Variant> DaemonCalls::Properties(const std::string& path,
                                                              const std::string& iface) {
  std::map<std::string, sdbus::Variant> values;
  Object(path)
      .callMethod("GetAll")
      .onInterface(kProperties)
      .withTimeout(timeout_)
      .withArguments(iface)
      .storeResultsTo(values);
  return values;
}

WifiReader::~WifiReader() = default;

// No sdbus::Error leaves this method: each becomes a fault, with name and message in why. Both
// outputs are reset first, so a good reading never carries the fault of the one before.
WifiReading WifiReader::Read(ReadFault& fault, std::string& why) {
  fault = ReadFault::None;
  why.clear();
  try {
    WifiReading reading = read();
    reading.Strength = std::clamp<int64_t>(reading.Strength, 0, 100);
    // Strength without a connection means nothing; setting it to 0 makes all "not connected"
    // readings compare equal.
    if (!reading.Connected) reading.Strength = 0;
    return reading;
  } catch (const sdbus::Error& e) {
    why = e.getName() + ": " + e.getMessage();
    // A daemon that has just taken its name may not have made its objects yet (NetworkManager
    // answers UnknownMethod then): not there yet, like a daemon not running, and its signals
    // or the next poll read it again.
    if (named(e, {"org.freedesktop.DBus.Error.ServiceUnknown",
                  "org.freedesktop.DBus.Error.NameHasNoOwner",
                  "org.freedesktop.DBus.Error.UnknownMethod"}) ||
        ObjectGone(e)) {
      fault = ReadFault::Absent;
    } else if (named(e, {"org.freedesktop.DBus.Error.Timeout",
                         "org.freedesktop.DBus.Error.NoReply"})) {
      fault = ReadFault::TimedOut;
    } else if (named(e, {"org.freedesktop.DBus.Error.Disconnected", "System.Error.ENOTCONN",
                         "System.Error.ECONNRESET"})) {
      fault = ReadFault::BusLost;
    } else {
      // What is left over lands here, such as a refused call or a value of an unexpected type.
      fault = ReadFault::Unusable;
    }
  }
  return {};
}

// An empty interface or member is left out of the rule, which then matches any. ConnMan with
// "net.connman.Manager" and "ServicesChanged" gives
// type='signal',sender='net.connman',interface='net.connman.Manager',member='ServicesChanged'.
std::string SignalRule(Daemon daemon, const std::string& iface, const std::string& member) {
  std::string rule = "type='signal',sender='" + std::string(DaemonBusName(daemon)) + "'";
  if (!iface.empty()) rule += ",interface='" + iface + "'";
  if (!member.empty()) rule += ",member='" + member + "'";
  return rule;
}

// The question goes to the bus itself, not to the daemon. A failed or late answer counts as no
// owner, so false does not prove that the name is free.
bool HasOwner(sdbus::IConnection& conn, const std::string& name,
              std::chrono::milliseconds timeout) {
  DaemonCalls bus(conn, "org.freedesktop.DBus", timeout);
  bool owned = false;
  try {
    bus.Object("/org/freedesktop/DBus")
        .callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withTimeout(timeout)
        .withArguments(name)
        .storeResultsTo(owned);
  } catch (const sdbus::Error&) {
    return false;
  }
  return owned;
}

Daemon ChooseDaemon(sdbus::IConnection& conn, std::optional<Daemon> forced,
                    std::chrono::milliseconds timeout) {
  // This tests whether a choice was made, not which: a forced None is returned too, and a forced
  // daemon is taken without asking whether it is on the bus.
  if (forced) return *forced;
  // Each question has its own deadline, so a bus that does not answer can hold the caller for four
  // time-outs.
  for (Daemon daemon : kDaemonOrder) {
    if (HasOwner(conn, DaemonBusName(daemon), timeout)) return daemon;
  }
  return Daemon::None;
}

std::string NetworkLine(std::optional<Daemon> forced, std::chrono::milliseconds timeout) {
  std::unique_ptr<sdbus::IConnection> conn;
  try {
    conn = sdbus::createSystemBusConnection();
  } catch (const sdbus::Error& e) {
    return std::string("network: ") + (forced ? DaemonName(*forced) : "none") +
           " (no system bus: " + e.getName() + ")\n";
  }
  const Daemon daemon = ChooseDaemon(*conn, forced, timeout);
  std::string line = std::string("network: ") + DaemonName(daemon) + " (";
  // None comes about in two ways, forced by the option or found by asking in vain, and the text
  // tells them apart.
  if (daemon == Daemon::None) {
    line += forced ? "chosen by --network" : "no network daemon on the system bus";
  } else {
    // The owner is asked for here even after ChooseDaemon, because a forced daemon has not been
    // looked up yet.
    line += std::string(DaemonBusName(daemon)) + (HasOwner(*conn, DaemonBusName(daemon), timeout)
                                                      ? " on the system bus"
                                                      : " not on the system bus");
    if (forced) line += ", chosen by --network";
  }
  return line + ")\n";
}

}  // namespace sysres::DBUS
