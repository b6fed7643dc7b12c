#include "text/message_categories.h"

#include <array>

#include "config/global_data.h"
#include "text/formatting.h"
#include "text/italian_texts.h"
#include "text/positional_format.h"

static_assert(mcCategoryCount == kMessageCategoryCount);

namespace {

struct Tables {
  std::array<std::string, mcCategoryCount> titles;
  std::array<std::string, mcCategoryCount> templates;
  std::string emptyTitle;
  std::string normalTemplate = "%s";
  Tables() {
    for (int n = 0; n < mcCategoryCount; ++n) {
      titles[n] = it_text::kCategoryTitles[n];
      templates[n] = ExpandCodeMarkers(it_text::kCategoryTemplates[n]);
    }
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

bool ContinuesColorNumber(char c) { return (c >= '0' && c <= '9') || c == ','; }

}  // namespace

bool IsValidCategory(int category) { return category >= 0 && category < mcCategoryCount; }

const std::string& CategoryTitle(int category) {
  return IsValidCategory(category) ? TheTables().titles[category] : TheTables().emptyTitle;
}

const std::string& CategoryTemplate(int category) {
  return IsValidCategory(category) ? TheTables().templates[category] : TheTables().normalTemplate;
}

int DefaultCategoryColor(int category) {
  return IsValidCategory(category) ? kDefaultMessageColors[category] : 1;
}

int CategoryColor(int category) { return GlobalData().MessageColor(category); }

void SetCategoryColor(int category, int color) {
  if (!IsValidCategory(category) || color < 0 || color >= kPaletteSize) return;
  GlobalData().WriteMessageColor(category, color);
}

std::string FormatMessage(int category, const std::vector<std::string>& args) {
  return FormatPositional(CategoryTemplate(category), args);
}

std::string FormatMessage(int category, std::initializer_list<std::string_view> args) {
  return FormatPositional(CategoryTemplate(category), args);
}

std::string ColorizeCategory(int category, std::string_view line) {
  if (category == mcNormal || !IsValidCategory(category)) return std::string(line);
  // A colour file edited by hand may hold a number outside the palette,
  // whose digits would run into the text.
  int color = CategoryColor(category);
  if (color < 0 || color >= kPaletteSize) color = DefaultCategoryColor(category);
  return ColorizeWithColor(color, line);
}

std::string ColorizeWithColor(int color, std::string_view line) {
  if (color < 0 || color >= kPaletteSize) color = 1;
  std::string prefix(1, fmt_code::Color);
  prefix += std::to_string(color);
  std::string out;
  out.reserve(line.size() + 2 * prefix.size() + 8);
  // A digit or comma right after the inserted colour number would be read
  // as part of it ("5 euro" after colour 1 would become colour 15 and lose
  // its "5"), so a pair of bold codes, which changes nothing on screen,
  // ends the number first.
  auto append_prefix = [&](std::size_t next) {
    out += prefix;
    if (next < line.size() && ContinuesColorNumber(line[next])) {
      out.push_back(fmt_code::Bold);
      out.push_back(fmt_code::Bold);
    }
  };
  append_prefix(0);
  std::size_t start = 0;
  for (std::size_t plain = line.find(fmt_code::Plain); plain != std::string_view::npos;
       plain = line.find(fmt_code::Plain, start)) {
    out.append(line.data() + start, plain + 1 - start);
    start = plain + 1;
    append_prefix(start);
  }
  out.append(line.data() + start, line.size() - start);
  return out;
}
