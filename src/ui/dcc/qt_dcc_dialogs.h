#pragma once
// The DCC questions as Qt dialogs. Offers from others come quietly, never
// taking the keyboard; the questions the user asked for are modal.
#include "irc/desktop_port/dcc_dialogs.h"

class TQtDccDialogs : public TDccDialogs {
 public:
  std::optional<std::string> ConfirmFile(const TDccFileQuestion& question) override;
  bool ConfirmChat(const TDccPeer& peer, const TDccDeclineTime& time) override;
  bool ConfirmConference(const TDccPeer& peer, const TDccDeclineTime& time) override;
  TOverwriteAnswer AskOverwrite(const std::string& path) override;
  std::optional<TFileAndNick> ChooseFileAndNick(const std::string& nick,
                                                const std::vector<std::string>& recentNicks) override;
};
