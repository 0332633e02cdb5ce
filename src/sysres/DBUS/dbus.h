#pragma once
// The network status client: asks the wicd network daemon over the system D-Bus whether the
// handheld is on a wireless network and how strong the signal is.
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vexilo/result/result.h"

namespace sysres::DBUS {

// The two questions the title bar asks.
class DBusInterface {
 public:
  virtual bool IsWifiConnectedNow() = 0;
  virtual int64_t WifiStrength() = 0;
  virtual ~DBusInterface();
};

// One value of a message body, decoded with its D-Bus type.
struct Value {
  std::string Type;  // signature of this one value: "s", "i", "ai", "(is)", "v", "{sv}", …
  // Basic values: booleans; n i x as int64_t; y q u t h as uint64_t; d; s o g as text.
  std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string> Basic;
  std::vector<Value> Items;  // containers: the elements (a variant holds its one content)
};

// Reads the whole body of a message from its start; throws sdbus::Error on a malformed body.
std::vector<Value> ReadBody(sdbus::Message& message);

// A value as plain text ("hi", 5, [1 2], {5 hi}, map[k:v]) or as a typed literal
// ("hi", int32(5), Array<i>{int32(1), int32(2)}, Struct{…}, DictEntry{…}, Variant{…}).
std::string PlainText(const Value& value);
std::string LiteralText(const Value& value);

// A signal as ListenSignal receives it.
struct Signal {
  std::string Sender;
  std::string Path;
  std::string Name;  // interface + "." + member
  std::vector<Value> Body;
};

// The signal record with its field names, then as a literal with its type name.
std::string PlainText(const Signal& signal);
std::string LiteralText(const Signal& signal);

// A completed method call: the reply, or the client's error text when the call failed (error
// reply, service or method absent, no bus, no answer in time, or not made during a quiet
// period).
struct Call : vexilo::Result<sdbus::MethodReply> {
  std::string Member;  // the full dotted method name
  bool TimedOut = false;
};

// How long a call may wait for its reply, and how long the client stays quiet (makes no call,
// so every question answers "not connected, strength 0" at once) after a call that got no
// answer in time or a reply it could not use. Shared by a client's handles; a question's
// calls run on one thread at a time (the proxies allow no more), and the end of the quiet
// period is atomic so that another thread may look at it.
class CallGate {
 public:
  std::chrono::milliseconds CallTimeout{1000};
  std::chrono::milliseconds QuietAfterTimeout{10000};
  std::chrono::milliseconds QuietAfterBadReply{30000};

  // No quiet period is running.
  bool Open() const;
  void QuietFor(std::chrono::milliseconds span);
  // A call found the connection ended.
  std::atomic<bool> BusLost{false};

 private:
  std::atomic<int64_t> quietUntil_{0};  // steady-clock nanoseconds
};

namespace detail {
// Puts one reply value into a destination; false (with the reason) when it cannot be stored.
bool Store(const Value& value, bool& dest, std::string& why);
bool Store(const Value& value, std::string& dest, std::string& why);
// Numbers convert between numeric types as long as the value fits the destination.
bool Store(const Value& value, int64_t& dest, std::string& why);
bool Store(const Value& value, uint64_t& dest, std::string& why);
bool Store(const Value& value, double& dest, std::string& why);
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t> &&
         !std::is_same_v<T, uint64_t>) bool Store(const Value& value, T& dest, std::string& why) {
  if constexpr (std::is_signed_v<T>) {
    int64_t wide = 0;
    if (!Store(value, wide, why)) return false;
    if (!std::in_range<T>(wide)) {
      why = "the value " + std::to_string(wide) + " does not fit the destination";
      return false;
    }
    dest = static_cast<T>(wide);
  } else {
    uint64_t wide = 0;
    if (!Store(value, wide, why)) return false;
    if (!std::in_range<T>(wide)) {
      why = "the value " + std::to_string(wide) + " does not fit the destination";
      return false;
    }
    dest = static_cast<T>(wide);
  }
  return true;
}

// The reply body of a call into values (none when there is no reply); false with the reason
// when the body cannot be read.
bool ReplyValues(Call& call, std::vector<Value>& values, std::string& why);
// Fatal stop "Failed: " + why.
[[noreturn]] void StoreFailed(const std::string& why);
std::string CountMismatch(size_t values, size_t destinations);
}  // namespace detail

// One remote object of a service.
class DbusInterface {
 public:
  std::string Dest;        // bus name of the service
  sdbus::ObjectPath Path;  // object path
  std::string Iface;       // interface suffix; empty for the service's main object
  std::unique_ptr<sdbus::IProxy> Obj;

  // Calls Dest.Iface.name (Dest.name when Iface is empty) synchronously with these arguments.
  // The full name is split at its last dot into D-Bus interface and member.
  template <typename... Args>
  Call Method(const std::string& name, const Args&... args) {
    return send(name, [&](sdbus::MethodCall& message) { ((message << args), ...); });
  }

  // The client's gate, shared by its handles (not owned); null for a handle of its own (no
  // quiet periods).
  CallGate* Gate = nullptr;

  // Stores the reply values of a call into the destinations. A call without reply values
  // leaves them as they are; a count or type that does not fit is a fatal stop "Failed: …",
  // or, in a program with a problem sink, a reported problem, the destinations untouched and
  // a quiet period of the gate.
  template <typename... Dests>
  void Get(Call& call, Dests&... dests) {
    std::vector<Value> values;
    std::string why;
    if (!detail::ReplyValues(call, values, why)) return unusable(call, why);
    if (values.empty()) return;
    if (values.size() != sizeof...(Dests))
      return unusable(call, detail::CountMismatch(values.size(), sizeof...(Dests)));
    // Into copies first: an unusable reply changes none of the destinations.
    std::tuple<Dests...> staged{dests...};
    size_t next = 0;
    const bool stored = std::apply(
        [&](auto&... d) { return (detail::Store(values[next++], d, why) && ...); }, staged);
    if (!stored) return unusable(call, why);
    std::tie(dests...) = std::move(staged);
  }

 private:
  void unusable(const Call& call, const std::string& why);
  Call send(const std::string& name, const std::function<void(sdbus::MethodCall&)>& addArgs);
};

// A handle on the object at (dest, path) of a connection; iface is the optional interface suffix.
std::unique_ptr<DbusInterface> NewDbusInterface(sdbus::IConnection& conn, const std::string& dest,
                                                const std::string& path,
                                                const std::string& iface = "");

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
  // In a program with a problem sink, how often a client without a bus tries to connect again.
  std::chrono::milliseconds ReconnectEvery{30000};

  // Connects to the system bus ($DBUS_SYSTEM_BUS_ADDRESS when set) and makes both handles;
  // no bus is a fatal stop "Failed to connect to system bus:…", or, in a program with a
  // problem sink, a reported problem: the questions then answer "not connected" and the
  // client tries again every ReconnectEvery, and after the bus has gone away.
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
