#pragma once
// The waiter of the user's own JOIN: it takes the topic, the join line, the
// names and the end of names of the channel being joined, and removes the
// channel's window again when the join fails.
#include <string>
#include <vector>

#include "irc/protocol/waiters.h"
#include "irc/state/channel_members.h"

// The key under which a JOIN of `channel` waits: for a "!" channel the
// server's full name carries a prefix, so the key is "!*" + the short name.
std::string JoinWaiterKey(const std::string& channel);

class TJoinPerformer : public TEventPerformer {
 public:
  // `joined`: the JOIN has come already and named the channel exactly.
  TJoinPerformer(TIRCServerLink& link, const std::string& channel, bool joined = false);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;

 private:
  // The names of the replies so far wait here and go into the channel's
  // members together: a big channel's tens of thousands in a few merges instead of a
  // search and an insertion each. They go in before this waiter (at the head
  // of the list) lets any other event by, and every few thousand names, so
  // nothing ever sees the list without them.
  void FlushNames();

  std::string namesChannel_;
  std::vector<TChannelUser> names_;
  bool ownOp_ = false;
};

// Registers the waiter at the head of the link's list.
void RegisterJoinWaiter(TIRCServerLink& link, const std::string& channel);
// For a join of the user that no JOIN of the user asked for (a server or a
// bouncer joined the user, or a rejoin): the topic and names that follow
// still go to the channel's window.
void RegisterNamesWaiter(TIRCServerLink& link, const std::string& channel);
