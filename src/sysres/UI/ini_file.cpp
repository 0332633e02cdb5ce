/*
 * Reads an INI file into sections of key-value text. Load gathers the whole file in memory and
 * passes it to Parse, which walks it line by line and files each key under the latest section
 * header. The first bad line abandons the result: the caller gets null and a message with source
 * and line number.
 */
#include "sysres/UI/ini_file.h"

#include "sysres/UI/util_funcs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sysres::UI::ini {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string unquote(const std::string& v) {
  // The length check keeps a lone quote character from counting as both ends of a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

}  // namespace

std::string Section::Value(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

// Finds or creates, so a header repeated later in the file continues the earlier section. The
// reference is good only until another section is added, since the vector may then move its
// elements.
Section& File::section(const std::string& name) {
  for (Section& s : sections_) {
    if (s.name_ == name) return s;
  }
  sections_.emplace_back();
  sections_.back().name_ = name;
  return sections_.back();
}

const Section* File::GetSection(const std::string& name) const {
  for (const Section& s : sections_) {
    if (s.name_ == name) return &s;
  }
  return nullptr;
}

std::unique_ptr<File> File::Load(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "open " + path + ": " + ErrorText(errno);
    return nullptr;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before close, which could change errno.
      error = "read " + path + ": " + ErrorText(errno);
      ::close(fd);
      return nullptr;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return Parse(text, path, error);
}

std::unique_ptr<File> File::Parse(const std::string& text, const std::string& source,
                                  std::string& error) {
  auto file = std::make_unique<File>();
  std::string current;  // keys before any section header belong to ""
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // a UTF-8 byte-order mark
  for (int64_t lineNo = 1; pos <= text.size(); ++lineNo) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    // When no newline was left, end is the text size, so this steps past it and ends the loop
    // after the last line.
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    auto fail = [&](const char* what) {
      error = source + ":" + std::to_string(lineNo) + ": " + what + ": " + line;
      return nullptr;
    };
    if (line[0] == '[') {
      if (line.back() != ']') return fail("unclosed section header");
      current = trim(line.substr(1, line.size() - 2));
      // Registers the section even if no key follows, so GetSection finds it.
      file->section(current);
      continue;
    }
    // The earliest of the two characters wins: "a:b=c" gives key "a" and value "b=c".
    size_t sep = line.find_first_of("=:");
    if (sep == std::string::npos) return fail("key-value delimiter not found");
    std::string key = trim(line.substr(0, sep));
    if (key.empty()) return fail("empty key name");
    Section& s = file->section(current);
    // This test has to come before the assignment below, which inserts the key; otherwise keys_
    // would never receive it.
    if (s.values_.count(key) == 0) s.keys_.push_back(key);
    s.values_[key] = unquote(trim(line.substr(sep + 1)));
  }
  return file;
}

}  // namespace sysres::UI::ini
