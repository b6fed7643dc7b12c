#include "text/positional_format.h"

#include <cstddef>

namespace {

template <typename Args>
std::string Format(std::string_view pattern, const Args& args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  std::size_t next = 0;  // argument taken by a plain "%s"
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '%') {
      out.push_back('%');
      i = j + 1;
      continue;
    }
    // "%" [digits ":"] "s"; the index is read with a bound so that a long run
    // of digits cannot overflow.
    std::size_t index = next;
    std::size_t digits = 0;
    std::size_t value = 0;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
      if (digits < 6) value = value * 10 + static_cast<std::size_t>(pattern[j] - '0');
      ++digits;
      ++j;
    }
    bool wellFormed = true;
    if (digits > 0) {
      if (j < pattern.size() && pattern[j] == ':' && digits <= 6) {
        index = value;
        ++j;
      } else {
        wellFormed = false;
      }
    }
    if (wellFormed && j < pattern.size() && (pattern[j] == 's' || pattern[j] == 'S') && index < args.size()) {
      out += *(args.begin() + index);
      next = index + 1;
      i = j + 1;
      continue;
    }
    // Not a placeholder this formatter can fill: keep the "%" and go on
    // with the next character as ordinary text.
    out.push_back('%');
    ++i;
  }
  return out;
}

}  // namespace

std::string FormatPositional(std::string_view pattern, const std::vector<std::string>& args) {
  return Format(pattern, args);
}

std::string FormatPositional(std::string_view pattern, std::initializer_list<std::string_view> args) {
  return Format(pattern, args);
}
