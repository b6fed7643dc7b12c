#pragma once
// How the texts of the program's own files (the ini files, the user
// database) are stored. Older copies of the program read and write them in
// Windows-1252, so a text is written that way whenever that keeps it whole;
// one the code page cannot hold is written in UTF-8 behind a byte-order
// mark, which no Windows-1252 text begins with. Whatever is written reads
// back as it was.
#include <string>
#include <string_view>

namespace filetext {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Bytes behind the mark are UTF-8 (a broken sequence reads as U+FFFD);
// unmarked bytes are taken as UTF-8 when they are valid UTF-8, else as
// Windows-1252, as older copies left them.
std::string Decode(std::string_view bytes);

// Windows-1252 when every character is in the code page and the bytes
// could not be taken for anything else on reading (they are not valid UTF-8
// holding more than ASCII, and do not begin with the mark); otherwise the
// mark and the UTF-8 text.
std::string Encode(std::string_view text);

}  // namespace filetext
