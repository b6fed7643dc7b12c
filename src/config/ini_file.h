#pragma once
// One ini file with the semantics of Windows profile files: section and key
// names without regard to case, the first occurrence wins, values trimmed.
// Every read sees the file as it is on disk (a file changed by another
// program is parsed again within a few milliseconds, one written by this
// program at once); every write replaces the file atomically. Values are
// UTF-8 in memory; the file is encoded as filetext says (Windows-1252 when
// that keeps every text whole, else marked UTF-8), so a value reads back as
// it was written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/atomic_file.h"
#include "config/ini_content.h"

enum TIniLocation { ilAbsolute, ilWindows, ilSystem, ilApplication };

// Tells every accessor that a file was just replaced by other means (a copy,
// a download), so the next read parses it again without delay.
void NoteIniFileChanged(const std::string& path);

class TIniManager {
 public:
  TIniManager();
  TIniManager(TIniLocation location, std::string fileName);
  ~TIniManager();

  TIniLocation IniLocation() const { return location_; }
  void SetIniLocation(TIniLocation location);
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName);
  // The Windows and system directories of old installations are the Murmel
  // home here, as is the program's folder.
  std::string IniCompletePath() const;

  struct Parsed;

  std::string ReadString(std::string_view section, std::string_view key,
                         const std::string& def) const;
  // Decimal, or hexadecimal after "$" or "0x"; anything else gives def.
  std::int64_t ReadInteger(std::string_view section, std::string_view key,
                           std::int64_t def) const;
  // Any non-zero number is true; a text that is not a number gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // The stored value only when it is exactly one character long.
  char ReadChar(std::string_view section, std::string_view key, char def) const;

  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, std::int64_t value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool WriteChar(const std::string& section, const std::string& key, char value);
  // A value nobody else may read (a password): the file is written for its
  // owner only (0600), and stays so when later writes replace it.
  bool WriteSecret(const std::string& section, const std::string& key, const std::string& value);

  bool ValueExists(std::string_view section, std::string_view key) const;
  // The whole file as parsed now, for callers that read much of it.
  const TIniContent& Content() const;
  // A number that changes whenever the content read from the file changes,
  // for callers that keep values derived from it.
  std::uint64_t ContentVersion() const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSectionKeys(const std::string& section) const;
  bool DeleteKey(const std::string& section, const std::string& key);
  bool EraseSection(const std::string& section);

 private:
  // `fresh` looks at the file whatever the time: a write must never start
  // from an old copy.
  const Parsed& Load(bool fresh = false) const;
  bool Store(std::vector<std::string> lines, TFileAccess access = TFileAccess::AsBefore) const;
  bool WriteEntry(const std::string& section, const std::string& key, const std::string& value,
                  TFileAccess access);
  void Release();

  TIniLocation location_ = ilWindows;
  std::string fileName_ = "windows.ini";
  mutable std::shared_ptr<Parsed> parsed_;
  mutable unsigned homeGeneration_ = 0;  // of the home folder parsed_ belongs to
};
