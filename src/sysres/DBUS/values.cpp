#include "sysres/DBUS/values.h"

#include <charconv>
#include <cmath>

#include "vexilo/log/log.h"

namespace sysres::DBUS {

namespace {

bool atEnd(const std::string& type) {
  return type.empty() || type[0] == '\0';
}

Value readValue(sdbus::Message& message, char type, const std::string& contents);

// Reads values until the end of the current container (or of the body).
std::vector<Value> readValues(sdbus::Message& message) {
  std::vector<Value> values;
  std::string type, contents;
  for (message.peekType(type, contents); !atEnd(type); message.peekType(type, contents))
    values.push_back(readValue(message, type[0], contents));
  return values;
}

template <typename Wire, typename Kept>
Value readBasic(sdbus::Message& message, char type) {
  Wire wire{};
  message >> wire;
  return Value{std::string(1, type), Kept(wire), {}};
}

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
      Value array{"a" + contents, {}, readValues(message)};
      message.exitContainer();
      return array;
    }
    case 'r': {
      message.enterStruct(contents);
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
      Value variant{"v", {}, readValues(message)};
      message.exitVariant();
      return variant;
    }
    default:
      throw sdbus::Error("org.freedesktop.DBus.Error.InvalidSignature",
                         std::string("unknown D-Bus type '") + type + "'");
  }
}

std::string number(double d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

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

template <typename Format>
std::string joined(const std::vector<Value>& values, const char* separator, Format format) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += separator;
    out += format(values[i]);
  }
  return out;
}

std::string plainOf(const Value& v) {
  return PlainText(v);
}
std::string literalOf(const Value& v) {
  return LiteralText(v);
}

// What a destination type is called in a store failure.
std::string cannotStore(const Value& value, const char* destination) {
  return "cannot store " + LiteralText(value) + " (D-Bus type " + value.Type + ") in " +
         destination;
}

bool isNumber(const Value& value) {
  return std::holds_alternative<int64_t>(value.Basic) ||
         std::holds_alternative<uint64_t>(value.Basic) ||
         std::holds_alternative<double>(value.Basic);
}

// A queue of a fixed number of entries; Push waits for room, Pop for an entry or Close.
}  // namespace

std::vector<Value> ReadBody(sdbus::Message& message) {
  message.rewind(true);
  return readValues(message);
}

std::string PlainText(const Value& value) {
  if (value.Type.empty()) return "";
  switch (value.Type[0]) {
    case 'a':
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

bool Store(const Value& value, bool& dest, std::string& why) {
  if (const bool* b = std::get_if<bool>(&value.Basic)) {
    dest = *b;
    return true;
  }
  why = cannotStore(value, "a boolean");
  return false;
}

bool Store(const Value& value, std::string& dest, std::string& why) {
  const std::string* s = std::get_if<std::string>(&value.Basic);
  if (s && value.Items.empty()) {
    dest = *s;
    return true;
  }
  why = cannotStore(value, "a string");
  return false;
}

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

}  // namespace detail

}  // namespace sysres::DBUS
