#pragma once
// The user database file: a count, then each entry as a versioned record.
// Integers are 32-bit little-endian, a text is a 32-bit length and its
// bytes, a boolean one byte. Records of versions 1 to 4 are read; version 4
// is written. Texts are UTF-8 in memory; in the file each text is encoded
// on its own as filetext says: Windows-1252 as older copies write it when
// that keeps it whole, else UTF-8 behind the mark. Marking texts rather
// than the file keeps the layout an older copy reads: it sees the few texts
// it could not hold anyway with three odd characters in front.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/irc_user.h"

constexpr std::int32_t kUsersFileVersion = 4;

// A database of thousands of people is well under a megabyte; a file far
// larger than that is not one, and is not read into memory.
constexpr std::size_t kMaxUsersFileSize = 64u << 20;

// Why reading stopped before the end.
enum class TUsersFileProblem {
  None,
  Unreadable,    // there, but cannot be read (permissions, a folder...)
  TooLarge,      // beyond kMaxUsersFileSize
  Truncated,     // a record or a text runs past the end of the file
  BadCount,      // a negative entry count
  BadLength,     // a negative text length
  NewerVersion,  // "Versione non corretta": a record newer than this program
};

struct TUsersFileContent {
  // The whole entries read, in file order; a record cut short is left out.
  std::vector<std::unique_ptr<TIRCUser>> users;
  TUsersFileProblem problem = TUsersFileProblem::None;

  // Every entry the count announced was read. Bytes after the last one are
  // not looked at, as no copy of the program writes any.
  bool Complete() const { return problem == TUsersFileProblem::None; }
};

// Never allocates more than the bytes given hold: each length is checked
// against what remains before anything is made of it.
TUsersFileContent DecodeUsersFile(std::string_view bytes);
std::string EncodeUsersFile(const std::vector<std::unique_ptr<TIRCUser>>& users);

// A missing file is an empty database, read completely.
TUsersFileContent ReadUsersFile(const std::string& path);
// Replaces the file atomically; false when it could not (the old file stays).
bool WriteUsersFile(const std::string& path, const std::vector<std::unique_ptr<TIRCUser>>& users);
