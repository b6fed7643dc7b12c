#pragma once
// One known person of the user database: the address masks that recognise
// them and the rules the engine applies to them. The field names are those
// of the user list dialog's controls, which edit them in place.
#include <string>
#include <string_view>
#include <vector>

// Whether a channel is on one of an entry's channel lists: a comma list of
// names compared under IRC case rules, both sides trimmed. A list with
// nothing in it means every channel, so a rule switched on without a list
// applies everywhere.
bool InChannelList(std::string_view channels, std::string_view channel);

// Who may obtain op (or voice) from the local user by asking for it.
struct TOpVoiceRequestFlags {
  bool Active = false;
  bool PasswordNeeded = true;
  std::string Password;
  bool OnChannels = true;  // only on Channels; false: on every channel
  std::string Channels;

  // A request for `channel` with `password` is granted. Passwords are
  // compared like nicks, without regard to case.
  bool Allows(std::string_view channel, std::string_view password) const;

  bool operator==(const TOpVoiceRequestFlags&) const = default;
};

class TIRCUser {
 public:
  // A new entry, as the dialog creates it before naming it: the request
  // passwords start as a copy of that first name.
  TIRCUser();

  std::string Name = "User1";
  bool Active = false;  // no rule of an inactive entry applies
  std::vector<std::string> Masks;
  bool Notify = false;
  std::string NotifyNicks;  // comma list of nick masks
  std::string Description;

  bool AutoOp = false;
  std::string AutoOpChannels;
  // Kept and edited, but no rule applies them on join.
  bool AutoDeOp = false;
  std::string AutoDeOpChannels;
  bool AutoVoice = false;
  std::string AutoVoiceChannels;
  bool AutoDeVoice = false;
  std::string AutoDeVoiceChannels;
  bool AutoBan = false;
  std::string AutoBanChannels;
  std::string AutoBanMessage;  // kick message, "%s" for the nick
  bool AutoHi = false;
  std::string AutoHiChannels;
  std::string AutoHiMessage;  // greeting, "%s" for the nick

  TOpVoiceRequestFlags OpRequest;
  TOpVoiceRequestFlags VoiceRequest;

  // Each kind of ignored traffic: the switch, whether to tell the user about
  // an ignored message, and whether to tell it in the active window.
  bool IgnoreChannels = false;
  bool CHN_UserIgnoredAdvise = false;
  bool CHN_AdviseOnActWnd = false;
  std::string IgnoreChnList;
  bool IgnoreQuery = false;
  bool QUERY_UserIgnoredAdvise = true;
  bool QUERY_AdviseOnActWnd = false;
  bool IgnoreQueryReply = false;
  std::string IgnoreQueryReplyText;  // "%s" for the nick
  bool IgnoreDCCChat = false;
  bool DCC_Chat_UserIgnoredAdvise = true;
  bool DCC_Chat_AdviseOnActWnd = false;
  bool IgnoreDCCFiles = false;
  bool DCC_Send_UserIgnoredAdvise = false;
  bool DCC_Send_AdviseOnActWnd = false;

  // Names are kept trimmed; the dialog names entries through this.
  void SetName(std::string_view name);

  // One of the masks matches the address nick!user@host.
  bool MatchesAddress(std::string_view address) const;

  // The masks as one text, each followed by CR LF, as the dialog's memo
  // and the file hold them; read back, a line ends at CR LF, CR or LF.
  std::string MasksText() const;
  void SetMasksText(std::string_view text);

  bool operator==(const TIRCUser&) const = default;
};
