#pragma once
// The provider's search page: the text of the main bar's search field goes
// into its address percent-encoded the way the page has always read it,
// byte by byte in Windows-1252.
#include <string>

// A space becomes "+", the letters A-Z and a-z stay, every other byte
// becomes "%" and two upper-case hexadecimal digits (digits included).
// The text is UTF-8; what Windows-1252 lacks goes as "?".
std::string EncodeSearchText(const std::string& text);

// The page to open: every "%s" of the format replaced by the encoded,
// trimmed text; empty when the text or the format is empty.
std::string SearchAddress(const std::string& format, const std::string& text);
