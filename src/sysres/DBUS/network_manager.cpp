// NetworkManager: connected when a Wi-Fi device is activated with an active access point; the
// strength is that access point's (0-100).
#include "sysres/DBUS/daemons.h"

namespace sysres::DBUS {

namespace {

constexpr const char* kPath = "/org/freedesktop/NetworkManager";
constexpr const char* kManager = "org.freedesktop.NetworkManager";
constexpr const char* kDevice = "org.freedesktop.NetworkManager.Device";
constexpr const char* kWireless = "org.freedesktop.NetworkManager.Device.Wireless";
constexpr const char* kAccessPoint = "org.freedesktop.NetworkManager.AccessPoint";
constexpr uint32_t kWifiDevice = 2;
constexpr uint32_t kActivated = 100;

// A property of a GetAll answer; one the daemon left out is an unusable answer.
template <typename T>
T entry(const std::map<std::string, sdbus::Variant>& properties, const std::string& name) {
  auto it = properties.find(name);
  if (it == properties.end())
    throw sdbus::Error("org.freedesktop.DBus.Error.InvalidArgs", "no property " + name);
  return it->second.get<T>();
}

class NetworkManagerReader : public WifiReader {
 public:
  explicit NetworkManagerReader(DaemonCalls calls) : WifiReader(std::move(calls)) {}

  std::vector<std::string> SignalRules() const override {
    return {
        SignalRule(Daemon::NetworkManager, "org.freedesktop.DBus.Properties", "PropertiesChanged"),
        // Devices announce their state as StateChanged too.
        SignalRule(Daemon::NetworkManager, "", "StateChanged"),
        SignalRule(Daemon::NetworkManager, kManager, "DeviceAdded"),
        SignalRule(Daemon::NetworkManager, kManager, "DeviceRemoved")};
  }

 private:
  WifiReading read() override {
    const auto devices =
        calls_.Property(kPath, kManager, "Devices").get<std::vector<sdbus::ObjectPath>>();
    for (const sdbus::ObjectPath& device : devices) {
      try {
        if (const WifiReading reading = readDevice(device); reading.Connected) return reading;
      } catch (const sdbus::Error& e) {
        // The device has gone since the list was read, or is not whole yet: its signal
        // brings a new reading.
        if (!ObjectGone(e)) throw;
      }
    }
    return {};
  }

  WifiReading readDevice(const sdbus::ObjectPath& device) {
    const auto properties = calls_.Properties(device, kDevice);
    if (entry<uint32_t>(properties, "DeviceType") != kWifiDevice) return {};
    if (entry<uint32_t>(properties, "State") != kActivated) return {};
    const auto accessPoint =
        calls_.Property(device, kWireless, "ActiveAccessPoint").get<sdbus::ObjectPath>();
    if (accessPoint.empty() || accessPoint == "/") return {};
    return {true, calls_.Property(accessPoint, kAccessPoint, "Strength").get<uint8_t>()};
  }
};

}  // namespace

std::unique_ptr<WifiReader> NewNetworkManagerReader(sdbus::IConnection& conn,
                                                    std::chrono::milliseconds timeout) {
  return std::make_unique<NetworkManagerReader>(
      DaemonCalls(conn, DaemonBusName(Daemon::NetworkManager), timeout));
}

}  // namespace sysres::DBUS
