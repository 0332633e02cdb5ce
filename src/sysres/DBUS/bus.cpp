/*
 * Sends D-Bus method calls for a handle and turns their failures into text, reports and quiet
 * periods. A call goes through send, which asks the gate first, and its reply then goes through
 * ReplyValues on the way to the typed destinations. Handles that share a gate share its quiet
 * period, so one silent service holds back the calls of them all.
 */
#include "sysres/DBUS/bus.h"

#include "sysres/problems.h"
#include "vexilo/log/log.h"

namespace sysres::DBUS {

DBusInterface::~DBusInterface() = default;

namespace detail {

// A failed call or an empty body counts as success with no values, so Get leaves its destinations
// alone; false is kept for a body that is there but cannot be decoded.
bool ReplyValues(Call& call, std::vector<Value>& values, std::string& why) {
  values.clear();
  if (!call || call.Value.isEmpty()) return true;
  try {
    values = ReadBody(call.Value);
    return true;
  } catch (const sdbus::Error& e) {
    why = e.what();
    return false;
  }
}

std::string CountMismatch(size_t values, size_t destinations) {
  return vexilo::log::Sprintf("the reply carries %zu values for %zu destinations", values,
                              destinations);
}

// 10000 ms gives "10 s", while 1500 ms is not a whole number of seconds and stays "1500 ms".
std::string SpanText(std::chrono::milliseconds span) {
  if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
  return std::to_string(span.count()) + " ms";
}

}  // namespace detail

bool CallGate::Open() const {
  return std::chrono::steady_clock::now().time_since_epoch().count() >= quietUntil_.load();
}

// The new end replaces the old one even when it is earlier: 10 s set during a 30 s period leaves
// 10 s from now.
void CallGate::QuietFor(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  quietUntil_.store(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(until.time_since_epoch())
          .count());
}

namespace {

bool timedOut(const sdbus::Error& e) {
  return e.getName() == "org.freedesktop.DBus.Error.Timeout" ||
         e.getName() == "org.freedesktop.DBus.Error.NoReply";
}

}  // namespace

Call DbusInterface::send(const std::string& name,
                         const std::function<void(sdbus::MethodCall&)>& addArgs) {
  std::string full =
      Iface.empty() ? vexilo::log::Sprintf("%s.%s", Dest.c_str(), name.c_str())
                    : vexilo::log::Sprintf("%s.%s.%s", Dest.c_str(), Iface.c_str(), name.c_str());
  // The format above puts in at least one dot, so the split has a place: "org.wicd.daemon" with
  // suffix "wireless" and name "X" gives interface "org.wicd.daemon.wireless" and member "X".
  size_t dot = full.rfind('.');
  Call call;
  call.Member = full;
  if (!Obj) {
    call.Fail("no connection");
    return call;
  }
  // A call refused here leaves TimedOut false, so it neither reports again nor pushes the end of
  // the quiet period further out.
  if (Gate != nullptr && !Gate->Open()) {
    call.Fail("not asked: quiet after an earlier failure");
    return call;
  }
  const std::chrono::milliseconds timeout =
      Gate != nullptr ? Gate->CallTimeout : CallGate{}.CallTimeout;
  try {
    sdbus::MethodCall message = Obj->createMethodCall(full.substr(0, dot), full.substr(dot + 1));
    addArgs(message);
    // Our own time-out, far below the library's 25 s: the questions are asked while drawing.
    call.Value = Obj->callMethod(message, std::chrono::microseconds(timeout).count());
  } catch (const sdbus::Error& e) {
    call.Fail(e.what());
    call.TimedOut = timedOut(e);
    if (Gate != nullptr && (e.getName() == "org.freedesktop.DBus.Error.Disconnected" ||
                            e.getName() == "System.Error.ENOTCONN")) {
      Gate->BusLost = true;
    }
  }
  // Only a time-out starts a quiet period here; other errors come back at once and stay in the
  // call's text for the caller.
  if (call.TimedOut && Gate != nullptr) {
    Gate->QuietFor(Gate->QuietAfterTimeout);
    Given(Gate->Problems)
        .Report(Dest, Severity::Error,
                "no answer to " + full + " within " + detail::SpanText(timeout) +
                    "; Wi-Fi shown as off, asked again in " +
                    detail::SpanText(Gate->QuietAfterTimeout));
  }
  return call;
}

void DbusInterface::unusable(const Call& call, const std::string& why) {
  const std::chrono::milliseconds quiet =
      Gate != nullptr ? Gate->QuietAfterBadReply : CallGate{}.QuietAfterBadReply;
  Given(Gate != nullptr ? Gate->Problems : nullptr)
      .Report({Dest, Severity::Error,
               "unusable reply to " + call.Member + ": " + why +
                   "; Wi-Fi shown as off, asked again in " + detail::SpanText(quiet),
               Stop::Abort, vexilo::log::Sprintf("Failed: %s", why.c_str())});
  if (Gate != nullptr) Gate->QuietFor(quiet);
}

// Gate stays null until the caller sets it, and the proxy uses conn, which must outlive the
// handle.
std::unique_ptr<DbusInterface> NewDbusInterface(sdbus::IConnection& conn, const std::string& dest,
                                                const std::string& path, const std::string& iface) {
  auto handle = std::make_unique<DbusInterface>();
  handle->Dest = dest;
  handle->Path = sdbus::ObjectPath(path);
  handle->Iface = iface;
  handle->Obj = sdbus::createProxy(conn, dest, path);
  return handle;
}
}  // namespace sysres::DBUS
