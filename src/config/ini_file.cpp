#include "config/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "config/atomic_file.h"
#include "config/file_text.h"
#include "config/home.h"
#include "config/names.h"
#include "config/regular_file.h"
#include "platform/clock.h"

namespace {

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
  TIniContent content;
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
// Far beyond any settings file; a bigger one is not read on the interface
// thread.
constexpr std::size_t kMostIniBytes = 64 << 20;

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
  std::string bytes;
  // Something else in the file's place (a FIFO, a device) reads as empty,
  // and is never waited on.
  if (current.exists) bytes = ReadRegularFile(path, kMostIniBytes).bytes;
  parsed_->content = TIniContent(filetext::Decode(bytes));
  return *parsed_;
}

std::string TIniManager::ReadString(std::string_view section, std::string_view key,
                                    const std::string& def) const {
  return Load().content.ReadString(section, key, def);
}

std::int64_t TIniManager::ReadInteger(std::string_view section, std::string_view key,
                                      std::int64_t def) const {
  const auto stored = Load().content.Find(section, key);
  std::int64_t value;
  if (!stored || !ParseInteger(*stored, value)) return def;
  return value;
}

bool TIniManager::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

char TIniManager::ReadChar(std::string_view section, std::string_view key, char def) const {
  const auto stored = Load().content.Find(section, key);
  return stored && stored->size() == 1 ? stored->front() : def;
}

const TIniContent& TIniManager::Content() const { return Load().content; }

std::uint64_t TIniManager::ContentVersion() const { return Load().content.Version(); }

bool TIniManager::ValueExists(std::string_view section, std::string_view key) const {
  return Load().content.Find(section, key).has_value();
}

std::vector<std::string> TIniManager::ReadSections() const { return Load().content.SectionNames(); }

std::vector<std::string> TIniManager::ReadSectionKeys(const std::string& section) const {
  const TIniContent& content = Load().content;
  const TIniContent::Section* found = content.FindSection(section);
  return found ? content.SectionKeys(*found) : std::vector<std::string>();
}

bool TIniManager::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  return WriteEntry(section, key, value, TFileAccess::AsBefore);
}

bool TIniManager::WriteSecret(const std::string& section, const std::string& key, const std::string& value) {
  return WriteEntry(section, key, value, TFileAccess::OwnerOnly);
}

bool TIniManager::WriteEntry(const std::string& section, const std::string& key, const std::string& value,
                             TFileAccess access) {
  const TIniContent& content = Load(true).content;
  const TIniContent::Section* found = content.FindSection(section);
  const std::string entry = key + "=" + value;
  std::vector<std::string> lines;
  if (found) {
    const std::size_t at = content.KeyLine(section, key);
    // The same value again leaves the file alone: callers store whole
    // dialogs' worth of settings, most of them unchanged. A secret is
    // written all the same, so that a file made readable meanwhile is the
    // owner's again.
    if (at != std::string::npos && *content.Find(section, key) == value && access == TFileAccess::AsBefore)
      return true;
    lines = content.CopyLines();
    if (at != std::string::npos) {
      lines[at] = entry;
    } else {
      std::size_t insert = found->end;
      while (insert > found->header + 1 && Trim(lines[insert - 1]).empty()) --insert;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    }
  } else {
    lines = content.CopyLines();
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    if (!lines.empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  return Store(std::move(lines), access);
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
  const TIniContent& content = Load(true).content;
  const std::size_t at = content.KeyLine(section, key);
  if (at == std::string::npos) return false;
  std::vector<std::string> lines = content.CopyLines();
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return Store(std::move(lines));
}

bool TIniManager::EraseSection(const std::string& section) {
  const TIniContent& content = Load(true).content;
  const TIniContent::Section* found = content.FindSection(section);
  if (!found) return false;
  std::vector<std::string> lines = content.CopyLines();
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found->header),
              lines.begin() + static_cast<std::ptrdiff_t>(found->end));
  return Store(std::move(lines));
}

// Writes the whole file beside the old one and renames it over it, so a crash
// leaves either the old settings or the new ones, never half a file.
bool TIniManager::Store(std::vector<std::string> lines, TFileAccess access) const {
  const std::string path = IniCompletePath();
  const std::string_view eol = (parsed_ && parsed_->content.CrLf()) ? "\r\n" : "\n";
  std::string text;
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + eol.size();
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += eol;
  }
  const std::string bytes = filetext::Encode(text);
  if (!ReplaceFileAtomically(path, bytes, access)) return false;
  // Every accessor of the file sees the new content at once, as it will be
  // read back.
  parsed_->content = TIniContent(filetext::Decode(bytes));
  parsed_->identity = Identify(path);
  parsed_->checkedAt = platform::CoarseTickMs();
  return true;
}
