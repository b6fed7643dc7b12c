/*
 * Turns transfer counts into text and bytes: the four-byte acknowledgement in both directions, a
 * second count in Italian unit words, and, from a path's extension, whether a received file is
 * opened.
 */
#include "dcc/dcc_transfer_text.h"

#include "config/names.h"

std::array<unsigned char, 4> DccAcknowledgement(std::uint64_t received) {
  // The cast keeps only the low 32 bits, and the bytes go most significant first; 258 becomes 00
  // 00 01 02.
  const auto count = static_cast<std::uint32_t>(received);
  return {static_cast<unsigned char>(count >> 24), static_cast<unsigned char>(count >> 16),
          static_cast<unsigned char>(count >> 8), static_cast<unsigned char>(count)};
}

std::uint32_t DccAcknowledged(const unsigned char* bytes) {
  // Reassembles the four bytes in the same order, so that
  // DccAcknowledged(DccAcknowledgement(n).data()) equals n modulo 2^32.
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

std::string DccDurationText(std::uint64_t seconds) {
  struct Unit {
    std::uint64_t seconds;
    const char* one;
    const char* many;
  };
  static const Unit kUnits[] = {
      {86400, "giorno", "giorni"}, {3600, "ora", "ore"}, {60, "minuto", "minuti"}, {1, "secondo", "secondi"}};
  std::string text;
  for (const Unit& unit : kUnits) {
    // Each unit takes its whole count and passes the remainder on; 3725 gives 1 ora, then 2 minuti
    // from 125, then 5 secondi.
    const std::uint64_t count = seconds / unit.seconds;
    seconds %= unit.seconds;
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + (count == 1 ? unit.one : unit.many);
  }
  // Zero seconds skips every unit and leaves the text empty.
  return text.empty() ? "0 secondi" : text;
}

bool DccOpensReceivedFile(std::string_view path, int mode, std::string_view onlyList, std::string_view excludeList) {
  const std::size_t slash = path.find_last_of('/');
  // Only the part after the last slash is searched for a dot, so a dot in a folder name never
  // yields an extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A name without a dot has an empty extension, and for "a.tar.gz" the extension is "gz".
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (mode == 1) return InList(onlyList, extension);
  if (mode == 2) return !InList(excludeList, extension);
  // Any mode other than 1 or 2 opens every file.
  return true;
}
