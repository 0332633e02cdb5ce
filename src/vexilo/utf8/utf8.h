#pragma once
// UTF-8 text one character at a time, and the Unicode simple case mappings, the same on every
// system: no locale is consulted.
#include <cstddef>
#include <string>
#include <string_view>

namespace vexilo::utf8 {

// One character of a text.
struct Character {
  char32_t CodePoint = 0;
  size_t Length = 0;  // in bytes
  // A well-formed sequence. A byte that begins none (a stray continuation byte, an overlong
  // form, a surrogate, a code point past U+10FFFF, a sequence cut short by the text's end) is a
  // character of one byte whose code point is the byte's value: 0xE9 alone reads as U+00E9.
  bool Valid = false;
};

// The character that begins at byte at of the text (at < text.size()).
Character At(std::string_view text, size_t at);

// Appends the UTF-8 sequence of a code point; one past U+10FFFF appends nothing.
void Append(std::string& out, char32_t codePoint);

// Unicode's simple (one character to one character) upper- and lower-case mappings; a
// character without one maps to itself.
char32_t ToUpper(char32_t codePoint);
char32_t ToLower(char32_t codePoint);

// The first character of the code point's compatibility decomposition with its marks removed:
// 'A' for U+00C4 (A with diaeresis) or U+FF21 (fullwidth A); the code point itself when it has
// none.
char32_t BaseLetter(char32_t codePoint);

}  // namespace vexilo::utf8
