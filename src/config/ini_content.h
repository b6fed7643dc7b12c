#pragma once
// The parsed text of one ini file, with the semantics of Windows profile
// files: section and key names without regard to ASCII case, the first
// section of a name and the first key of a name in it win, names and values
// trimmed, lines before the first section and comments (";") ignored.
// Parsed once into an index, so each read is a lookup whatever the size of
// the file; names and values are places in the one copy of the text, not
// copies of their own. The lines are kept as they were, so a write changes
// only the line it is about. Plain data: it may be built on any thread and
// handed to another.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniContent {
 public:
  struct Section {
    std::string name;        // as first spelled in the file
    std::size_t header = 0;  // line of its "[name]"
    std::size_t end = 0;     // one past its last line: the next header, or the end
    std::size_t first = 0;   // its keys: entries [first, first + count)
    std::size_t count = 0;
    std::uint64_t hash = 0;  // of the name without regard to case
    std::size_t slotBegin = 0;  // its table of keys: entrySlots_ [slotBegin, slotBegin + slotCount)
    std::size_t slotCount = 0;
  };

  TIniContent() = default;
  // `text` is the decoded file (UTF-8); lines end in LF or CR LF.
  explicit TIniContent(std::string text);

  // The value, or nothing when the section or the key is missing.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
  // The first section of that name, or nullptr.
  const Section* FindSection(std::string_view section) const;
  // The key names of a section, first occurrences in file order, as spelled.
  std::vector<std::string> SectionKeys(const Section& section) const;
  // The line of the key's first occurrence in that section, or npos.
  std::size_t KeyLine(std::string_view section, std::string_view key) const;

  const std::vector<Section>& Sections() const { return sections_; }
  std::vector<std::string> SectionNames() const;
  std::size_t LineCount() const { return lines_.size(); }
  std::string_view Line(std::size_t index) const;
  // Every line, for a writer that edits some of them.
  std::vector<std::string> CopyLines() const;
  bool CrLf() const { return crlf_; }
  // A number unique to this parse among all the parses of the run.
  std::uint64_t Version() const { return version_; }

 private:
  struct Span {
    std::size_t offset = 0, length = 0;
  };
  struct Entry {
    Span key, value;
    std::size_t line = 0;
    std::uint64_t hash = 0;  // of the key's name without regard to case
  };

  std::string_view View(Span span) const { return std::string_view(text_).substr(span.offset, span.length); }
  const Entry* FindEntry(std::string_view section, std::string_view key) const;
  std::size_t SectionSlot(std::uint64_t hash, std::string_view name) const;
  std::size_t EntrySlot(const Section& section, std::uint64_t hash, std::string_view key) const;
  void CloseSection(Section& section);

  std::string text_;
  std::vector<Span> lines_;
  bool crlf_ = false;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;  // keys of each section in file order
  // Open-addressing tables by hash: each slot is empty (0) or an index plus
  // one; each table a power of two, at most half full. One table of the
  // sections, and one of each section's keys, side by side in entrySlots_,
  // so that building and asking it stays within a small stretch of memory.
  std::vector<std::size_t> sectionSlots_, entrySlots_;
  std::uint64_t version_ = 0;
};

// The line parsers, shared with whoever edits lines: "[name]" gives the
// trimmed name; "key=value" gives both trimmed (not a comment, key not empty).
bool IniSectionHeader(std::string_view line, std::string_view& name);
bool IniKeyLine(std::string_view line, std::string_view& key, std::string_view& value);
