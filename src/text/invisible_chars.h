#pragma once
// Characters that show nothing of their own but change how the text around
// them is shown: the bidirectional controls (a right-to-left override makes
// "gpj.exe" read as "exe.jpg") and the other invisible format characters
// (zero-width spaces and joiners, the soft hyphen, the byte-order mark,
// language tags). A name from the network that carries them can pass for
// another; where such a name is shown or saved they are taken out.
#include <string>
#include <string_view>

// The format characters of Unicode (general category Cf), which include
// every bidirectional control (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069).
bool IsInvisibleFormatChar(char32_t c);

// The text without those characters; `removed` (when given) tells whether
// any were there. Text that is not valid UTF-8 is first read as
// Windows-1252, as lines from the wire are, so the result is always valid
// UTF-8 and holds none of them.
std::string WithoutInvisibleFormatChars(std::string_view text, bool* removed = nullptr);
