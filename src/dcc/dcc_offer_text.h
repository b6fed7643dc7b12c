#pragma once
// The words of a DCC offer as they travel in the CTCP text: the address (an
// IPv4 address as the decimal text of its 32-bit value), the file name, the
// size, and what a receiving side makes of them before anything touches
// the disk.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// «a.b.c.d» as a·16777216 + b·65536 + c·256 + d, in full (never negative);
// a part that is not a decimal number counts as 0.
std::string EncodeDccAddress(std::string_view dotted);

// An offer's address back to its 32-bit value; 0 (an invalid offer) when it
// is not a number. Texts of 10 characters or more are read as two numbers
// (all but the last five characters, and those five) combined in 32-bit
// arithmetic, as the other side wrote them.
std::uint32_t DecodeDccAddress(std::string_view text);

// «a.b.c.d»; empty for 0.
std::string DottedDccAddress(std::uint32_t address);

// The address an offer of ours carries. An offer holds an IPv4 address
// only, so over a link whose own address is IPv6 it names the machine's
// IPv4 address instead: the first of `machineIPv4` (the interfaces'
// addresses, loopback last) that the other side can reach, where a
// loopback address counts only when the link itself runs over the
// loopback. Nothing when the machine has no such address. An IPv4 link
// address (or none yet) is taken as it is.
std::optional<std::string> DccOfferAddress(std::string_view linkAddress, const std::vector<std::string>& machineIPv4);

// A port of an offer: 1024..65535, or nothing (a privileged or malformed
// port opens no dialog).
std::optional<std::uint16_t> DccOfferPort(std::string_view text);

// What goes in an offer for a file: its name without the folder, every
// space made "_".
std::string DccOfferedName(std::string_view path);

// The CTCP texts (without the bytes 1 around them) of the three offers:
// «DCC SEND ⟨name⟩ ⟨address⟩ ⟨port⟩ ⟨size⟩» with the name as DccOfferedName
// makes it and the address as EncodeDccAddress writes it; «DCC CHAT ⟨kind⟩
// ⟨address⟩ ⟨port⟩»; «DCC CHAT CONFERENCE ⟨address⟩».
std::string DccSendOffer(std::string_view path, std::string_view dottedAddress, std::uint16_t port,
                         std::uint64_t size);
std::string DccChatOffer(std::string_view kind, std::string_view dottedAddress, std::uint16_t port);
std::string DccConferenceOffer(std::string_view dottedAddress);

// What a received file may be called: the offered name without its
// invisible format characters (bidirectional controls, zero-width and the
// like, which would let "exe" pass for "jpg"), reduced to its last path
// component ("/" and "\\" both separate); nothing when that is empty, "."
// or "..", holds a control byte, or is longer than 255 bytes. Nothing is
// ever written outside the folder the user chose.
std::optional<std::string> DccSafeFileName(std::string_view offered);
// The same; `cleaned` tells whether invisible characters were taken out.
std::optional<std::string> DccSafeFileName(std::string_view offered, bool& cleaned);

// The size in the confirmation dialog: kilobytes rounded up; a size that is
// not a number counts as 0.
std::uint64_t DccSizeKilobytes(std::string_view size);
