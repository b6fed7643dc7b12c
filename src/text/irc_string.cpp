#include "text/irc_string.h"

#include "platform/clock.h"
#include "text/message_categories.h"

TIRCString::TIRCString() : created_(platform::NowUnix()) {}

TIRCString::TIRCString(std::int64_t createdUnix) : created_(createdUnix) {}

TIRCString::TIRCString(int category, std::string_view text)
    : created_(platform::NowUnix()), category_(static_cast<std::uint8_t>(category)), text_(text) {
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

void TIRCString::Recompute() {
  colored_ = ColorizeCategory(category_, text_);
  TParsedText parsed = ParseFormatting(colored_);
  plain_ = std::move(parsed.plain);
  attributes_ = std::move(parsed.attributes);
  // Lines are kept by the thousand: no spare room in the attribute list. The
  // plain text was reserved at the coloured text's size, a few bytes over.
  if (attributes_.capacity() > attributes_.size()) attributes_.shrink_to_fit();
}
