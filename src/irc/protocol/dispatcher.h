#pragma once
// The dispatcher of a link: every event that no waiter consumed is matched
// against the handlers in a fixed order, and the first that applies shows it
// in the right window and updates the link's state. What nothing handles
// ends in the fall-through line of the server window.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "irc/protocol/batches.h"

class TIRCEvent;
class TIRCServerLink;
struct TReplyRow;

class TIRCDispatcher {
 public:
  // Longest nick (or server name in a prefix) the engine accepts, in bytes.
  static constexpr std::size_t kMaxNickLength = 128;

  explicit TIRCDispatcher(TIRCServerLink& link) : link_(link) {}
  void Dispatch(TIRCEvent& event);
  // A new connection: what was learnt of the other users in the last one
  // (their away messages) no longer holds. A netsplit or netjoin the server
  // never ended is shown as far as it came.
  void NewSession();
  const TBatches& Batches() const { return batches_; }
  // Most nicks a netsplit or netjoin line names; the others are counted.
  static constexpr std::size_t kMostNamedInBatchLine = 30;

  // Most away messages remembered at once; past it they are forgotten and
  // each is shown once more.
  static constexpr std::size_t kMaxAwayMessages = 4096;

 private:
  // Commands.
  void Ping(TIRCEvent& e);
  void Error(TIRCEvent& e);
  void Wallops(TIRCEvent& e);
  void ChannelTopic(TIRCEvent& e);
  void Join(TIRCEvent& e);
  void Part(TIRCEvent& e);
  void Quit(TIRCEvent& e);
  void UserMode(TIRCEvent& e);
  void Invite(TIRCEvent& e);
  void Nick(TIRCEvent& e);
  void Away(TIRCEvent& e);
  void Account(TIRCEvent& e);
  void ChangeHost(TIRCEvent& e);
  bool InviteOfOthers(TIRCEvent& e);
  void Batch(TIRCEvent& e);
  // The one line of a netsplit or netjoin, in each window that knew someone
  // of it.
  void ShowBatchEnd(const TBatches::Batch& batch);
  void WhoFlags(TIRCEvent& e);
  void MemberModes(TIRCEvent& e);
  void MemberRank(TIRCEvent& e);
  void MaskModes(TIRCEvent& e);
  void ChannelModeEvent(TIRCEvent& e);
  void Kick(TIRCEvent& e);
  // Messages, notices and CTCP.
  void Ctcp(TIRCEvent& e);
  void Action(TIRCEvent& e);
  void DccOffer(TIRCEvent& e);
  void CtcpReply(TIRCEvent& e);
  void ChannelMessage(TIRCEvent& e);
  void PrivateMessage(TIRCEvent& e);
  void Notice(TIRCEvent& e);
  // Numeric replies.
  bool OwnModesAndLists(TIRCEvent& e);
  bool InviteReply(TIRCEvent& e);
  bool TopicReplies(TIRCEvent& e);
  void Numeric(TIRCEvent& e);
  bool ShowReplyRow(const TReplyRow& row, TIRCEvent& e);
  bool ChannelReplies(TIRCEvent& e);
  bool WhoisIdle(TIRCEvent& e);
  bool PresenceReplies(TIRCEvent& e);
  bool EndOfMotd(TIRCEvent& e);
  bool LinksAndList(TIRCEvent& e);
  void FallThrough(TIRCEvent& e);
  bool FromOwnServer(const TIRCEvent& e) const;

  // Whether the away message of a nick is news: every message sent to an
  // away user brings the same 301 again.
  bool AwayMessageIsNew(const std::string& nick, const std::string& message);

  TIRCServerLink& link_;
  // The last away message shown of each nick, by its IRC upper case.
  std::unordered_map<std::string, std::string> awayMessages_;
  // The nick of the who-is under way: its away line is always shown, since
  // the user asked about that person.
  std::string whoisNick_;
  TBatches batches_;
};

// The nicks of a 303 reply verb: "è" for one, "sono" for more.
std::string IsonLine(const std::string& nicks, const std::string& network);
