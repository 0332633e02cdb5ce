/*
 * Gathers the problems the readers meet, drops repeats, and prints them as text lines or as one
 * JSON object. Report fills the list one finding at a time; Write sorts a copy, so the list keeps
 * its order of arrival and can be written again. Paths and messages in the JSON form go through
 * JsonString, which relies on the UTF-8 check to tell what may be copied as it stands.
 */
#include "check/report.h"

#include <algorithm>
#include <filesystem>

#include "vexilo/log/log.h"

namespace check {

namespace {

const char* severityName(sysres::Severity s) {
  switch (s) {
    case sysres::Severity::Error:
      return "error";
    case sysres::Severity::Warning:
      return "warning";
    case sysres::Severity::Note:
      return "note";
  }
  return "error";
}

// lexically_normal works on the text alone, without touching the disk, and keeps a trailing slash:
// "skin//a/" becomes "skin/a/", then "skin/a". The length test leaves the root "/" whole.
std::string plainPath(const std::string& path) {
  std::string p = std::filesystem::path(path).lexically_normal().string();
  while (p.size() > 1 && p.ends_with("/")) p.pop_back();
  return p;
}

std::string counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
  // A lone continuation byte, or a sequence cut off by the end of the text, is refused here,
  // before the loop could read past the end.
  if (len == 0 || i + len > s.size()) return 0;
  // The mask keeps the payload bits of the lead byte: for C3 A9 it is 0x1F, leaving 3, and the
  // loop then makes (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = len == 1 ? b : b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms (C0 80 decodes to 0, below the 0x80 a two-byte form must reach),
  // surrogates and values past the last code point.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

void Findings::Report(const sysres::Problem& problem) {
  sysres::Problem p = problem;
  p.Path = plainPath(p.Path);
  // Paths are compared in their plain form, so two spellings of one file count as one; the same
  // path with another level or message is kept.
  for (const sysres::Problem& q : found_) {
    if (q.Path == p.Path && q.Level == p.Level && q.Message == p.Message) return;
  }
  found_.push_back(std::move(p));
}

Summary Findings::Write(FILE* out, bool json) const {
  std::vector<sysres::Problem> sorted = found_;
  // std::string compares bytes as unsigned char: byte order.
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const sysres::Problem& a, const sysres::Problem& b) { return a.Path < b.Path; });
  Summary sum;
  for (const sysres::Problem& p : sorted) {
    if (p.Level == sysres::Severity::Error) ++sum.Errors;
    if (p.Level == sysres::Severity::Warning) ++sum.Warnings;
    if (p.Level == sysres::Severity::Note) ++sum.Notes;
  }
  if (json) {
    std::string text = "{\"findings\":[";
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (i > 0) text += ",";
      text += "{\"path\":" + JsonString(sorted[i].Path) + ",\"severity\":\"" +
              severityName(sorted[i].Level) + "\",\"message\":" + JsonString(sorted[i].Message) +
              "}";
    }
    text += "],\"errors\":" + std::to_string(sum.Errors) +
            ",\"warnings\":" + std::to_string(sum.Warnings) +
            ",\"notes\":" + std::to_string(sum.Notes) + "}\n";
    std::fputs(text.c_str(), out);
    return sum;
  }
  for (const sysres::Problem& p : sorted) {
    std::fprintf(out, "%s: %s: %s\n", vexilo::log::EscapeControls(p.Path).c_str(),
                 severityName(p.Level), vexilo::log::EscapeControls(p.Message).c_str());
  }
  std::fprintf(out, "%s, %s, %s\n", counted(sum.Errors, "error", "errors").c_str(),
               counted(sum.Warnings, "warning", "warnings").c_str(),
               counted(sum.Notes, "note", "notes").c_str());
  return sum;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t len = utf8Length(text, i);
    char esc[8];
    if (len == 0) {  // not UTF-8: the byte as the Latin-1 character of that code
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
      // Steps one byte only, so a valid sequence after a stray byte is still recognised.
      ++i;
      continue;
    }
    if (len > 1) {
      out.append(text, i, len);
    } else if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out += static_cast<char>(b);
    }
    i += len;
  }
  return out + "\"";
}

}  // namespace check
