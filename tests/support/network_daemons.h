#pragma once
// Test helpers: the network daemons pocketron-shell reads on a private bus, each a direct
// child of the test process, stopped by process id (and waited for) when the helper goes.
//
//   pocketron::test::PrivateBus bus;
//   pocketron::test::MockNetworkManager nm(bus.Address());   // python-dbusmock's template
//   std::string ap = nm.AddWifi("wlan0", 80);               // an activated device, AP at 80 %
//   nm.SetStrength(ap, 30); nm.Disconnect();
//
//   pocketron::test::NetworkStandin connman(bus.Address(), "connman", R"({"state": "online",
//                                           "strength": 70})");
//   connman.SetState(R"({"state": "idle"})");               // and its change signal
//   pocketron::test::NetworkStandin hung(bus.Address(), "hang", "{}", "net.connman");
//
// Control calls go through a connection of the helper's own.
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/private_bus.h"

namespace pocketron::test {

namespace detail {

// Waits until the name has an owner on the bus (python-dbusmock prints nothing when ready).
inline void WaitForOwner(sdbus::IConnection& conn, const std::string& name,
                         std::chrono::milliseconds limit, Child& child) {
  auto bus = sdbus::createProxy(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus");
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool owned = false;
    bus->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withArguments(name)
        .storeResultsTo(owned);
    if (owned) return;
    if (child.Poll()) throw std::runtime_error("the daemon for " + name + " has ended");
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("nobody owns " + name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace detail

// python-dbusmock's networkmanager template. Its Wi-Fi devices lack ActiveAccessPoint, which
// AddWifi adds; every change goes through Properties.Set, which sends PropertiesChanged.
class MockNetworkManager {
 public:
  static constexpr const char* kName = "org.freedesktop.NetworkManager";

  explicit MockNetworkManager(const std::string& address) {
    child_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template",
                                 "networkmanager"},
        Options().Env({{"DBUS_SYSTEM_BUS_ADDRESS", address}}).Fds({{1, File("/dev/null")}}));
    conn_ = sdbus::createSessionBusConnectionWithAddress(address);
    detail::WaitForOwner(*conn_, kName, std::chrono::seconds(20), *child_);
  }
  ~MockNetworkManager() { Stop(); }
  MockNetworkManager(const MockNetworkManager&) = delete;
  MockNetworkManager& operator=(const MockNetworkManager&) = delete;

  // An activated Wi-Fi device with an access point of this strength as its active one;
  // returns the access point's path.
  std::string AddWifi(const std::string& device, uint8_t strength) {
    std::string path;
    object(kMockPath)
        .callMethod("AddWiFiDevice")
        .onInterface("org.freedesktop.DBus.Mock")
        .withArguments(device, device, uint32_t(100))
        .storeResultsTo(path);
    device_ = path;
    std::string ap;
    object(kMockPath)
        .callMethod("AddAccessPoint")
        .onInterface("org.freedesktop.DBus.Mock")
        .withArguments(path, device + "_ap", std::string("pocketron"),
                       std::string("00:11:22:33:44:55"), uint32_t(2), uint32_t(2412),
                       uint32_t(54000), strength, uint32_t(0))
        .storeResultsTo(ap);
    object(path)
        .callMethod("AddProperty")
        .onInterface("org.freedesktop.DBus.Mock")
        .withArguments(std::string(kWireless), std::string("ActiveAccessPoint"), pathValue("/"));
    // Set, unlike AddProperty, sends PropertiesChanged: a watch that read the device before
    // it was whole reads it again.
    Connect(ap);
    return ap;
  }
  void SetStrength(const std::string& ap, uint8_t strength) {
    set(ap, "org.freedesktop.NetworkManager.AccessPoint", "Strength", sdbus::Variant(strength));
  }
  // The device keeps no active access point; Connect gives it back.
  void Disconnect() { set(device_, kWireless, "ActiveAccessPoint", pathValue("/")); }
  void Connect(const std::string& ap) {
    set(device_, kWireless, "ActiveAccessPoint", pathValue(ap));
  }
  void SetDeviceState(uint32_t state) {
    set(device_, "org.freedesktop.NetworkManager.Device", "State", sdbus::Variant(state));
  }

  void Stop() {
    if (child_) child_->Stop();
  }

 private:
  // The template's own methods are on its main object.
  static constexpr const char* kMockPath = "/org/freedesktop";
  static constexpr const char* kWireless = "org.freedesktop.NetworkManager.Device.Wireless";
  static sdbus::Variant pathValue(const std::string& p) {
    return sdbus::Variant(sdbus::ObjectPath(p));
  }

  sdbus::IProxy& object(const std::string& path) {
    auto& proxy = proxies_[path];
    if (!proxy) proxy = sdbus::createProxy(*conn_, kName, path);
    return *proxy;
  }
  void set(const std::string& path, const std::string& iface, const std::string& name,
           const sdbus::Variant& value) {
    object(path)
        .callMethod("Set")
        .onInterface("org.freedesktop.DBus.Properties")
        .withArguments(iface, name, value);
  }

  std::unique_ptr<Child> child_;
  std::unique_ptr<sdbus::IConnection> conn_;
  std::map<std::string, std::unique_ptr<sdbus::IProxy>> proxies_;
  std::string device_;
};

// tests/fixtures/network_standin.py: ConnMan or iwd, or a daemon that hangs or answers
// garbage under any name.
class NetworkStandin {
 public:
  NetworkStandin(const std::string& address, const std::string& daemon,
                 const std::string& state = "{}", const std::string& name = "") {
    std::vector<std::string> argv{
        "/usr/bin/python3", REPO_ROOT "/tests/fixtures/network_standin.py",
        "--address",        address,
        "--daemon",         daemon,
        "--state",          state};
    if (!name.empty()) {
      argv.push_back("--name");
      argv.push_back(name);
    }
    child_ = detail::StartChild(argv, "");
    name_ = child_->ReadLine(1, std::chrono::seconds(20));
    if (name_.rfind("ready ", 0) != 0) throw std::runtime_error("unexpected line: " + name_);
    name_ = name_.substr(6);
    conn_ = sdbus::createSessionBusConnectionWithAddress(address);
    control_ = sdbus::createProxy(*conn_, name_, "/org/pocketron/Test");
  }
  ~NetworkStandin() { Stop(); }
  NetworkStandin(const NetworkStandin&) = delete;
  NetworkStandin& operator=(const NetworkStandin&) = delete;

  // Replaces the keys given ({"state": ..., "strength": ...}) and sends the change signal.
  void SetState(const std::string& json) {
    control_->callMethod("SetState").onInterface("org.pocketron.Test").withArguments(json);
  }
  // The daemon calls answered (or, hanging, received) so far.
  uint32_t Calls() {
    uint32_t calls = 0;
    control_->callMethod("Calls").onInterface("org.pocketron.Test").storeResultsTo(calls);
    return calls;
  }
  void Stop() {
    control_.reset();
    conn_.reset();
    if (child_) child_->Stop();
  }

 private:
  std::unique_ptr<Child> child_;
  std::string name_;
  std::unique_ptr<sdbus::IConnection> conn_;
  std::unique_ptr<sdbus::IProxy> control_;
};

}  // namespace pocketron::test
