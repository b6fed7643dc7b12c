#include "text/irc_string.h"

#include "encoding/utf8.h"
#include "text/line_time.h"
#include "text/message_categories.h"

TIRCString::TIRCString() : created_(LineTimeNow()) {}

TIRCString::TIRCString(std::int64_t createdUnix) : created_(createdUnix) {}

TIRCString::TIRCString(int category, std::string_view text)
    : created_(LineTimeNow()), category_(static_cast<std::uint8_t>(category)), text_(text) {
  Recompute();
}

void TIRCString::SetCategory(int category) {
  auto value = static_cast<std::uint8_t>(category);
  if (value == category_) return;
  category_ = value;
  Recompute();
}

void TIRCString::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  Recompute();
}

std::string TIRCString::ColoredText() const { return ColorizeCategory(category_, text_); }

void TIRCString::Recompute() {
  // What the view draws is valid UTF-8 even when a line was not: such a
  // line is read as Windows-1252 (the codes are the same bytes there), so
  // every byte is a character to place, paint and copy.
  std::string colored = ColorizeCategory(category_, text_);
  if (!utf8::IsValid(colored)) colored = utf8::FromCp1252(colored);
  TParsedText parsed = ParseFormatting(colored);
  plain_ = std::move(parsed.plain);
  attributes_ = std::move(parsed.attributes);
}
