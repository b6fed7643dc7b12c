/*
 * Turns the parts of a DCC offer into CTCP text and reads received offers back. Every number goes
 * through the local Decimal reader, which refuses signs, blanks, empty text and overflow. The
 * writing side (EncodeDccAddress, DccOfferedName, DccOfferAddress and the three offer builders)
 * serves offers we make. The reading side (DecodeDccAddress, DccOfferPort, DccSafeFileName,
 * DccSizeKilobytes) serves offers we receive, and DottedDccAddress turns a decoded value back into
 * dotted form. No state is kept between calls.
 */
#include "dcc/dcc_offer_text.h"

#include <limits>

#include "config/names.h"
#include "text/invisible_chars.h"

namespace {

// Digits only, and no more than fit: an offer's numbers are never signed.
std::optional<std::uint64_t> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // This is checked before multiplying: value·10+digit stays within 64 bits only when value ≤
    // (max−digit)/10, so a longer text gives nothing instead of wrapping.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::string EncodeDccAddress(std::string_view dotted) {
  std::uint64_t value = 0;
  int part = 0;
  std::size_t start = 0;
  while (part < 4) {
    const std::size_t dot = dotted.find('.', start);
    const std::string_view piece = dotted.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Ten digits at most, so that the sum cannot overflow whatever comes.
    std::uint64_t number = 0;
    if (piece.size() <= 10) number = Decimal(piece).value_or(0);
    value = value * 256 + number;
    ++part;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // Example: "10.1" ends after two parts with 2561, then is shifted twice, giving 2561·65536 =
  // 167837696, the same value as 10.1.0.0.
  for (; part < 4; ++part) value *= 256;  // missing parts are 0
  return std::to_string(value);
}

std::uint32_t DecodeDccAddress(std::string_view text) {
  const std::string trimmed = Trim(text);
  text = trimmed;
  // Below ten characters the value is under 10^9, so it fits 32 bits as it is.
  if (text.size() < 10) return static_cast<std::uint32_t>(Decimal(text).value_or(0));
  // The text is split five digits from the end. "3232235521" reads as 32322·100000 + 35521 =
  // 3232235521, while "4294967296" also sums to 4294967296, which wraps to 0 in the cast.
  const auto head = Decimal(text.substr(0, text.size() - 5));
  const auto tail = Decimal(text.substr(text.size() - 5));
  // A high part beyond 32 bits is no number the writer could have meant.
  if (!head || !tail || *head > std::numeric_limits<std::uint32_t>::max()) return 0;
  // 32-bit arithmetic, as the writer's: the sum wraps.
  return static_cast<std::uint32_t>(*head * 100000u + *tail);
}

std::string DottedDccAddress(std::uint32_t address) {
  if (address == 0) return {};
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<std::uint16_t> DccOfferPort(std::string_view text) {
  // Trimming comes first, so " 5000 " is port 5000; 80 or 70000 give nothing.
  const auto port = Decimal(Trim(text));
  if (!port || *port < 1024 || *port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*port);
}

std::string DccOfferedName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // Only "/" separates here, unlike DccSafeFileName: "/home/u/my file.txt" becomes "my_file.txt".
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

std::string DccSendOffer(std::string_view path, std::string_view dottedAddress, std::uint16_t port,
                         std::uint64_t size) {
  return "DCC SEND " + DccOfferedName(path) + " " + EncodeDccAddress(dottedAddress) + " " + std::to_string(port) +
         " " + std::to_string(size);
}

std::optional<std::string> DccOfferAddress(std::string_view linkAddress, const std::vector<std::string>& machineIPv4) {
  // No colon means an IPv4 address or an empty one, and either is returned unchanged.
  if (linkAddress.find(':') == std::string_view::npos) return std::string(linkAddress);
  const bool overLoopback = linkAddress == "::1";
  for (const std::string& address : machineIPv4) {
    // A 127.x address is skipped unless the link itself is "::1", where the peer runs on this
    // machine.
    if (address.empty() || (!overLoopback && address.rfind("127.", 0) == 0)) continue;
    return address;
  }
  return std::nullopt;
}

std::string DccChatOffer(std::string_view kind, std::string_view dottedAddress, std::uint16_t port) {
  return "DCC CHAT " + std::string(kind) + " " + EncodeDccAddress(dottedAddress) + " " + std::to_string(port);
}

std::string DccConferenceOffer(std::string_view dottedAddress) {
  return "DCC CHAT CONFERENCE " + EncodeDccAddress(dottedAddress);
}

std::optional<std::string> DccSafeFileName(std::string_view offered) {
  bool cleaned = false;
  return DccSafeFileName(offered, cleaned);
}

std::optional<std::string> DccSafeFileName(std::string_view offered, bool& cleaned) {
  // Taken out first, so that what is left is judged as it will be shown.
  const std::string visible = WithoutInvisibleFormatChars(offered, &cleaned);
  const std::size_t separator = visible.find_last_of("/\\");
  const std::string_view name =
      separator == std::string::npos ? std::string_view(visible) : std::string_view(visible).substr(separator + 1);
  // These checks apply to the last component, after the invisible characters have been removed.
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return std::nullopt;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  return std::string(name);
}

std::uint64_t DccSizeKilobytes(std::string_view size) {
  const std::uint64_t bytes = Decimal(Trim(size)).value_or(0);
  // Rounds up: 1025 bytes shows as 2, 1024 as 1, and 0 as 0.
  return bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
}
