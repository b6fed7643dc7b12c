#include "web/rich_text_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "encoding/utf8.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Elements that never hold others.
bool IsVoid(const std::string& name) {
  return IsOneOf(name, {"br", "img", "hr", "meta", "link", "input", "col", "area", "base", "wbr", "source", "param",
                        "embed", "track", "basefont", "frame", "isindex", "keygen"});
}

// Elements a new one of the same kind closes, as browsers and Qt read them.
bool ClosesItsKind(const std::string& name) {
  return IsOneOf(name, {"p", "li", "td", "th", "tr", "option", "dt", "dd"});
}

bool IsBlock(const std::string& name) {
  return IsOneOf(name, {"br", "p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table", "ul", "ol", "pre",
                        "blockquote", "hr", "dt", "dd"});
}

// One tag of the page: where it ends, its lower-case name, and its kind.
struct TTag {
  std::size_t end = 0;  // past the '>'
  std::string name;
  bool closing = false;
  bool selfClosing = false;
  bool markup = false;  // a comment, a declaration or a processing instruction
};

// Reads the tag at `at` (a '<'); with `quotes`, quoted attribute values may
// hold '>'. A '<' that starts no tag reads as a tag of no name that ends at
// once.
TTag ReadTag(std::string_view page, std::size_t at, bool quotes = true) {
  TTag tag;
  if (page.substr(at, 4) == "<!--") {
    const std::size_t close = page.find("-->", at + 4);
    tag.end = close == std::string_view::npos ? page.size() : close + 3;
    tag.markup = true;
    return tag;
  }
  std::size_t i = at + 1;
  if (i < page.size() && (page[i] == '!' || page[i] == '?')) {
    const std::size_t close = page.find('>', i);
    tag.end = close == std::string_view::npos ? page.size() : close + 1;
    tag.markup = true;
    return tag;
  }
  if (i < page.size() && page[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < page.size() && std::isalnum(static_cast<unsigned char>(page[i]))) ++i;
  if (i == nameStart) {
    tag.end = at + 1;  // a lone '<' is text
    return tag;
  }
  tag.name = Lower(page.substr(nameStart, i - nameStart));
  char quote = 0;
  for (; i < page.size(); ++i) {
    const char c = page[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (quotes && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '>') {
      tag.selfClosing = i > 0 && page[i - 1] == '/';
      tag.end = i + 1;
      return tag;
    }
  }
  tag.end = page.size();
  return tag;
}

void AppendEntity(std::string& out, std::string_view entity) {
  static constexpr std::array<std::pair<const char*, const char*>, 6> kNamed = {
      {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}}};
  for (const auto& [name, value] : kNamed)
    if (entity == name) {
      out += value;
      return;
    }
  if (entity.size() > 1 && entity[0] == '#') {
    std::uint32_t code = 0;
    const bool hex = entity[1] == 'x' || entity[1] == 'X';
    for (std::size_t i = hex ? 2 : 1; i < entity.size(); ++i) {
      const unsigned char d = static_cast<unsigned char>(entity[i]);
      int digit = -1;
      if (std::isdigit(d)) digit = d - '0';
      else if (hex && std::isxdigit(d)) digit = std::tolower(d) - 'a' + 10;
      if (digit < 0 || code > 0x10FFFF) return;
      code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // Control characters and what is no character at all are left out.
    if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code >= 0x7F && code < 0xA0)) return;
    utf8::Append(out, static_cast<char32_t>(code));
    return;
  }
  out += '&';
  out += entity;
  out += ';';
}

}  // namespace

std::string PageText(std::string_view page, std::size_t maxBytes) {
  std::string out;
  bool blank = true;  // the text ends with a blank or a line break
  std::size_t i = 0;
  while (i < page.size() && out.size() < maxBytes + 8) {
    const char c = page[i];
    if (c == '<') {
      const TTag tag = ReadTag(page, i);
      if (tag.end == i + 1 && tag.name.empty() && !tag.markup) {
        out += '<';
        blank = false;
        ++i;
        continue;
      }
      i = tag.end;
      if (!tag.closing && !tag.selfClosing && (tag.name == "script" || tag.name == "style")) {
        const std::string close = "</" + tag.name;
        std::size_t from = i;
        std::size_t found = std::string_view::npos;
        while (from < page.size()) {
          const std::size_t lt = page.find("</", from);
          if (lt == std::string_view::npos) break;
          if (Lower(page.substr(lt, close.size())) == close) {
            found = lt;
            break;
          }
          from = lt + 2;
        }
        i = found == std::string_view::npos ? page.size() : ReadTag(page, found).end;
        continue;
      }
      if (IsBlock(tag.name) && !out.empty() && out.back() != '\n') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
        blank = true;
      }
      continue;
    }
    if (c == '&') {
      const std::size_t semi = page.find(';', i + 1);
      if (semi != std::string_view::npos && semi - i <= 10) {
        AppendEntity(out, page.substr(i + 1, semi - i - 1));
        blank = false;
        i = semi + 1;
        continue;
      }
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!blank) out += ' ';
      blank = true;
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    out += c;
    blank = false;
    ++i;
  }
  // Whole characters only, valid UTF-8 whatever the page was.
  std::string text = utf8::FromBytes(out);
  if (text.size() > maxBytes) text.resize(utf8::Floor(text, maxBytes));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text;
}

namespace {

// How deep elements go and how many there are, reading tags with or without
// quoted attribute values: a parser that reads quotes otherwise than this
// one would see other tags, so the page is measured both ways.
struct TShape {
  int depth = 0;
  int tables = 0;  // tables inside one another
  int tableCount = 0;
  int elements = 0;
};

TShape Measure(std::string_view page, bool quotes, const TRichTextLimits& limits) {
  TShape shape;
  std::vector<std::string> open;  // the elements open at this point, outermost first
  int tablesOpen = 0;
  for (std::size_t i = 0; i < page.size();) {
    if (page[i] != '<') {
      ++i;
      continue;
    }
    const TTag tag = ReadTag(page, i, quotes);
    i = std::max(tag.end, i + 1);
    if (tag.markup || tag.name.empty()) continue;
    if (tag.closing) {
      if (tag.name == "table" && tablesOpen > 0) --tablesOpen;
      // Closes the nearest open element of its name, and whatever it holds.
      const auto it = std::find(open.rbegin(), open.rend(), tag.name);
      if (it != open.rend()) open.erase(std::prev(it.base()), open.end());
      continue;
    }
    if (++shape.elements > limits.maxElements) return shape;
    // Tables are counted apart from the rest, without any rule of which
    // tag closes which: a parser that reads broken markup otherwise than
    // this one nests them no deeper than they were opened.
    if (tag.name == "table") {
      ++shape.tableCount;
      shape.tables = std::max(shape.tables, ++tablesOpen);
      if (shape.tables > limits.maxTableDepth || shape.tableCount > limits.maxTables) return shape;
    }
    if (tag.selfClosing || IsVoid(tag.name)) continue;
    if (ClosesItsKind(tag.name)) {
      // A new row ends the cells of the row before, a new cell the cell
      // before, an item the item before.
      const bool cell = tag.name == "td" || tag.name == "th";
      if (tag.name == "tr")
        while (!open.empty() && (open.back() == "td" || open.back() == "th" || open.back() == "p")) open.pop_back();
      if (!open.empty() && (open.back() == tag.name || (cell && (open.back() == "td" || open.back() == "th"))))
        open.pop_back();
    }
    open.push_back(tag.name);
    shape.depth = std::max(shape.depth, static_cast<int>(open.size()));
    if (shape.depth > limits.maxDepth) return shape;
  }
  return shape;
}

}  // namespace

TGuardedPage GuardRichText(std::string_view page, const TRichTextLimits& limits) {
  TGuardedPage guarded;
  auto flatten = [&](std::string why) {
    guarded.rich = false;
    guarded.why = std::move(why);
    guarded.text = PageText(page, limits.maxBytes);
    return guarded;
  };
  if (page.size() > limits.maxBytes)
    return flatten("Pagina mostrata come testo: troppo grande (oltre " + std::to_string(limits.maxBytes / 1024) +
                   " KB).");
  for (const bool quotes : {true, false}) {
    const TShape shape = Measure(page, quotes, limits);
    if (shape.elements > limits.maxElements)
      return flatten("Pagina mostrata come testo: troppi elementi (oltre " + std::to_string(limits.maxElements) + ").");
    if (shape.tableCount > limits.maxTables)
      return flatten("Pagina mostrata come testo: troppe tabelle (oltre " + std::to_string(limits.maxTables) + ").");
    if (shape.tables > limits.maxTableDepth)
      return flatten("Pagina mostrata come testo: troppe tabelle una dentro l'altra (oltre " +
                     std::to_string(limits.maxTableDepth) + ").");
    if (shape.depth > limits.maxDepth)
      return flatten("Pagina mostrata come testo: troppi livelli uno dentro l'altro (oltre " +
                     std::to_string(limits.maxDepth) + ").");
  }
  guarded.html = std::string(page);
  return guarded;
}
