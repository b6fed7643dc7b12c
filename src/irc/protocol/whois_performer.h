#pragma once
// The waiter of a query window's "Chi è ?": it reads the who-is replies about
// the partner into the window's who-is panel, and shows the panel when the
// who-is ends (unless the server said there is no such nick). Registered at
// the head of the link's list, keyed by the partner's nick.
#include <cstdint>
#include <memory>

#include "irc/protocol/waiters.h"

class TUserForm;
class TWhoisPanel;

class TQueryWhoisPerformer : public TEventPerformer {
 public:
  TQueryWhoisPerformer(TIRCServerLink& link, TUserForm& window);
  bool Perform(TIRCEvent& event, bool& continueFlag) override;

 private:
  // Answers whether the event was a reply of this who-is.
  bool Take(TIRCEvent& event, TWhoisPanel& panel);

  TUserForm& window_;  // valid while panel_ is
  std::weak_ptr<TWhoisPanel> panel_;
  std::uint64_t request_;
};

// "Chi è ?" of a query window: hides the panel when it shows; else starts a
// quiet who-is of the partner (no who-is dialog) whose replies fill it.
void QueryWhois(TIRCServerLink& link, TUserForm& window);
