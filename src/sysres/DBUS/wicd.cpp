#include "sysres/DBUS/wicd.h"

#include <poll.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "sysres/problems.h"
#include "vexilo/log/log.h"

namespace sysres::DBUS {

namespace {

class SignalQueue {
 public:
  explicit SignalQueue(size_t capacity) : capacity_(capacity) {}

  void Push(Signal signal) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || entries_.size() < capacity_; });
    if (closed_) return;
    entries_.push_back(std::move(signal));
    changed_.notify_all();
  }

  std::optional<Signal> Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !entries_.empty(); });
    if (entries_.empty()) return std::nullopt;
    Signal signal = std::move(entries_.front());
    entries_.pop_front();
    changed_.notify_all();
    return signal;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Signal> entries_;
  bool closed_ = false;
};

// Dispatches the connection's incoming messages until the connection ends.
void receiveUntilClosed(sdbus::IConnection& conn) {
  try {
    while (true) {
      if (conn.processPendingRequest()) continue;
      auto wait = conn.getEventLoopPollData();
      pollfd fd{wait.fd, wait.events, 0};
      int timeout = wait.getPollTimeout();
      // A synchronous call on another thread may take our messages off the socket while
      // this thread sleeps; waking every 100 ms hands them out all the same.
      if (timeout < 0 || timeout > 100) timeout = 100;
      ::poll(&fd, 1, timeout);
    }
  } catch (const sdbus::Error&) {
    // The connection has ended (the bus went away, or it was closed).
  }
}

}  // namespace

void DBus::Init() {
  connect();
}

bool DBus::connect() {
  nextConnect_ = std::chrono::steady_clock::now() + ReconnectEvery;
  Daemon.reset();
  Wifi.reset();
  Conn.reset();
  try {
    Conn = sdbus::createSystemBusConnection();
  } catch (const sdbus::Error& e) {
    const std::string message = std::string("Failed to connect to system bus:") + e.what();
    Given(Gate.Problems)
        .Report({"system bus", Severity::Error,
                 message + "; Wi-Fi shown as off, connecting again every " +
                     detail::SpanText(ReconnectEvery),
                 Stop::Abort, message});
    reconnect_ = true;
    return false;
  }
  reconnect_ = false;
  Daemon = NewDbusInterface(*Conn, "org.wicd.daemon", "/org/wicd/daemon");
  Wifi = NewDbusInterface(*Conn, "org.wicd.daemon", "/org/wicd/daemon/wireless", "wireless");
  Daemon->Gate = &Gate;
  Wifi->Gate = &Gate;
  return true;
}

bool DBus::ready() {
  // A bus that went away fails every later call at once; in a program that reports its
  // problems, the client connects again, as often as to a missing bus.
  if (Gate.BusLost.exchange(false) && !Given(Gate.Problems).Stops()) {
    Gate.Problems->Report("system bus", Severity::Error,
                          "the connection has ended; Wi-Fi shown as off, connecting again every " +
                              detail::SpanText(ReconnectEvery));
    reconnect_ = true;
    nextConnect_ = std::chrono::steady_clock::now() + ReconnectEvery;
    Daemon.reset();
    Wifi.reset();
    Conn.reset();
  }
  if (reconnect_ && std::chrono::steady_clock::now() >= nextConnect_) connect();
  return Daemon && Wifi;
}

int64_t DBus::WifiStrength() {
  if (!ready()) return 0;
  bool needsExternal = false;
  std::string iwconfig;
  int64_t displayType = 0;
  int64_t strength = 0;

  auto call = Daemon->Method("NeedsExternalCalls");
  Daemon->Get(call, needsExternal);
  if (!needsExternal) {
    call = Wifi->Method("GetIwconfig");
    Wifi->Get(call, iwconfig);
  }
  call = Daemon->Method("GetSignalDisplayType");
  Daemon->Get(call, displayType);
  call = Wifi->Method(displayType != 0 ? "GetCurrentDBMStrength" : "GetCurrentSignalStrength",
                      iwconfig);
  Wifi->Get(call, strength);
  return strength;
}

bool DBus::IsWifiConnectedNow() {
  if (!ready()) return false;
  bool connecting = false;
  bool needsExternal = false;
  std::string iwconfig;
  std::string ip;

  auto call = Wifi->Method("CheckIfWirelessConnecting");
  Wifi->Get(call, connecting);
  call = Daemon->Method("NeedsExternalCalls");
  Daemon->Get(call, needsExternal);
  if (connecting) return false;
  if (!needsExternal) {
    call = Wifi->Method("GetIwconfig");
    Wifi->Get(call, iwconfig);
  }
  call = Wifi->Method("GetWirelessIP", iwconfig);
  Wifi->Get(call, ip);
  return check_for_wireless(iwconfig, ip);
}

bool DBus::check_for_wireless(const std::string& iwconfig, const std::string& wirelessIP) {
  if (wirelessIP.empty()) return false;
  if (!Daemon || !Wifi) return false;
  std::string network;
  int64_t displayType = 0;
  int64_t strength = 0;
  std::string printable;

  auto call = Wifi->Method("GetCurrentNetwork", iwconfig);
  Wifi->Get(call, network);
  call = Daemon->Method("GetSignalDisplayType");
  Daemon->Get(call, displayType);
  call = Wifi->Method(displayType != 0 ? "GetCurrentDBMStrength" : "GetCurrentSignalStrength",
                      iwconfig);
  Wifi->Get(call, strength);
  if (strength == 0) return false;
  call = Daemon->Method("FormatSignalForPrinting", std::to_string(strength));
  Daemon->Get(call, printable);
  return true;
}

void DBus::ListenSignal() {
  if (!Conn) return;
  SignalQueue queue(10);
  std::optional<sdbus::Slot> registration;
  try {
    // Only what is addressed to this connection: the rule adds nothing the bus would not
    // deliver anyway, it just lets the connection hand those signals to us. Signals that came
    // in before this registration are not handed out.
    registration = Conn->addMatch("type='signal',destination='" + Conn->getUniqueName() + "'",
                                  [&queue](sdbus::Message& message) {
                                    Signal signal;
                                    signal.Sender = message.getSender();
                                    signal.Path = message.getPath();
                                    signal.Name =
                                        message.getInterfaceName() + "." + message.getMemberName();
                                    try {
                                      signal.Body = ReadBody(message);
                                    } catch (const sdbus::Error&) {
                                      // A body we cannot read is shown empty.
                                    }
                                    queue.Push(std::move(signal));
                                  });
  } catch (const sdbus::Error&) {
    return;  // the connection has already ended
  }
  std::thread receiver([&] {
    receiveUntilClosed(*Conn);
    queue.Close();
  });
  while (std::optional<Signal> signal = queue.Pop())
    vexilo::log::Print(PlainText(*signal) + " " + LiteralText(*signal) + "\n");
  receiver.join();
}

std::unique_ptr<DBus> NewDBus() {
  return std::make_unique<DBus>();
}

}  // namespace sysres::DBUS
