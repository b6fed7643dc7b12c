#pragma once
// The waiters of the ban commands. Setting a masked mode needs the address
// of each nick (a USERHOST request); unsetting needs the channel's list of
// masks and the addresses, so that every mask that matches is lifted.
#include <string>
#include <vector>

#include "irc/commands/masked_modes.h"
#include "irc/protocol/userhost_reply.h"
#include "irc/protocol/waiters.h"

// Waits for the answer to one USERHOST line of a ban command, then sets the
// masks of the nicks the server knew. A nick the answer leaves out is not on
// IRC and is dropped: left waiting, it would catch the answer to somebody
// else's USERHOST later and be banned out of the blue.
class TSetMaskedModeEventPerformer : public TEventPerformer {
 public:
  TSetMaskedModeEventPerformer(TIRCServerLink& link, TMaskedModeSet request, std::vector<std::string> nicks);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;
  const std::vector<std::string>& PendingNicks() const { return pending_; }

 private:
  bool TakePending(const std::string& nick);

  TMaskedModeSet request_;
  std::vector<std::string> pending_;
};

// Collects the channel's list of masks for one mode letter and the
// addresses of the people named, then lifts every mask that matches.
class TUnsetMaskedModeEventPerformer : public TEventPerformer {
 public:
  // `addresses`: entries already given with "!"; `userHostLines`: how many
  // USERHOST answers to wait for.
  TUnsetMaskedModeEventPerformer(TIRCServerLink& link, const std::string& channel, char mode,
                                 std::vector<std::string> addresses, int userHostLines);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;

 private:
  void TryToFinish();

  char mode_;
  std::string entryNumeric_, endNumeric_;
  bool listComplete_ = false;
  int userHostLines_;
  std::vector<std::string> entries_;
  std::vector<std::string> addresses_;
};
