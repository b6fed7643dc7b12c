#pragma once
// What the client knows of one channel the user is in, whether or not a
// window shows it: the members, the channel's modes with its limit and key,
// the user's own modes there, the topic, and whether the user is in the
// channel at all. The channel's target owns it; the dispatcher and the
// waiters change it through the target list; the channel window, the menus,
// the dialogs and the commands read it. A window that shows it registers as
// its observer and hears of each change as it happens.
#include <string>
#include <vector>

#include "irc/state/channel_members.h"

class TChannelObserver : public TMembersObserver {
 public:
  virtual void OwnModesChanged() = 0;
  virtual void ChannelModesChanged() = 0;
  virtual void JoinedChanged() = 0;

 protected:
  ~TChannelObserver() = default;
};

class TChannelState {
 public:
  TChannelState() = default;
  TChannelState(const TChannelState&) = delete;
  TChannelState& operator=(const TChannelState&) = delete;

  // One observer at most; nullptr for none.
  void SetObserver(TChannelObserver* observer);

  TChannelMembers& Members() { return members_; }
  const TChannelMembers& Members() const { return members_; }

  // Someone spoke: Tab offers those who spoke last before the rest
  // (TChannelUser::LastSpoke).
  void NoteSpeaker(const std::string& nick) { members_.NoteSpeaker(nick); }

  // Letters of "psitmnlk" set on the channel, in the order first set.
  const std::string& ChannelModes() const { return channelModes_; }
  // Letters of "obv" the user holds here; never both o and v.
  const std::string& OwnModes() const { return ownModes_; }
  // Walks "+ab-c": known letters are added with "+" (once, in the order
  // received) and removed with "-", without regard to case. For the channel's
  // modes, "+l" takes the limit and "k" the key from `arguments`, in order,
  // when there are any; "-l" forgets the limit, "-k" the key.
  void ApplyChannelModes(const std::string& modeString, const std::vector<std::string>& arguments = {});
  void ApplyOwnModes(const std::string& modeString);
  // Whether every one of the letters is set; false for none.
  bool HasOwnModes(const std::string& letters) const;
  bool HasChannelModes(const std::string& letters) const;
  // Where a member without voice cannot speak.
  bool Moderated() const { return channelModes_.find('m') != std::string::npos; }
  // The limit and key as last reported with their modes; empty when unknown.
  const std::string& Limit() const { return limit_; }
  const std::string& Key() const { return key_; }

  const std::string& Topic() const { return topic_; }
  void SetTopic(const std::string& topic) { topic_ = topic; }

  // Whether the user is in the channel: after a kick the channel (and its
  // window) stays, empty and without modes, until the user joins again.
  bool Joined() const { return joined_; }
  void SetJoined(bool joined);

 private:
  TChannelMembers members_;
  std::string channelModes_;
  std::string ownModes_;
  std::string limit_;
  std::string key_;
  std::string topic_;
  bool joined_ = true;
  TChannelObserver* observer_ = nullptr;
};
