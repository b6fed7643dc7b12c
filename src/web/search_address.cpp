/*
 * Builds the address of the provider's search page: the trimmed text is turned into Windows-1252
 * bytes, percent-encoded, and put in place of each "%s" of the format.
 */
#include "web/search_address.h"

#include "config/names.h"
#include "encoding/utf8.h"

std::string EncodeSearchText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : utf8::ToCp1252(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      out += '+';
    } else if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
      out += c;
    } else {
      out += '%';
      // Digits are escaped too, so "1" goes out as "%31", and the Windows-1252 byte 0xE9 of "é"
      // goes out as "%E9".
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string SearchAddress(const std::string& format, const std::string& text) {
  const std::string trimmed = Trim(text);
  if (format.empty() || trimmed.empty()) return "";
  const std::string encoded = EncodeSearchText(trimmed);
  std::string out;
  std::size_t start = 0;
  // Each search starts past the last "%s" replaced, so the format "q=%s&r=%s" with "a b" gives
  // "q=a+b&r=a+b".
  for (std::size_t at = format.find("%s"); at != std::string::npos; at = format.find("%s", start)) {
    out += format.substr(start, at - start) + encoded;
    start = at + 2;
  }
  return out + format.substr(start);
}
