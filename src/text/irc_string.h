#pragma once
// One stored line of a text view: the formatted text as handed in, its
// category and the moment it arrived, and what the view draws from it (the
// text in the category's colour, parsed into plain text and attributes).
#include <cstdint>
#include <string>
#include <string_view>

#include "text/formatting.h"

class TIRCString {
 public:
  // The creation time is now unless given.
  TIRCString();
  explicit TIRCString(std::int64_t createdUnix);
  // Created now with its category and text, computed once.
  TIRCString(int category, std::string_view text);

  // Seconds since 1970 UTC.
  std::int64_t Created() const { return created_; }

  int Category() const { return category_; }
  const std::string& Text() const { return text_; }
  // Made when asked: the view draws from the parsed form, and a thousand
  // lines need not carry a third copy of their text.
  std::string ColoredText() const;
  const std::string& PlainText() const { return plain_; }
  const TAttributeList& Attributes() const { return attributes_; }

  // Either one recomputes the coloured and parsed forms, but only when the
  // value really changes.
  void SetCategory(int category);
  void SetText(std::string_view text);

 private:
  void Recompute();

  std::int64_t created_;
  std::uint8_t category_ = 0;
  std::string text_;
  std::string plain_;
  TAttributeList attributes_;
};
