// iwd: connected when a station is in state "connected"; the strength is that of its connected
// network in the station's ordered list (hundredths of a dBm, see PercentFromCentiDbm). iwd
// announces no change of signal strength, so only the poll sees it.
#include "sysres/DBUS/daemons.h"

namespace sysres::DBUS {

namespace {

constexpr const char* kStation = "net.connman.iwd.Station";

using Properties = std::map<std::string, sdbus::Variant>;

class IwdReader : public WifiReader {
 public:
  explicit IwdReader(DaemonCalls calls) : WifiReader(std::move(calls)) {}

  std::vector<std::string> SignalRules() const override {
    return {SignalRule(Daemon::Iwd, "org.freedesktop.DBus.Properties", "PropertiesChanged"),
            // Stations and networks coming and going.
            SignalRule(Daemon::Iwd, "org.freedesktop.DBus.ObjectManager", "")};
  }

 private:
  WifiReading read() override {
    std::map<sdbus::ObjectPath, std::map<std::string, Properties>> objects;
    calls_.Object("/")
        .callMethod("GetManagedObjects")
        .onInterface("org.freedesktop.DBus.ObjectManager")
        .withTimeout(calls_.Timeout())
        .storeResultsTo(objects);
    for (const auto& [path, interfaces] : objects) {
      auto station = interfaces.find(kStation);
      if (station == interfaces.end()) continue;
      const Properties& properties = station->second;
      auto state = properties.find("State");
      if (state == properties.end() || state->second.get<std::string>() != "connected") continue;
      auto network = properties.find("ConnectedNetwork");
      if (network == properties.end()) return {true, 0};
      const auto connected = network->second.get<sdbus::ObjectPath>();
      std::vector<sdbus::Struct<sdbus::ObjectPath, int16_t>> networks;
      try {
        calls_.Object(path)
            .callMethod("GetOrderedNetworks")
            .onInterface(kStation)
            .withTimeout(calls_.Timeout())
            .storeResultsTo(networks);
      } catch (const sdbus::Error& e) {
        // The station has gone since it was listed; InterfacesRemoved brings a new reading.
        if (!ObjectGone(e)) throw;
        return {};
      }
      for (const auto& entry : networks) {
        if (entry.get<0>() == connected) return {true, PercentFromCentiDbm(entry.get<1>())};
      }
      return {true, 0};
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<WifiReader> NewIwdReader(sdbus::IConnection& conn,
                                         std::chrono::milliseconds timeout) {
  return std::make_unique<IwdReader>(DaemonCalls(conn, DaemonBusName(Daemon::Iwd), timeout));
}

}  // namespace sysres::DBUS
