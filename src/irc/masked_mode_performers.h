#pragma once
// The waiters of the ban commands. Setting a masked mode needs the address
// of each nick (a USERHOST request); unsetting needs the channel's list of
// masks and the addresses, so that every mask that matches is lifted.
#include <functional>
#include <string>
#include <vector>

#include "irc/event_performer.h"

// One USERHOST entry: nick, optional "*", "=", optional "+" or "-", user@host.
struct TUserHostEntry {
  std::string nick;
  std::string userHost;
};
std::vector<TUserHostEntry> ParseUserHostReply(std::string_view text);

// What a ban command hands over; `apply` receives the channel, these values
// and the space-separated list of nick!user@host addresses.
struct TMaskedModeRequest {
  std::string channel;
  char mode = 'b';
  int option1 = 0;
  int option2 = 0;
  bool timed = false;
  std::string text;
  std::function<void(const TMaskedModeRequest&, const std::string& addresses)> apply;
};

class TSetMaskedModeEventPerformer : public TEventPerformer {
 public:
  TSetMaskedModeEventPerformer(TIRCServerLink& link, TMaskedModeRequest request, std::vector<std::string> nicks);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;
  const std::vector<std::string>& PendingNicks() const { return pending_; }

 private:
  bool TakePending(const std::string& nick);

  TMaskedModeRequest request_;
  std::vector<std::string> pending_;
};

class TUnsetMaskedModeEventPerformer : public TEventPerformer {
 public:
  TUnsetMaskedModeEventPerformer(TIRCServerLink& link, const std::string& channel, char mode);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;

 private:
  void TryToFinish();

  char mode_;
  std::string entryNumeric_, endNumeric_;
  bool listComplete_ = false;
  bool addressesComplete_ = false;
  std::vector<std::string> entries_;
  std::vector<std::string> addresses_;
};
