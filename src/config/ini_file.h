#pragma once
// One ini file with the semantics of Windows profile files: section and key
// names without regard to case, the first occurrence wins, values trimmed.
// Every read sees the file as it is on disk now (a changed file is parsed
// again); every write replaces the file atomically.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TIniLocation { ilAbsolute, ilWindows, ilSystem, ilApplication };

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

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal, or hexadecimal after "$" or "0x"; anything else gives def.
  std::int64_t ReadInteger(const std::string& section, const std::string& key,
                           std::int64_t def) const;
  // Any non-zero number is true; a text that is not a number gives def.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // The stored value only when it is exactly one character long.
  char ReadChar(const std::string& section, const std::string& key, char def) const;

  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, std::int64_t value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool WriteChar(const std::string& section, const std::string& key, char value);

  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSectionKeys(const std::string& section) const;
  bool DeleteKey(const std::string& section, const std::string& key);
  bool EraseSection(const std::string& section);

 private:
  struct Parsed;
  const Parsed& Load() const;
  bool Store(std::vector<std::string> lines) const;
  void Release();

  TIniLocation location_ = ilWindows;
  std::string fileName_ = "windows.ini";
  mutable std::unique_ptr<Parsed> parsed_;
};
