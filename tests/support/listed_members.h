#pragma once
// A channel's members with the nick list that shows them, wired as a channel
// window wires them, for tests of either.
#include <string>
#include <vector>

#include "irc/state/channel_members.h"
#include "irc/windows/irc_user_list.h"

struct Listed {
  Listed() { members.SetObserver(&list); }
  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;

  TChannelMembers members;
  TIRCUserList list{members};
};

// The rows as displayed, top to bottom.
inline std::vector<std::string> Rows(const TIRCUserList& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.Count(); ++i) rows.push_back(TIRCUserList::DisplayText(list.Item(i)));
  return rows;
}

struct Member {
  const char* nick;
  bool voiced;
  bool op;
};

// Each member with the address "nick@host", one after another.
inline void AddAll(TChannelMembers& members, const std::vector<Member>& added) {
  for (const Member& m : added) members.Add(m.nick, std::string(m.nick) + "@host", m.voiced, m.op);
}
