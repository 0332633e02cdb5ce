#pragma once
// A small INI reader for the skin file: names are case-sensitive, keys keep their file order and
// inline comments are off, so "#0a141e ;note" is read whole as the value.
//
// Syntax: lines are trimmed of spaces and tabs; empty lines and lines starting with ';' or '#'
// are comments; "[name]" starts a section; "key = value" (or "key: value", the first '=' or ':'
// separates) sets a key, both sides trimmed, and one pair of matching surrounding quotes (" or ')
// is removed from the value. Keys before the first section belong to the section "". A key
// given twice keeps its first position and its last value. A line that is none of these is an
// error, and the whole load fails.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vexilo/result/result.h"

namespace sysres::platform::ini {

class Section {
 public:
  const std::string& Name() const { return name_; }
  // Key names in file order.
  const std::vector<std::string>& Keys() const { return keys_; }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  // The value as text; "" for a key the section does not hold.
  std::string Value(const std::string& key) const;

 private:
  friend class File;
  std::string name_;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::string> values_;
};

class File {
 public:
  // Reads and parses the file; on failure the reason, in the form
  // "open skin/default/config.cfg: no such file or directory" or "config.cfg:3: ...". Only a
  // regular file (or a link to one) of at most kMaxSize bytes is read: a FIFO or device in its
  // place, or a longer file ("... too large (more than 1 MiB)"), fails like a file that cannot
  // be read. With badLines given, every line that fails is listed there ("line 3: ..."), not
  // only the first; the load fails all the same.
  static constexpr size_t kMaxSize = 1 << 20;
  static vexilo::Result<std::unique_ptr<File>> Load(const std::string& path,
                                                    std::vector<std::string>* badLines = nullptr);
  // Parses text already read; source names it in error messages.
  static vexilo::Result<std::unique_ptr<File>> Parse(const std::string& text,
                                                     const std::string& source,
                                                     std::vector<std::string>* badLines = nullptr);

  // The section of that exact name, or null.
  const Section* GetSection(const std::string& name) const;
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  Section& section(const std::string& name);
  std::vector<Section> sections_;
};

}  // namespace sysres::platform::ini
