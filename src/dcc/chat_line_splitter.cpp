/*
 * Cuts incoming chat bytes into lines, keeps the unfinished tail in pending_ between calls, and
 * cuts any line at kLongestLine bytes.
 */
#include "dcc/chat_line_splitter.h"

std::vector<std::string> TChatLineSplitter::Feed(std::string_view bytes) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view piece = bytes.substr(0, end);
    // Never more than the bound in one line, however the reads fall.
    const std::size_t room = kLongestLine - pending_.size();
    pending_.append(piece.substr(0, room));
    // The line is full: 65530 bytes pending plus a 10-byte piece emit a 65536-byte line, and the
    // piece's last 4 bytes go round again to start the next.
    if (piece.size() >= room) {
      lines.push_back(std::move(pending_));
      pending_.clear();
      bytes.remove_prefix(room);
      continue;
    }
    if (end == std::string_view::npos) break;
    if (!pending_.empty()) lines.push_back(std::move(pending_));
    pending_.clear();
    bytes.remove_prefix(end + 1);
  }
  return lines;
}
