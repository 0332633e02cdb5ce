// ConnMan: connected when a service of type "wifi" is "ready" or "online"; the strength is that
// service's (0-100). The manager lists its services in its own order of preference.
#include "sysres/DBUS/daemons.h"

namespace sysres::DBUS {

namespace {

constexpr const char* kManager = "net.connman.Manager";
constexpr const char* kService = "net.connman.Service";

using Properties = std::map<std::string, sdbus::Variant>;

// A text property, "" when the service leaves it out.
std::string text(const Properties& properties, const std::string& name) {
  auto it = properties.find(name);
  return it == properties.end() ? "" : it->second.get<std::string>();
}

class ConnManReader : public WifiReader {
 public:
  explicit ConnManReader(DaemonCalls calls) : WifiReader(std::move(calls)) {}

  std::vector<std::string> SignalRules() const override {
    return {SignalRule(Daemon::ConnMan, kService, "PropertyChanged"),
            SignalRule(Daemon::ConnMan, kManager, "ServicesChanged"),
            SignalRule(Daemon::ConnMan, kManager, "PropertyChanged")};
  }

 private:
  WifiReading read() override {
    std::vector<sdbus::Struct<sdbus::ObjectPath, Properties>> services;
    calls_.Object("/")
        .callMethod("GetServices")
        .onInterface(kManager)
        .withTimeout(calls_.Timeout())
        .storeResultsTo(services);
    for (const auto& service : services) {
      const Properties& properties = service.get<1>();
      if (text(properties, "Type") != "wifi") continue;
      const std::string state = text(properties, "State");
      if (state != "ready" && state != "online") continue;
      auto strength = properties.find("Strength");
      return {true, strength == properties.end() ? 0 : strength->second.get<uint8_t>()};
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<WifiReader> NewConnManReader(sdbus::IConnection& conn,
                                             std::chrono::milliseconds timeout) {
  return std::make_unique<ConnManReader>(
      DaemonCalls(conn, DaemonBusName(Daemon::ConnMan), timeout));
}

}  // namespace sysres::DBUS
