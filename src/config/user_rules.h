#pragma once
// What the protocol engine asks of the database of known users. Each query
// takes an address nick!user@host and, where it matters, a channel. Until a
// database is installed nobody is known and every answer is "no".
#include <optional>
#include <string>
#include <vector>

// Whether some traffic of a person is ignored, and how the user wants to
// hear of it: at all (advise), and in the active window rather than the
// server window. For private messages also the automatic reply.
struct TIgnoreAnswer {
  bool ignored = false;
  bool advise = false;                // tell the user about the ignored traffic
  bool adviseInActiveWindow = false;  // and tell it in the active window
  bool reply = false;                 // private messages only: answer it
  std::string replyText;              // with this text, "%s" for the nick
};

class TUserRules {
 public:
  virtual ~TUserRules() = default;
  // The greeting for somebody who joins, with "%s" standing for the nick.
  virtual std::optional<std::string> Greeting(const std::string& address, const std::string& channel) const {
    return std::nullopt;
  }
  // Somebody to ban on joining; the text is the kick reason (may be empty).
  virtual std::optional<std::string> AutoBanReason(const std::string& address, const std::string& channel) const {
    return std::nullopt;
  }
  virtual bool AutoOp(const std::string& address, const std::string& channel) const { return false; }
  virtual bool AutoVoice(const std::string& address, const std::string& channel) const { return false; }
  virtual bool OnNotifyList(const std::string& address) const { return false; }
  // The nick fields of the enabled users on the notify list, in order.
  virtual std::vector<std::string> NotifyNickFields() const { return {}; }
  // Messages on a channel, private messages, DCC chats and DCC files.
  virtual TIgnoreAnswer IgnoreOnChannel(const std::string& address, const std::string& channel) const { return {}; }
  virtual TIgnoreAnswer IgnoreQuery(const std::string& address) const { return {}; }
  virtual TIgnoreAnswer IgnoreDCCChat(const std::string& address) const { return {}; }
  virtual TIgnoreAnswer IgnoreDCCFiles(const std::string& address) const { return {}; }
  // Whether the person may have op (voice) on the channel for the password.
  virtual bool OpRequest(const std::string& address, const std::string& channel, const std::string& password) const {
    return false;
  }
  virtual bool VoiceRequest(const std::string& address, const std::string& channel,
                            const std::string& password) const {
    return false;
  }
};

// Never null.
const TUserRules& UserRules();
// nullptr puts back the empty rules.
void SetUserRules(const TUserRules* rules);
