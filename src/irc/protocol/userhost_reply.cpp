/*
 * Parses a USERHOST reply into nick and user@host pairs. It drops a trailing '*' from the nick and
 * a leading '+' or '-' from the user@host, and skips words that lack an '='.
 */
#include "irc/protocol/userhost_reply.h"

#include "config/names.h"

std::vector<TUserHostEntry> ParseUserHostReply(std::string_view text) {
  std::vector<TUserHostEntry> entries;
  for (std::string_view item : SplitWords(text)) {
    std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    std::string nick(item.substr(0, eq));
    if (!nick.empty() && nick.back() == '*') nick.pop_back();
    std::string userHost(item.substr(eq + 1));
    // So "bob*=+u@h" gives nick "bob" and user@host "u@h".
    if (!userHost.empty() && (userHost[0] == '+' || userHost[0] == '-')) userHost.erase(0, 1);
    if (nick.empty() || userHost.empty()) continue;
    entries.push_back({nick, userHost});
  }
  return entries;
}
