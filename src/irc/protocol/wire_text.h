#pragma once
// What a text costs on the wire, and cutting a message's text into pieces
// that each fit in one protocol line. A server takes lines of 512 bytes at
// most, line end included, and closes the link of a client that sends a
// longer one; what it passes on to the others also carries the sender's
// "nick!user@host" in front, which must fit too.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The encoding a network's server and users expect of what the link sends.
// Whatever it is, a received line that is valid UTF-8 is taken as such, and
// any other line is read as Windows-1252.
enum class TWireCharset { Utf8, Windows1252 };

// The most bytes of one line, its CR LF included.
inline constexpr std::size_t kMaxLineBytes = 512;

// Bytes of `text` (UTF-8 inside) once encoded for the wire: in Windows-1252
// every character is one byte.
std::size_t WireBytes(std::string_view text, TWireCharset charset);

// Cuts `text` into pieces of at most `room` wire bytes each, in order. A cut
// goes at the last space that lets the piece fit, the space itself dropped
// (so the pieces joined by single spaces give the text back); a word longer
// than a whole piece is cut where it must. A cut never falls inside a
// character nor inside a formatting code (a colour code with its digits,
// "^C12,04", is one). A text that fits is one piece, also when empty.
std::vector<std::string> SplitForWire(std::string_view text, std::size_t room, TWireCharset charset);
