#pragma once
// The DCC questions as Qt dialogs, each modal over the active window.
#include "dcc/dcc_dialogs.h"

class TQtDccDialogs : public TDccDialogs {
 public:
  std::optional<std::string> ConfirmFile(const TDccFileQuestion& question) override;
  bool ConfirmChat(const TDccPeer& peer) override;
  bool ConfirmConference(const TDccPeer& peer) override;
  TOverwriteAnswer AskOverwrite(const std::string& path) override;
  std::optional<TFileAndNick> ChooseFileAndNick(const std::string& nick,
                                                const std::vector<std::string>& recentNicks) override;
};
