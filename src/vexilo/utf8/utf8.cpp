#include "vexilo/utf8/utf8.h"

#include <utf8proc.h>

namespace vexilo::utf8 {

Character At(std::string_view text, size_t at) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + at;
  utf8proc_int32_t codePoint = 0;
  // utf8proc accepts exactly the well-formed sequences and rejects the rest with a negative
  // result; it never reads past the length given.
  const utf8proc_ssize_t length =
      utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
  if (length <= 0) return Character{bytes[0], 1, false};
  return Character{static_cast<char32_t>(codePoint), static_cast<size_t>(length), true};
}

void Append(std::string& out, char32_t codePoint) {
  if (codePoint > 0x10FFFF) return;
  utf8proc_uint8_t sequence[4];
  const utf8proc_ssize_t length =
      utf8proc_encode_char(static_cast<utf8proc_int32_t>(codePoint), sequence);
  out.append(reinterpret_cast<const char*>(sequence), static_cast<size_t>(length));
}

char32_t ToUpper(char32_t codePoint) {
  // utf8proc upper-cases U+00DF (sharp s) to U+1E9E; Unicode's simple mapping gives sharp s no
  // upper case (only U+1E9E lower-cases to it).
  if (codePoint == 0xDF || codePoint > 0x10FFFF) return codePoint;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(codePoint)));
}

char32_t ToLower(char32_t codePoint) {
  if (codePoint > 0x10FFFF) return codePoint;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(codePoint)));
}

char32_t BaseLetter(char32_t codePoint) {
  utf8proc_int32_t decomposed[8];
  int boundary = 0;
  const utf8proc_ssize_t n = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(codePoint), decomposed, 8,
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK),
      &boundary);
  if (n <= 0 || n > 8) return codePoint;
  return static_cast<char32_t>(decomposed[0]);
}

}  // namespace vexilo::utf8
