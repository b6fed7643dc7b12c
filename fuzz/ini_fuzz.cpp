// Arbitrary bytes as the contents of an ini file: every section, key and
// value read back in all their forms, then one value written and the file
// read again from the disk; and every value read written into a new file,
// which must read back the same. The file is replaced for each input the
// way another program replaces a settings file, and the reader is told so.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "config/file_text.h"
#include "config/ini_file.h"
#include "fuzz_check.h"
#include "fuzz_files.h"

namespace {

std::string& FilePath() {
  static std::string path;
  return path;
}

std::string& CopyPath() {
  static std::string path;
  return path;
}

// The file as a fresh start of the program reads it.
TIniContent FromDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TIniContent(filetext::Decode(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
}

// Enough to read every value of the files users write; a hostile file may
// have more, and their number is no concern of these checks.
constexpr std::size_t kMaxSections = 64;
constexpr std::size_t kMaxKeys = 64;

// Section and key names are compared this way by the reader.
std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FilePath() = FuzzHome() + "fuzz.ini";
  CopyPath() = FuzzHome() + "copy.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  ReplaceFuzzFile(FilePath(), content);

  // New bytes are a new version, however coarse the file system's clock:
  // the reader was told that the file was replaced.
  static std::string lastContent;
  static std::uint64_t lastVersion = 0;
  TIniManager ini(ilAbsolute, FilePath());
  if (content != lastContent) FUZZ_CHECK(ini.ContentVersion() != lastVersion);

  std::map<std::pair<std::string, std::string>, std::string> values;
  const std::vector<std::string> sections = ini.ReadSections();
  for (std::size_t s = 0; s < sections.size() && s < kMaxSections; ++s) {
    const std::vector<std::string> keys = ini.ReadSectionKeys(sections[s]);
    for (std::size_t k = 0; k < keys.size() && k < kMaxKeys; ++k) {
      FUZZ_CHECK(ini.ValueExists(sections[s], keys[k]));
      const std::string value = ini.ReadString(sections[s], keys[k], "\x01");
      FUZZ_CHECK(value != "\x01");
      ini.ReadInteger(sections[s], keys[k], 0);
      ini.ReadBool(sections[s], keys[k], false);
      ini.ReadChar(sections[s], keys[k], '?');
      values.emplace(std::make_pair(sections[s], keys[k]), value);
    }
  }

  // What was read, written into a new file, reads back the same: no
  // letter is lost or read as another one.
  ReplaceFuzzFile(CopyPath(), "");
  TIniManager copy(ilAbsolute, CopyPath());
  for (const auto& [where, value] : values) FUZZ_CHECK(copy.WriteString(where.first, where.second, value));
  const TIniContent copied = FromDisk(CopyPath());
  for (const auto& [where, value] : values) FUZZ_CHECK(copied.ReadString(where.first, where.second, "\x01") == value);

  // A write changes its own value and keeps every other one, as the program
  // sees it at once and as the file reads afterwards. The value is one the
  // code page lacks.
  const std::string section = sections.empty() ? "Fuzz" : sections.front();
  const std::string written = "scritto \xCE\xA9";
  if (ini.WriteString(section, "FuzzWritten", written)) {
    const TIniContent reread = FromDisk(FilePath());
    FUZZ_CHECK(ini.ReadString(section, "FuzzWritten", "") == written);
    FUZZ_CHECK(reread.ReadString(section, "FuzzWritten", "") == written);
    for (const auto& [where, value] : values) {
      if (AsciiUpper(where.second) == "FUZZWRITTEN") continue;
      FUZZ_CHECK(ini.ReadString(where.first, where.second, "\x01") == value);
      FUZZ_CHECK(reread.ReadString(where.first, where.second, "\x01") == value);
    }
  }
  std::ifstream in(FilePath(), std::ios::binary);
  lastContent.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  lastVersion = ini.ContentVersion();
  return 0;
}
