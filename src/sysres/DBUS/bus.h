#pragma once
// The common part of the network status clients: the title bar's two questions, the call gate
// that keeps the deadlines and quiet periods, and a handle on one remote object whose method
// calls store their replies into typed destinations.
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sysres/DBUS/values.h"
#include "sysres/problems.h"
#include "vexilo/result/result.h"

namespace sysres::DBUS {

// The two questions the title bar asks.
class DBusInterface {
 public:
  virtual bool IsWifiConnectedNow() = 0;
  virtual int64_t WifiStrength() = 0;
  virtual ~DBusInterface();
};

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
  // Where the handles report calls that fail; given by the program before the first call.
  ProblemSink* Problems = nullptr;

 private:
  std::atomic<int64_t> quietUntil_{0};  // steady-clock nanoseconds
};

namespace detail {
// The reply body of a call into values (none when there is no reply); false with the reason
// when the body cannot be read.
bool ReplyValues(Call& call, std::vector<Value>& values, std::string& why);
std::string CountMismatch(size_t values, size_t destinations);
// A span as the problem lines give it: "5 s", or "250 ms" when not whole seconds.
std::string SpanText(std::chrono::milliseconds span);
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
  // leaves them as they are; a count or type that does not fit is a reported problem (the
  // launcher stops there with "Failed: …"), the destinations untouched and a quiet period of
  // the gate.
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

}  // namespace sysres::DBUS
