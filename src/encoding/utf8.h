#pragma once
// Text inside the program is UTF-8. This is where bytes from outside (the
// network, files written by older copies) become UTF-8, where UTF-8 becomes
// Windows-1252 for those that want it, and where code that walks text finds
// the characters in the bytes. Formatting codes (bytes below 32) are the same
// in both encodings.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Fast on text that is nearly all ASCII.
bool IsValid(std::string_view bytes);

// Bytes of the Windows-1252 code page as UTF-8. The five bytes the code page
// leaves undefined become the C1 controls of the same number.
std::string FromCp1252(std::string_view bytes);
// UTF-8 as Windows-1252; a character the code page lacks, and any byte that
// is not part of valid UTF-8, becomes "?".
std::string ToCp1252(std::string_view text);

// Valid UTF-8 as it is; anything else read as Windows-1252.
std::string FromBytes(std::string_view bytes);

// The character starting at `pos` (pos is moved past it). An invalid byte
// is taken alone and gives U+FFFD, so walking never stops or loops.
char32_t Decode(std::string_view text, std::size_t& pos);
void Append(std::string& out, char32_t codePoint);

// Boundaries of characters: the start of the next character after the one
// at `pos`, and the start of the character before `pos`.
std::size_t Next(std::string_view text, std::size_t pos);
std::size_t Previous(std::string_view text, std::size_t pos);
// The largest character boundary not after `pos`.
std::size_t Floor(std::string_view text, std::size_t pos);
std::size_t CharCount(std::string_view text);

}  // namespace utf8
