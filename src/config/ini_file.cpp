#include "config/ini_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "config/atomic_file.h"
#include "config/home.h"
#include "config/names.h"
#include "platform/clock.h"
#include "text/utf8.h"

namespace {

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// "SECTION\nKEY": the key of the parsed values. Built into a buffer that is
// kept between calls, since settings are looked up on every message shown.
const std::string& LookupKey(std::string_view section, std::string_view key) {
  static std::string buffer;
  buffer.clear();
  for (char c : section) buffer += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  buffer += '\n';
  for (char c : key) buffer += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return buffer;
}

// "[name]" gives name; anything else gives false.
bool SectionHeader(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" gives both, trimmed; comments and lines without "=" give false.
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

struct FileIdentity {
  bool exists = false;
  std::int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity Identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec, st.st_ino};
}

bool ParseInteger(std::string_view text, std::int64_t& out) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  const std::string_view t = text;
  if (t.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (t[i] == '-' || t[i] == '+') negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') { base = 16; ++i; }
  else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) { base = 16; i += 2; }
  if (i >= t.size()) return false;
  std::uint64_t value = 0;
  for (; i < t.size(); ++i) {
    int digit;
    char c = t[i];
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * base + digit;
    if (value > 0xFFFFFFFFFFFFull) return false;  // far beyond any setting
  }
  out = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

}  // namespace

struct TIniManager::Parsed {
  std::string path;
  FileIdentity identity;
  std::int64_t checkedAt = 0;  // tick of the last look at the file
  std::uint64_t version = 0;   // counts the parses: a new content, a new number
  std::vector<std::string> lines;
  bool crlf = false;
  std::unordered_map<std::string, std::string> values;  // first occurrence only
  std::vector<std::string> sections;                    // in file order, first occurrences

  void Parse(const std::string& text) {
    static std::uint64_t parses = 0;
    version = ++parses;  // unique across files, so a number never means two contents
    lines.clear();
    values.clear();
    sections.clear();
    crlf = text.find("\r\n") != std::string::npos;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t nl = text.find('\n', start);
      std::size_t end = nl == std::string::npos ? text.size() : nl;
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      start = end + 1;
    }
    std::string current;
    bool inFirstOccurrence = false;
    for (const std::string& line : lines) {
      std::string name, key, value;
      if (SectionHeader(line, name)) {
        current = name;
        inFirstOccurrence = true;
        for (const std::string& s : sections)
          if (AsciiUpper(s) == AsciiUpper(name)) inFirstOccurrence = false;
        if (inFirstOccurrence) sections.push_back(name);
      } else if (inFirstOccurrence && KeyLine(line, key, value)) {
        values.emplace(LookupKey(current, key), value);
      }
    }
  }
};

TIniManager::TIniManager() = default;
TIniManager::TIniManager(TIniLocation location, std::string fileName)
    : location_(location), fileName_(std::move(fileName)) {}
TIniManager::~TIniManager() = default;

void TIniManager::Release() { parsed_.reset(); }

void TIniManager::SetIniLocation(TIniLocation location) {
  if (location == location_) return;
  location_ = location;
  Release();
}

void TIniManager::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  fileName_ = fileName;
  Release();
}

std::string TIniManager::IniCompletePath() const {
  if (location_ == ilAbsolute) return fileName_;
  return HomeFolder() + fileName_;
}

namespace {

// One parsed copy of each file for the whole program, shared by every
// accessor of that file, so a write through one is seen by all at once.
std::unordered_map<std::string, std::shared_ptr<TIniManager::Parsed>>& ParsedFiles() {
  static std::unordered_map<std::string, std::shared_ptr<TIniManager::Parsed>> files;
  return files;
}

// Settings are read on every message shown, so the file is looked at (a
// stat) at most this often; a change made by another program is seen within
// this time, a change made by this one at once.
constexpr std::int64_t kRecheckMs = 20;

}  // namespace

void NoteIniFileChanged(const std::string& path) {
  auto it = ParsedFiles().find(path);
  if (it != ParsedFiles().end()) it->second->checkedAt = platform::CoarseTickMs() - kRecheckMs;
}

const TIniManager::Parsed& TIniManager::Load(bool fresh) const {
  // The path is only built again when the home folder changed.
  if (!parsed_ || homeGeneration_ != HomeFolderGeneration()) {
    const std::string path = IniCompletePath();
    homeGeneration_ = HomeFolderGeneration();
    std::shared_ptr<Parsed>& shared = ParsedFiles()[path];
    if (!shared) {
      shared = std::make_shared<Parsed>();
      shared->path = path;
      shared->checkedAt = platform::CoarseTickMs() - kRecheckMs;
      shared->identity.size = -1;  // never parsed
    }
    parsed_ = shared;
  }
  const std::string& path = parsed_->path;
  const std::int64_t now = platform::CoarseTickMs();
  if (!fresh && now - parsed_->checkedAt < kRecheckMs && now >= parsed_->checkedAt) return *parsed_;
  parsed_->checkedAt = now;
  FileIdentity current = Identify(path);
  if (current == parsed_->identity) return *parsed_;
  parsed_->identity = current;
  std::string text;
  if (current.exists) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Older copies write Windows-1252; a file that is valid UTF-8 (edited by
    // hand, say) is taken as it is.
    text = utf8::FromBytes(buffer.str());
  }
  parsed_->Parse(text);
  return *parsed_;
}

std::string TIniManager::ReadString(std::string_view section, std::string_view key,
                                    const std::string& def) const {
  const Parsed& p = Load();
  auto it = p.values.find(LookupKey(section, key));
  return it == p.values.end() ? def : it->second;
}

std::int64_t TIniManager::ReadInteger(std::string_view section, std::string_view key,
                                      std::int64_t def) const {
  const Parsed& p = Load();
  auto it = p.values.find(LookupKey(section, key));
  std::int64_t value;
  if (it == p.values.end() || !ParseInteger(it->second, value)) return def;
  return value;
}

bool TIniManager::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

char TIniManager::ReadChar(std::string_view section, std::string_view key, char def) const {
  std::string value = ReadString(section, key, std::string());
  return value.size() == 1 ? value[0] : def;
}

std::uint64_t TIniManager::ContentVersion() const { return Load().version; }

bool TIniManager::ValueExists(std::string_view section, std::string_view key) const {
  return Load().values.count(LookupKey(section, key)) > 0;
}

std::vector<std::string> TIniManager::ReadSections() const { return Load().sections; }

std::vector<std::string> TIniManager::ReadSectionKeys(const std::string& section) const {
  const Parsed& p = Load();
  std::vector<std::string> keys;
  bool inside = false, seen = false;
  for (const std::string& line : p.lines) {
    std::string name, key, value;
    if (SectionHeader(line, name)) {
      if (inside) break;
      inside = !seen && AsciiUpper(name) == AsciiUpper(section);
      seen = seen || inside;
    } else if (inside && KeyLine(line, key, value)) {
      bool duplicate = false;
      for (const std::string& k : keys) duplicate = duplicate || AsciiUpper(k) == AsciiUpper(key);
      if (!duplicate) keys.push_back(key);
    }
  }
  return keys;
}

namespace {

// Line range of the first section of that name: header index and one past its last line.
bool FindSection(const std::vector<std::string>& lines, const std::string& section,
                 std::size_t& header, std::size_t& end) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (!SectionHeader(lines[i], name) || AsciiUpper(name) != AsciiUpper(section)) continue;
    header = i;
    end = i + 1;
    while (end < lines.size() && !SectionHeader(lines[end], name)) ++end;
    return true;
  }
  return false;
}

std::size_t FindKey(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                    const std::string& key) {
  for (std::size_t i = from; i < to; ++i) {
    std::string k, v;
    if (KeyLine(lines[i], k, v) && AsciiUpper(k) == AsciiUpper(key)) return i;
  }
  return std::string::npos;
}

}  // namespace

bool TIniManager::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  std::vector<std::string> lines = Load(true).lines;
  const std::string entry = key + "=" + value;
  std::size_t header, end;
  if (FindSection(lines, section, header, end)) {
    std::size_t at = FindKey(lines, header + 1, end, key);
    // The same value again leaves the file alone: callers store whole
    // dialogs' worth of settings, most of them unchanged.
    std::string storedKey, stored;
    if (at != std::string::npos && KeyLine(lines[at], storedKey, stored) && stored == value) return true;
    if (at != std::string::npos) {
      lines[at] = entry;
    } else {
      std::size_t insert = end;
      while (insert > header + 1 && Trim(lines[insert - 1]).empty()) --insert;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    }
  } else {
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  return Store(std::move(lines));
}

bool TIniManager::WriteInteger(const std::string& section, const std::string& key, std::int64_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniManager::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniManager::WriteChar(const std::string& section, const std::string& key, char value) {
  return WriteString(section, key, std::string(1, value));
}

bool TIniManager::DeleteKey(const std::string& section, const std::string& key) {
  std::vector<std::string> lines = Load(true).lines;
  std::size_t header, end;
  if (!FindSection(lines, section, header, end)) return false;
  std::size_t at = FindKey(lines, header + 1, end, key);
  if (at == std::string::npos) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return Store(std::move(lines));
}

bool TIniManager::EraseSection(const std::string& section) {
  std::vector<std::string> lines = Load(true).lines;
  std::size_t header, end;
  if (!FindSection(lines, section, header, end)) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
              lines.begin() + static_cast<std::ptrdiff_t>(end));
  return Store(std::move(lines));
}

// Writes the whole file beside the old one and renames it over it, so a crash
// leaves either the old settings or the new ones, never half a file.
bool TIniManager::Store(std::vector<std::string> lines) const {
  const std::string path = IniCompletePath();
  const char* eol = (parsed_ && parsed_->crlf) ? "\r\n" : "\n";
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  // Written in Windows-1252, so that older copies still read every value.
  const std::string bytes = utf8::ToCp1252(text);
  if (!ReplaceFileAtomically(path, bytes)) return false;
  // Every accessor of the file sees the new content at once, as it will be
  // read back (a character the code page lacks is "?" from now on).
  parsed_->Parse(utf8::FromBytes(bytes));
  parsed_->identity = Identify(path);
  parsed_->checkedAt = platform::CoarseTickMs();
  return true;
}
