/*
 * Turns INI text into sections in one pass over its lines. Load reads the file and hands the text
 * to Parse, which cleans each line with trim and unquote, remembers the current section name and
 * stores keys through File::section. Each Section keeps an ordered key list beside its value map,
 * and the two must hold the same keys.
 */
#include "sysres/platform/ini_file.h"

#include "vexilo/file/file.h"

namespace sysres::platform::ini {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string unquote(const std::string& v) {
  // The size check keeps a value that is one lone quote character from counting as its own closing
  // quote.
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

// Finds or creates, so a repeated header continues the earlier section. The reference points into
// sections_ and may dangle once another section is added.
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

vexilo::Result<std::unique_ptr<File>> File::Load(const std::string& path,
                                                 std::vector<std::string>* badLines) {
  vexilo::Result<std::string> text = vexilo::file::ReadRegular(path, kMaxSize);
  if (!text) return vexilo::Result<std::unique_ptr<File>>::Failure(text.Error());
  return Parse(text.Value, path, badLines);
}

vexilo::Result<std::unique_ptr<File>> File::Parse(const std::string& text,
                                                  const std::string& source,
                                                  std::vector<std::string>* badLines) {
  using Parsed = vexilo::Result<std::unique_ptr<File>>;
  std::string error;
  auto file = std::make_unique<File>();
  std::string current;  // keys before any section header belong to ""
  bool failed = false;
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;  // a UTF-8 byte-order mark
  // The last line sets pos to size + 1, which ends the loop; text ending in a line feed yields one
  // more, empty line, which is skipped.
  for (int64_t lineNo = 1; pos <= text.size(); ++lineNo) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The first bad line fails the load; with badLines wanted the rest are looked at too.
    auto fail = [&](const char* what) {
      if (!failed) error = source + ":" + std::to_string(lineNo) + ": " + what + ": " + line;
      if (badLines != nullptr) {
        badLines->push_back("line " + std::to_string(lineNo) + ": " + what + ": " + line);
      }
      failed = true;
      // True tells the caller to stop at once; false lets it go on collecting bad lines.
      return badLines == nullptr;
    };
    if (line[0] == '[') {
      if (line.back() != ']') {
        if (fail("unclosed section header")) return Parsed::Failure(error);
        continue;
      }
      current = trim(line.substr(1, line.size() - 2));
      // Registers the section even if no key follows, so GetSection finds it.
      file->section(current);
      continue;
    }
    // "a:b=c" splits at the colon into key "a" and value "b=c".
    size_t sep = line.find_first_of("=:");
    std::string key = sep == std::string::npos ? "" : trim(line.substr(0, sep));
    if (sep == std::string::npos || key.empty()) {
      if (fail(sep == std::string::npos ? "key-value delimiter not found" : "empty key name")) {
        return Parsed::Failure(error);
      }
      continue;
    }
    Section& s = file->section(current);
    // Must run before the value is stored, since storing makes the count 1 and the key would never
    // be listed.
    if (s.values_.count(key) == 0) s.keys_.push_back(key);
    s.values_[key] = unquote(trim(line.substr(sep + 1)));
  }
  // Reached with failed set only when badLines was given; the partly filled file is then
  // discarded.
  if (failed) return Parsed::Failure(error);
  return file;
}

}  // namespace sysres::platform::ini
