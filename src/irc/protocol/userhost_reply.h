#pragma once
// The USERHOST reply (302), read by the notify poll, the ban commands and
// the dispatcher alike.
#include <string>
#include <string_view>
#include <vector>

// One USERHOST entry: nick, optional "*", "=", optional "+" or "-", user@host.
struct TUserHostEntry {
  std::string nick;
  std::string userHost;
};
std::vector<TUserHostEntry> ParseUserHostReply(std::string_view text);

// The most nicks a server answers in one USERHOST.
inline constexpr int kUserHostBatch = 5;
