#pragma once
// Bus values as the launcher's client reads them: any message body decoded with its D-Bus
// types, written out as text (for the signals ListenSignal prints), and stored into typed
// destinations with the numeric conversions a reply may need.
#include <sdbus-c++/sdbus-c++.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sysres::DBUS {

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

}  // namespace detail

}  // namespace sysres::DBUS
