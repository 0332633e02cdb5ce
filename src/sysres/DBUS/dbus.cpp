/*
 * Turns D-Bus message bodies into trees of Value, and those into text or C++ variables, and asks
 * the wicd daemon about the wireless link. A question goes through send, which checks the handle
 * and the gate, makes a blocking call and records a D-Bus failure in the returned Call instead of
 * throwing it. Both wicd handles share one gate, so a time-out on either keeps both quiet for a
 * while. The public questions start with ready, which drops a lost connection and makes a new one
 * when that is due. ListenSignal works apart from this: a receiving thread fills a bounded queue
 * and the calling thread prints from it.
 */
#include "sysres/DBUS/dbus.h"

#include <poll.h>

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

#include "sysres/problems.h"
#include "vexilo/log/log.h"

namespace sysres::DBUS {

DBusInterface::~DBusInterface() = default;

namespace {

// Accepts both forms of "nothing left": an empty string, and a string holding a NUL character,
// which empty() alone would not catch.
bool atEnd(const std::string& type) {
  return type.empty() || type[0] == '\0';
}

// Declared ahead because readValues and readValue call each other to descend into nested
// containers.
Value readValue(sdbus::Message& message, char type, const std::string& contents);

// Reads values until the end of the current container (or of the body).
std::vector<Value> readValues(sdbus::Message& message) {
  std::vector<Value> values;
  std::string type, contents;
  // The type is peeked again after each value, since reading one moves the message on. For a
  // container, contents receives the signature of what is inside.
  for (message.peekType(type, contents); !atEnd(type); message.peekType(type, contents))
    values.push_back(readValue(message, type[0], contents));
  return values;
}

// Wire must match the type in the message exactly, or the extraction fails; Kept is the wider type
// stored. A 'y' of 200 is read as uint8_t and kept as uint64_t 200, while Type still says "y".
template <typename Wire, typename Kept>
Value readBasic(sdbus::Message& message, char type) {
  Wire wire{};
  message >> wire;
  return Value{std::string(1, type), Kept(wire), {}};
}

// Reads one complete value and leaves the message just behind it. A container is entered with its
// inner signature, read to its end and then exited; without the exit the enclosing readValues
// could not go on to its next value. For "a{sv}" the contents are "{sv}", and each entry comes
// back here as 'e', then as 's' and 'v'.
Value readValue(sdbus::Message& message, char type, const std::string& contents) {
  switch (type) {
    case 'b':
      return readBasic<bool, bool>(message, type);
    case 'y':
      return readBasic<uint8_t, uint64_t>(message, type);
    case 'n':
      return readBasic<int16_t, int64_t>(message, type);
    case 'q':
      return readBasic<uint16_t, uint64_t>(message, type);
    case 'i':
      return readBasic<int32_t, int64_t>(message, type);
    case 'u':
      return readBasic<uint32_t, uint64_t>(message, type);
    case 'x':
      return readBasic<int64_t, int64_t>(message, type);
    case 't':
      return readBasic<uint64_t, uint64_t>(message, type);
    case 'd':
      return readBasic<double, double>(message, type);
    case 's':
      return readBasic<std::string, std::string>(message, type);
    case 'o': {
      sdbus::ObjectPath path;
      message >> path;
      return Value{"o", std::string(path), {}};
    }
    case 'g': {
      sdbus::Signature signature;
      message >> signature;
      return Value{"g", std::string(signature), {}};
    }
    case 'h': {
      sdbus::UnixFd fd;  // a duplicate, closed again at once: only the number is shown
      message >> fd;
      return Value{"h", static_cast<uint64_t>(fd.get()), {}};
    }
    case 'a': {
      message.enterContainer(contents);
      // The signature is put together again from the inner part, so contents "s" gives "as". An
      // empty array therefore still shows its element type.
      Value array{"a" + contents, {}, readValues(message)};
      message.exitContainer();
      return array;
    }
    case 'r': {
      message.enterStruct(contents);
      // The library announces a struct as 'r', but Type gets the written form with parentheses,
      // which is what PlainText and LiteralText switch on. Dictionary entries likewise change from
      // 'e' to braces.
      Value record{"(" + contents + ")", {}, readValues(message)};
      message.exitStruct();
      return record;
    }
    case 'e': {
      message.enterDictEntry(contents);
      Value entry{"{" + contents + "}", {}, readValues(message)};
      message.exitDictEntry();
      return entry;
    }
    case 'v': {
      message.enterVariant(contents);
      // Type stays a bare "v"; the signature of the wrapped value is found in the Type of the item
      // inside.
      Value variant{"v", {}, readValues(message)};
      message.exitVariant();
      return variant;
    }
    default:
      // An sdbus::Error, so that ReplyValues and ListenSignal catch it together with the library's
      // own read errors.
      throw sdbus::Error("org.freedesktop.DBus.Error.InvalidSignature",
                         std::string("unknown D-Bus type '") + type + "'");
  }
}

std::string number(double d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

// Looks at bytes as unsigned, so the bytes of UTF-8 text, 0x80 and up, pass through unchanged; as
// signed chars they would be negative and count as control characters. Byte 0x01 comes out as
// \x01.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f)
          out += vexilo::log::Sprintf("\\x%02x", c);
        else
          out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The basic value as plain text: true/false, decimal numbers, the text itself.
std::string basicText(const Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return "";
        else if constexpr (std::is_same_v<T, bool>)
          return v ? "true" : "false";
        else if constexpr (std::is_same_v<T, std::string>)
          return v;
        else if constexpr (std::is_same_v<T, double>)
          return number(v);
        else
          return std::to_string(v);
      },
      value.Basic);
}

// The separator goes in front of every item but the first, so an empty list gives an empty string
// and a single item carries no separator.
template <typename Format>
std::string joined(const std::vector<Value>& values, const char* separator, Format format) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += separator;
    out += format(values[i]);
  }
  return out;
}

// PlainText and LiteralText are overloaded for Value and Signal, so their bare names cannot be
// passed to the joined template; these two wrappers pick the Value overload.
std::string plainOf(const Value& v) {
  return PlainText(v);
}
std::string literalOf(const Value& v) {
  return LiteralText(v);
}

// What a destination type is called in a store failure.
std::string cannotStore(const Value& value, const char* destination) {
  // For an int32 of 5 and a boolean destination this reads: cannot store int32(5) (D-Bus type i)
  // in a boolean.
  return "cannot store " + LiteralText(value) + " (D-Bus type " + value.Type + ") in " +
         destination;
}

// A bool does not count as a number, so storing one in an integer is reported as the wrong kind of
// value and not as one out of range.
bool isNumber(const Value& value) {
  return std::holds_alternative<int64_t>(value.Basic) ||
         std::holds_alternative<uint64_t>(value.Basic) ||
         std::holds_alternative<double>(value.Basic);
}

// A queue of a fixed number of entries; Push waits for room, Pop for an entry or Close.
class SignalQueue {
 public:
  explicit SignalQueue(size_t capacity) : capacity_(capacity) {}

  // Holds the producer back while the queue is full, so memory stays bounded. Once the queue is
  // closed the signal is dropped, since nobody need be there to take it.
  void Push(Signal signal) {
    std::unique_lock lock(mutex_);
    // Testing closed_ as well lets a Push that waits on a full queue return when Close is called.
    changed_.wait(lock, [&] { return closed_ || entries_.size() < capacity_; });
    if (closed_) return;
    entries_.push_back(std::move(signal));
    // Producers and consumers wait on the same condition variable, so notify_one could wake the
    // wrong side; hence notify_all here and in Pop.
    changed_.notify_all();
  }

  std::optional<Signal> Pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !entries_.empty(); });
    // Tests the entries and not closed_: what was queued before Close is still handed out, and
    // nullopt means closed and drained.
    if (entries_.empty()) return std::nullopt;
    Signal signal = std::move(entries_.front());
    entries_.pop_front();
    changed_.notify_all();
    return signal;
  }

  void Close() {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a waiter cannot test the old value and then fall asleep after
    // the notification has passed.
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
      // Polls only once nothing is pending: messages the library has already taken off the socket
      // would not make it readable again. The loop has no other way out than the exception.
      if (conn.processPendingRequest()) continue;
      auto wait = conn.getEventLoopPollData();
      pollfd fd{wait.fd, wait.events, 0};
      // A negative result means no limit and becomes 100 ms below, as does 250; a result of 30
      // stays 30.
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

std::vector<Value> ReadBody(sdbus::Message& message) {
  // Goes back to the start of the whole message, so the body is read in full even if part of it
  // was read before. Each top-level argument becomes one Value, and an empty body gives an empty
  // list.
  message.rewind(true);
  return readValues(message);
}

// Chooses the layout by the first character of Type and recurses through plainOf. Type names and
// quotes are left out, so the text "5" and the number 5 look the same here.
std::string PlainText(const Value& value) {
  if (value.Type.empty()) return "";
  switch (value.Type[0]) {
    case 'a':
      // An array of dictionary entries is a map: "a{si}" holding a and 1 prints as map[a:1], while
      // "ai" holding 1 and 2 prints as [1 2].
      if (value.Type.size() > 1 && value.Type[1] == '{')
        return "map[" + joined(value.Items, " ", plainOf) + "]";
      return "[" + joined(value.Items, " ", plainOf) + "]";
    case '(':
      return "{" + joined(value.Items, " ", plainOf) + "}";
    case '{':
      return joined(value.Items, ":", plainOf);
    case 'v':
      return joined(value.Items, " ", plainOf);
    default:
      return basicText(value);
  }
}

// Unlike PlainText this keeps the types apart: an int32 of 5 is int32(5), and an "as" holding x is
// Array<s>{"x"}. Strings are escaped, so the result stays on one line.
std::string LiteralText(const Value& value) {
  if (value.Type.empty()) return "";
  switch (value.Type[0]) {
    case 'a':
      return "Array<" + value.Type.substr(1) + ">{" + joined(value.Items, ", ", literalOf) + "}";
    case '(':
      return "Struct{" + joined(value.Items, ", ", literalOf) + "}";
    case '{':
      return "DictEntry{" + joined(value.Items, ", ", literalOf) + "}";
    case 'v':
      return "Variant{" + joined(value.Items, ", ", literalOf) + "}";
    case 'b':
      return basicText(value);
    case 's':
      return quoted(basicText(value));
    case 'o':
      return "ObjectPath(" + quoted(basicText(value)) + ")";
    case 'g':
      return "Signature(" + quoted(basicText(value)) + ")";
    case 'h':
      return "UnixFd(" + basicText(value) + ")";
    case 'y':
      return "byte(" + basicText(value) + ")";
    case 'n':
      return "int16(" + basicText(value) + ")";
    case 'q':
      return "uint16(" + basicText(value) + ")";
    case 'i':
      return "int32(" + basicText(value) + ")";
    case 'u':
      return "uint32(" + basicText(value) + ")";
    case 'x':
      return "int64(" + basicText(value) + ")";
    case 't':
      return "uint64(" + basicText(value) + ")";
    case 'd':
      return "double(" + basicText(value) + ")";
    default:
      return basicText(value);
  }
}

std::string PlainText(const Signal& signal) {
  return "{Sender:" + signal.Sender + " Path:" + signal.Path + " Name:" + signal.Name + " Body:[" +
         joined(signal.Body, " ", plainOf) + "]}";
}

std::string LiteralText(const Signal& signal) {
  return "sysres::DBUS::Signal{Sender:" + quoted(signal.Sender) + ", Path:" + quoted(signal.Path) +
         ", Name:" + quoted(signal.Name) + ", Body:{" + joined(signal.Body, ", ", literalOf) + "}}";
}

namespace detail {

// Takes a D-Bus boolean and nothing else; a number 1 is refused. In all these overloads dest is
// written just before returning true, so a failure leaves it as it was and fills why.
bool Store(const Value& value, bool& dest, std::string& why) {
  if (const bool* b = std::get_if<bool>(&value.Basic)) {
    dest = *b;
    return true;
  }
  why = cannotStore(value, "a boolean");
  return false;
}

// Object paths and signatures are kept as std::string too, so they can be stored here as well as
// plain strings.
bool Store(const Value& value, std::string& dest, std::string& why) {
  const std::string* s = std::get_if<std::string>(&value.Basic);
  if (s && value.Items.empty()) {
    dest = *s;
    return true;
  }
  why = cannotStore(value, "a string");
  return false;
}

// Takes either integer kind or a double, provided the value fits. A uint64 of 2^63 is refused,
// since the largest int64_t is 2^63 - 1; a double of 2.9 is stored as 2.
bool Store(const Value& value, int64_t& dest, std::string& why) {
  if (const int64_t* i = std::get_if<int64_t>(&value.Basic)) {
    dest = *i;
    return true;
  }
  if (const uint64_t* u = std::get_if<uint64_t>(&value.Basic); u && std::in_range<int64_t>(*u)) {
    dest = static_cast<int64_t>(*u);
    return true;
  }
  // 2^63 is exactly representable; anything from there up does not fit.
  if (const double* d = std::get_if<double>(&value.Basic);
      d && std::isfinite(*d) && *d >= -0x1p63 && *d < 0x1p63) {
    dest = static_cast<int64_t>(*d);  // toward zero, as a numeric conversion does
    return true;
  }
  // A number that gets this far is out of range or not finite, so the message says that; other
  // values are reported as the wrong kind.
  why = isNumber(value)
            ? "the value " + LiteralText(value) + " does not fit a signed 64-bit integer"
            : cannotStore(value, "an integer");
  return false;
}

bool Store(const Value& value, uint64_t& dest, std::string& why) {
  if (const uint64_t* u = std::get_if<uint64_t>(&value.Basic)) {
    dest = *u;
    return true;
  }
  if (const int64_t* i = std::get_if<int64_t>(&value.Basic); i && *i >= 0) {
    dest = static_cast<uint64_t>(*i);
    return true;
  }
  // The lower bound is -1 and not 0 because the conversion cuts toward zero: -0.5 is stored as 0,
  // while -1.0 is refused. The checks must come first, as converting a double that does not fit is
  // undefined.
  if (const double* d = std::get_if<double>(&value.Basic);
      d && std::isfinite(*d) && *d > -1.0 && *d < 0x1p64) {
    dest = static_cast<uint64_t>(*d);
    return true;
  }
  why = isNumber(value)
            ? "the value " + LiteralText(value) + " does not fit an unsigned 64-bit integer"
            : cannotStore(value, "an unsigned integer");
  return false;
}

// Every integer is accepted, but above 2^53 the nearest double is stored: 2^53 + 1 becomes 2^53.
bool Store(const Value& value, double& dest, std::string& why) {
  if (const double* d = std::get_if<double>(&value.Basic)) {
    dest = *d;
    return true;
  }
  if (const int64_t* i = std::get_if<int64_t>(&value.Basic)) {
    dest = static_cast<double>(*i);
    return true;
  }
  if (const uint64_t* u = std::get_if<uint64_t>(&value.Basic)) {
    dest = static_cast<double>(*u);
    return true;
  }
  why = cannotStore(value, "a number");
  return false;
}

bool ReplyValues(Call& call, std::vector<Value>& values, std::string& why) {
  values.clear();
  // A failed call or an empty reply is not an error here: the list is empty and the result true.
  // False is kept for a reply whose body cannot be read.
  if (!call || call.Value.isEmpty()) return true;
  try {
    values = ReadBody(call.Value);
    return true;
  } catch (const sdbus::Error& e) {
    why = e.what();
    return false;
  }
}

void StoreFailed(const std::string& why) {
  vexilo::log::Abort(vexilo::log::Sprintf("Failed: %s", why.c_str()));
}

std::string CountMismatch(size_t values, size_t destinations) {
  return vexilo::log::Sprintf("the reply carries %zu values for %zu destinations", values,
                              destinations);
}

}  // namespace detail

// quietUntil_ holds ticks of the steady clock, so setting the wall clock does not shorten or
// lengthen a quiet span. The gate is open again from the very tick stored.
bool CallGate::Open() const {
  return std::chrono::steady_clock::now().time_since_epoch().count() >= quietUntil_.load();
}

// Replaces the earlier end of the quiet span instead of extending it: a shorter span ends a longer
// one early, and a span of 0 opens the gate at once.
void CallGate::QuietFor(std::chrono::milliseconds span) {
  const auto until = std::chrono::steady_clock::now() + span;
  quietUntil_.store(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(until.time_since_epoch())
          .count());
}

namespace {

// A call without an answer can come back under either name, so both count as a time-out.
bool timedOut(const sdbus::Error& e) {
  return e.getName() == "org.freedesktop.DBus.Error.Timeout" ||
         e.getName() == "org.freedesktop.DBus.Error.NoReply";
}

std::string seconds(std::chrono::milliseconds span) {
  // Whole seconds are written as such: 30000 ms gives "30 s", 1500 ms gives "1500 ms".
  if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
  return std::to_string(span.count()) + " ms";
}

}  // namespace

Call DbusInterface::send(const std::string& name,
                         const std::function<void(sdbus::MethodCall&)>& addArgs) {
  std::string full =
      Iface.empty() ? vexilo::log::Sprintf("%s.%s", Dest.c_str(), name.c_str())
                    : vexilo::log::Sprintf("%s.%s.%s", Dest.c_str(), Iface.c_str(), name.c_str());
  // The last dot parts interface and member. Dest "org.wicd.daemon", Iface "wireless" and the name
  // "GetIwconfig" give the interface "org.wicd.daemon.wireless" and the member "GetIwconfig"; with
  // an empty Iface the interface is Dest itself.
  size_t dot = full.rfind('.');
  Call call;
  call.Member = full;
  if (!Obj) {
    call.Fail("no connection");
    return call;
  }
  // While the gate is closed the question fails without touching the bus, so drawing is not held
  // up. Returning here also skips the time-out report below, so skipped questions do not prolong
  // the quiet span.
  if (Gate != nullptr && !Gate->Open()) {
    call.Fail("not asked: quiet after an earlier failure");
    return call;
  }
  // A handle without a gate uses the default time-out of a fresh CallGate.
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
      // Only a flag is set: ready replaces the connection later. Dropping it here would destroy
      // this very handle in the middle of its own call.
      Gate->BusLost = true;
    }
  }
  // The quiet span starts when the call has given up, not when it was made. Questions asked
  // meanwhile stop at the gate, so one silence gives one report and not one for each question.
  if (call.TimedOut && Gate != nullptr) {
    Gate->QuietFor(Gate->QuietAfterTimeout);
    ReportProblem({Dest, Severity::Error,
                   "no answer to " + full + " within " + seconds(timeout) +
                       "; Wi-Fi shown as off, asked again in " + seconds(Gate->QuietAfterTimeout)});
  }
  return call;
}

void DbusInterface::unusable(const Call& call, const std::string& why) {
  const std::chrono::milliseconds quiet =
      Gate != nullptr ? Gate->QuietAfterBadReply : CallGate{}.QuietAfterBadReply;
  // When ReportProblem returns false, nobody has taken the report, and the failure goes to
  // StoreFailed instead.
  if (!ReportProblem({Dest, Severity::Error,
                      "unusable reply to " + call.Member + ": " + why +
                          "; Wi-Fi shown as off, asked again in " + seconds(quiet)})) {
    detail::StoreFailed(why);
  }
  if (Gate != nullptr) Gate->QuietFor(quiet);
}

// The proxy works on conn without owning it, so the handle must be destroyed before the
// connection. Gate is left for the caller to set, as connect does.
std::unique_ptr<DbusInterface> NewDbusInterface(sdbus::IConnection& conn, const std::string& dest,
                                                const std::string& path, const std::string& iface) {
  auto handle = std::make_unique<DbusInterface>();
  handle->Dest = dest;
  handle->Path = sdbus::ObjectPath(path);
  handle->Iface = iface;
  handle->Obj = sdbus::createProxy(conn, dest, path);
  return handle;
}

void DBus::Init() {
  connect();
}

bool DBus::connect() {
  // Set before the attempt, so the spacing of attempts counts from the start of each one, whether
  // it works or not.
  nextConnect_ = std::chrono::steady_clock::now() + ReconnectEvery;
  // The handles go before the connection, because their proxies use it.
  Daemon.reset();
  Wifi.reset();
  Conn.reset();
  try {
    Conn = sdbus::createSystemBusConnection();
  } catch (const sdbus::Error& e) {
    const std::string message = std::string("Failed to connect to system bus:") + e.what();
    // Without anyone to take the report, a missing bus goes to Abort; otherwise reconnect_ makes
    // ready try again later.
    if (!ReportProblem({"system bus", Severity::Error,
                        message + "; Wi-Fi shown as off, connecting again every " +
                            seconds(ReconnectEvery)})) {
      vexilo::log::Abort(message);
    }
    reconnect_ = true;
    return false;
  }
  reconnect_ = false;
  Daemon = NewDbusInterface(*Conn, "org.wicd.daemon", "/org/wicd/daemon");
  Wifi = NewDbusInterface(*Conn, "org.wicd.daemon", "/org/wicd/daemon/wireless", "wireless");
  // Both handles point at the one gate of this client, so a daemon that does not answer one of
  // them is not asked through the other either.
  Daemon->Gate = &Gate;
  Wifi->Gate = &Gate;
  return true;
}

// Acts on a loss that send has flagged, connects again when due, and tells whether both handles
// exist. The exchange clears the flag, so one loss is handled once. Callers answer 0 or false when
// this is false.
bool DBus::ready() {
  // A bus that went away fails every later call at once; in a program that reports its
  // problems, the client connects again, as often as to a missing bus.
  if (Gate.BusLost.exchange(false) && CurrentProblemSink() != nullptr) {
    ReportProblem({"system bus", Severity::Error,
                   "the connection has ended; Wi-Fi shown as off, connecting again every " +
                       seconds(ReconnectEvery)});
    reconnect_ = true;
    // The first new attempt waits a full ReconnectEvery, so the call that discovers the loss does
    // not try at once.
    nextConnect_ = std::chrono::steady_clock::now() + ReconnectEvery;
    Daemon.reset();
    Wifi.reset();
    Conn.reset();
  }
  if (reconnect_ && std::chrono::steady_clock::now() >= nextConnect_) connect();
  return Daemon && Wifi;
}

// The order matters because earlier answers steer later questions: NeedsExternalCalls decides
// whether GetIwconfig is asked at all, and the display type picks the strength method. If external
// calls are needed, iwconfig is passed on empty.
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
  // The scale of the result follows the daemon's display type: any nonzero type returns what
  // GetCurrentDBMStrength gives, so callers cannot take the number for a percentage.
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
  // While a connection is still being made the answer is no, and the remaining questions are
  // saved.
  if (connecting) return false;
  if (!needsExternal) {
    call = Wifi->Method("GetIwconfig");
    Wifi->Get(call, iwconfig);
  }
  call = Wifi->Method("GetWirelessIP", iwconfig);
  Wifi->Get(call, ip);
  return check_for_wireless(iwconfig, ip);
}

// Connected means an address and a nonzero strength. An empty address settles it before any call
// is made.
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
  // Compares with zero instead of asking for a positive number, because a strength in dBm is
  // normally negative: -60 counts as connected.
  if (strength == 0) return false;
  call = Daemon->Method("FormatSignalForPrinting", std::to_string(strength));
  Daemon->Get(call, printable);
  return true;
}

// Blocks the calling thread until the connection ends. Without a connection, or if the match
// cannot be added, it returns at once.
void DBus::ListenSignal() {
  if (!Conn) return;
  // Declared before registration, and so destroyed after it: the handler holds a reference to the
  // queue.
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
                                    // The handler runs while the receiver dispatches messages, so
                                    // with ten signals waiting this stops the receiver until one
                                    // has been printed.
                                    queue.Push(std::move(signal));
                                  });
  } catch (const sdbus::Error&) {
    return;  // the connection has already ended
  }
  std::thread receiver([&] {
    receiveUntilClosed(*Conn);
    // Closed only after dispatching has ended; this is what lets the printing loop below finish,
    // after it has printed what is still queued.
    queue.Close();
  });
  while (std::optional<Signal> signal = queue.Pop())
    vexilo::log::Print(PlainText(*signal) + " " + LiteralText(*signal) + "\n");
  // The thread uses the queue and Conn by reference, so it must have ended before this method
  // returns.
  receiver.join();
}

std::unique_ptr<DBus> NewDBus() {
  return std::make_unique<DBus>();
}

}  // namespace sysres::DBUS
