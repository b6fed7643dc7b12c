/*
 * Parses a file's text in one pass into line spans, then into sections and keys, keeping only the
 * first of each name and indexing both in open-addressing hash tables. Lookups hash the name with
 * ASCII case folded, probe the section table, then that section's own stretch of key slots. A
 * process-wide counter gives each parse its version.
 */
#include "config/ini_content.h"

#include <algorithm>
#include <atomic>

namespace {

std::string_view TrimView(std::string_view text) {
  // Every byte up to 32, control characters and space alike, is blank; UTF-8 bytes above 127 are
  // not.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Only ASCII letters fold, so "É" and "é" stay different names.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Names compared as the profile files compare them: ASCII letters without
// regard to case, every other byte as it is.
int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal prefixes order by length: "Net" before "Network".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// FNV-1a over the name with ASCII letters in upper case, so that names
// equal without regard to case hash alike.
std::uint64_t HashName(std::uint64_t seed, std::string_view name) {
  std::uint64_t h = seed ^ 1469598103934665603ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(UpperAscii(c));
    h *= 1099511628211ull;
  }
  return h;
}

// The smallest power of two, at least 2, that is at least twice the items, so a table stays at
// most half full: 3 items give 8 slots, 0 give 2.
std::size_t SlotsFor(std::size_t items) {
  std::size_t size = 2;
  while (size < 2 * items) size *= 2;
  return size;
}

// Atomic so parses on different threads get distinct versions; the first parse is 1, so a
// default-made content's 0 never matches one.
std::atomic<std::uint64_t> parses{0};

}  // namespace

bool IniSectionHeader(std::string_view line, std::string_view& name) {
  const std::string_view t = TrimView(line);
  // Text after "]" is ignored: "[Net] ; x" gives "Net"; "[]" passes with an empty name.
  if (t.size() < 2 || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = TrimView(t.substr(1, close - 1));
  return true;
}

bool IniKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = TrimView(line);
  // A line starting with ";" is a comment even with "=" in it; "=value" is refused because its key
  // is empty.
  if (t.empty() || t[0] == ';') return false;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimView(t.substr(0, eq));
  value = TrimView(t.substr(eq + 1));
  return !key.empty();
}

TIniContent::TIniContent(std::string text) : text_(std::move(text)), version_(++parses) {
  const std::string_view all = text_;
  crlf_ = all.find("\r\n") != std::string_view::npos;
  lines_.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
  // A last line without newline still counts, and a final "\n" adds no empty line: "a\nb\n" and
  // "a\nb" both give two lines.
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t nl = all.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? all.size() : nl;
    std::size_t length = end - start;
    if (length > 0 && all[end - 1] == '\r') --length;
    lines_.push_back({start, length});
    start = end + 1;
  }
  // Room for the most the file can hold, so that a big file is not copied
  // about while the index grows.
  std::size_t headers = 0;
  for (const Span& line : lines_) {
    const std::string_view t = TrimView(View(line));
    // Counts every line starting with "[", even ones IniSectionHeader refuses, so this is an upper
    // bound.
    headers += !t.empty() && t.front() == '[';
  }
  sections_.reserve(headers);
  sectionSlots_.assign(SlotsFor(headers), 0);
  entries_.reserve(lines_.size() - headers);
  // A section of n keys takes SlotsFor(n) slots, under 4n for n of 1 or more and 2 for none, so
  // this reserve covers every table.
  entrySlots_.reserve(4 * entries_.capacity() + 2 * headers);

  auto span = [&](std::string_view part) { return Span{static_cast<std::size_t>(part.data() - all.data()), part.size()}; };
  bool inFirst = false;  // the lines belong to the first section of their name
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = Line(i);
    std::string_view name, key, value;
    if (IniSectionHeader(line, name)) {
      // Every section ends at the next header, whichever section that opens.
      if (inFirst) CloseSection(sections_.back());
      // A section's end stays lines_.size() until the next header; "[A] k [a] m [B]" ends A at
      // "[a]".
      if (!sections_.empty() && sections_.back().end == lines_.size()) sections_.back().end = i;
      const std::uint64_t hash = HashName(0, name);
      const std::size_t slot = SectionSlot(hash, name);
      // A repeated name finds its slot taken, so inFirst turns false and the keys under the repeat
      // are skipped.
      inFirst = sectionSlots_[slot] == 0;
      if (inFirst) {
        sections_.push_back({std::string(name), i, lines_.size(), entries_.size(), 0, hash, 0, 0});
        sectionSlots_[slot] = sections_.size();
      }
    } else if (inFirst && IniKeyLine(line, key, value)) {
      entries_.push_back({span(key), span(value), i, HashName(0, key)});
    }
  }
  if (inFirst) CloseSection(sections_.back());
}

// Builds the section's table of keys; a key after the first of its name is
// dropped.
void TIniContent::CloseSection(Section& section) {
  // This section's keys are entries_[first, end), as it is closed before the next one opens any.
  const std::size_t end = entries_.size();
  section.slotBegin = entrySlots_.size();
  section.slotCount = SlotsFor(end - section.first);
  entrySlots_.resize(section.slotBegin + section.slotCount, 0);
  std::size_t kept = section.first;
  for (std::size_t i = section.first; i < end; ++i) {
    const std::size_t slot = EntrySlot(section, entries_[i].hash, View(entries_[i].key));
    // Compacts in place: keys "a", "b", "A" keep "a" and "b" and drop "A", leaving a count of 2.
    if (entrySlots_[slot] != 0) continue;
    entries_[kept] = entries_[i];
    entrySlots_[slot] = ++kept;
  }
  entries_.resize(kept);
  section.count = kept - section.first;
}

// The slot holding that section, or the empty slot where it would go.
std::size_t TIniContent::SectionSlot(std::uint64_t hash, std::string_view name) const {
  const std::size_t mask = sectionSlots_.size() - 1;
  // Always ends, since a half-full table has an empty slot to stop at.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::size_t at = sectionSlots_[slot];
    if (at == 0) return slot;
    const Section& s = sections_[at - 1];
    // The hash is compared first, so CompareNames runs only on likely matches.
    if (s.hash == hash && CompareNames(s.name, name) == 0) return slot;
  }
}

std::size_t TIniContent::EntrySlot(const Section& section, std::uint64_t hash, std::string_view key) const {
  const std::size_t mask = section.slotCount - 1;
  for (std::size_t probe = hash & mask;; probe = (probe + 1) & mask) {
    // The probe wraps within the section's own slots, so a key of another section is never found
    // here.
    const std::size_t slot = section.slotBegin + probe;
    const std::size_t at = entrySlots_[slot];
    if (at == 0) return slot;
    const Entry& e = entries_[at - 1];
    if (e.hash == hash && CompareNames(View(e.key), key) == 0) return slot;
  }
}

const TIniContent::Section* TIniContent::FindSection(std::string_view section) const {
  // Empty only in a default-made content; any parse assigns at least 2 slots.
  if (sectionSlots_.empty()) return nullptr;
  const std::size_t at = sectionSlots_[SectionSlot(HashName(0, section), section)];
  return at == 0 ? nullptr : &sections_[at - 1];
}

const TIniContent::Entry* TIniContent::FindEntry(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return nullptr;
  const std::size_t at = entrySlots_[EntrySlot(*found, HashName(0, key), key)];
  return at == 0 ? nullptr : &entries_[at - 1];
}

std::optional<std::string_view> TIniContent::Find(std::string_view section, std::string_view key) const {
  const Entry* entry = FindEntry(section, key);
  if (!entry) return std::nullopt;
  return View(entry->value);
}

std::string TIniContent::ReadString(std::string_view section, std::string_view key,
                                    const std::string& def) const {
  const Entry* entry = FindEntry(section, key);
  return entry ? std::string(View(entry->value)) : def;
}

std::size_t TIniContent::KeyLine(std::string_view section, std::string_view key) const {
  const Entry* entry = FindEntry(section, key);
  return entry ? entry->line : std::string::npos;
}

std::vector<std::string> TIniContent::SectionKeys(const Section& section) const {
  std::vector<std::string> keys;
  keys.reserve(section.count);
  for (std::size_t i = section.first; i < section.first + section.count; ++i) keys.emplace_back(View(entries_[i].key));
  return keys;
}

std::vector<std::string> TIniContent::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

// index must be below LineCount().
std::string_view TIniContent::Line(std::size_t index) const { return View(lines_[index]); }

std::vector<std::string> TIniContent::CopyLines() const {
  std::vector<std::string> lines;
  lines.reserve(lines_.size());
  for (const Span& line : lines_) lines.emplace_back(View(line));
  return lines;
}
