/*
 * Converts between byte strings and UTF-8 and finds character boundaries in UTF-8 text.
 * ValidLength is the one strict check of a single sequence, and IsValid, Decode, Next, Previous
 * and Floor all rely on it, so a byte it rejects is treated everywhere as a character of one byte.
 * The Windows-1252 pair uses kHigh in both directions. ToCp1252 walks its input with Decode, so
 * invalid bytes come out as "?".
 */
#include "encoding/utf8.h"

#include <cstdint>
#include <cstring>

namespace utf8 {

namespace {

// 0x80-0x9F, where the code page differs from Latin-1. 0 marks the five
// bytes it leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A byte of 0x80-0x9F with a nonzero entry takes that entry; every other byte, the undefined ones
// included, maps to the code point of the same value.
char32_t Cp1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
  return byte;
}

// Inverse of Cp1252Char. ASCII and U+00A0-U+00FF map to themselves, table characters are found by
// a linear search of the 32 entries, and U+0080-U+009F map to themselves only where the entry is
// zero. Anything else gives -1.
int Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
  if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) return static_cast<int>(c);
  return -1;
}

// Length of the valid sequence at `pos`, 0 when it is not valid.
std::size_t ValidLength(std::string_view s, std::size_t pos) {
  // Precondition: pos < s.size(); every later index is checked by cont before it is read.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = at(pos);
  const std::size_t left = s.size() - pos;
  auto cont = [&](std::size_t i) { return i < s.size() && (at(i) & 0xC0) == 0x80; };
  if (b < 0x80) return 1;
  // C0 and C1 are refused as leads because they could only start overlong two-byte forms.
  if (b >= 0xC2 && b <= 0xDF) return left >= 2 && cont(pos + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (left < 3 || !cont(pos + 1) || !cont(pos + 2)) return 0;
    const unsigned char b1 = at(pos + 1);
    if (b == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b == 0xED && b1 >= 0xA0) return 0;  // surrogates
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (left < 4 || !cont(pos + 1) || !cont(pos + 2) || !cont(pos + 3)) return 0;
    const unsigned char b1 = at(pos + 1);
    if (b == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  // Continuation bytes and the leads F5-FF start nothing.
  return 0;
}

}  // namespace

bool IsValid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time: nearly every line is all ASCII.
    while (i + 8 <= s.size()) {
      // memcpy keeps the unaligned eight-byte load well defined; any byte with its top bit set
      // stops the fast loop.
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= s.size()) break;
    // The word that stopped the fast loop may begin with ASCII bytes, so they are passed one at a
    // time. After each multi-byte sequence the fast loop resumes.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = ValidLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string FromCp1252(std::string_view bytes) {
  std::string out;
  // One extra byte for every four is room for non-ASCII bytes growing to two or three UTF-8 bytes;
  // more input than that just reallocates.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) out += c;
    else Append(out, Cp1252Char(b));
  }
  return out;
}

std::string ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out += text[pos++];
      continue;
    }
    // Decode consumes the whole sequence, or one invalid byte as U+FFFD. No Windows-1252 byte
    // matches U+FFFD, so such a byte becomes "?".
    const int byte = Cp1252Byte(Decode(text, pos));
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string FromBytes(std::string_view bytes) {
  // The test covers the whole string: valid UTF-8 is kept as is even when it would also read as
  // Windows-1252, and a single bad byte sends all of it through FromCp1252.
  return IsValid(bytes) ? std::string(bytes) : FromCp1252(bytes);
}

char32_t Decode(std::string_view s, std::size_t& pos) {
  // Precondition: pos < s.size().
  const auto b = static_cast<unsigned char>(s[pos]);
  const std::size_t n = ValidLength(s, pos);
  if (n == 0) {
    ++pos;
    return 0xFFFD;
  }
  // The lead keeps 7, 5, 4 or 3 payload bits by length, and each continuation adds 6. For C3 A9
  // this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  pos += n;
  return c;
}

void Append(std::string& out, char32_t c) {
  // Values that no UTF-8 sequence may carry are written as U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t Next(std::string_view s, std::size_t pos) {
  // A position past the end stays at the end, so a walk never runs out of range.
  if (pos >= s.size()) return s.size();
  const std::size_t n = ValidLength(s, pos);
  return pos + (n == 0 ? 1 : n);
}

std::size_t Previous(std::string_view s, std::size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) pos = s.size();
  // Back over at most three continuation bytes to a start whose sequence
  // ends exactly at pos; otherwise the byte before pos stands alone.
  for (std::size_t back = 2; back <= 4 && back <= pos; ++back) {
    const std::size_t start = pos - back;
    if ((static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
    // For "aé" (61 C3 A9) with pos 3, back 2 reaches C3, whose sequence is two bytes long, so the
    // result is 1. A lead whose length differs from the distance means the bytes before pos are
    // strays.
    if (ValidLength(s, start) == back) return start;
    break;
  }
  return pos - 1;
}

std::size_t Floor(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  if ((static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return pos;
  // Inside a valid sequence: back to its first byte. A stray continuation
  // byte is a character of its own.
  for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
    const std::size_t start = pos - back;
    if ((static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
    // For "é" (C3 A9) with pos 1, the start at 0 spans two bytes, which is more than the one step
    // back, so the result is 0. A start whose sequence ends before pos leaves pos as a boundary.
    return ValidLength(s, start) > back ? start : pos;
  }
  return pos;
}

std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  // Counting goes by Next, so each invalid byte counts as one character.
  for (std::size_t pos = 0; pos < s.size(); pos = Next(s, pos)) ++count;
  return count;
}

}  // namespace utf8
