#include "text/irc_string.h"

#include "platform/clock.h"
#include "text/message_categories.h"

TIRCString::TIRCString() : created_(platform::NowUnix()) {}

TIRCString::TIRCString(std::int64_t createdUnix) : created_(createdUnix) {}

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
  plain_.shrink_to_fit();
  attributes_.shrink_to_fit();
}
