#pragma once
// The dispatcher of a link: every event that no waiter consumed is matched
// against the handlers in a fixed order, and the first that applies shows it
// in the right window and updates the link's state. What nothing handles
// ends in the fall-through line of the server window.
#include <cstddef>
#include <string>

class TIRCEvent;
class TIRCServerLink;
struct TReplyRow;

class TIRCDispatcher {
 public:
  // Longest nick (or server name in a prefix) the engine accepts, in bytes.
  static constexpr std::size_t kMaxNickLength = 128;

  explicit TIRCDispatcher(TIRCServerLink& link) : link_(link) {}
  void Dispatch(TIRCEvent& event);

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
  void MemberModes(TIRCEvent& e);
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

  TIRCServerLink& link_;
};

// The nicks of a 303 reply verb: "è" for one, "sono" for more.
std::string IsonLine(const std::string& nicks, const std::string& network);
