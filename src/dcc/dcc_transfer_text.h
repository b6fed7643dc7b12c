#pragma once
// What the transfer windows compute from their counts: the acknowledgement
// a receiver sends after every read (the running byte count as four bytes,
// most significant first, taken modulo 2^32 as other clients do), the
// remaining time in words, and whether a received file is opened.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The acknowledgement of `received` bytes.
std::array<unsigned char, 4> DccAcknowledgement(std::uint64_t received);
// The count four bytes acknowledge.
std::uint32_t DccAcknowledged(const unsigned char* bytes);

// «1 ora, 2 minuti, 5 secondi»: days, hours, minutes and seconds, each only
// when not zero, in that order; "0 secondi" for none.
std::string DccDurationText(std::uint64_t seconds);

// Whether a received file is opened once complete. `mode` 1 opens only the
// extensions in `onlyList`, 2 all but those in `excludeList`, any other
// value everything; the lists are comma-separated and compared as names are.
bool DccOpensReceivedFile(std::string_view path, int mode, std::string_view onlyList, std::string_view excludeList);
