/*
 * Keeps one process-wide pointer to the single main window and owns the server links, freeing a
 * closed link only after the view has dropped it on a later loop turn. IdleTurn drives the
 * start-up countdown set by Shown (2 creates the link, 1 connects it or opens the dialog) and then
 * runs the deferred idle commands, asking for another idle turn while any remain.
 */
#include "irc/main_form.h"

#include <algorithm>

#include "config/global_data.h"
#include "irc/server_link.h"
#include "platform/event_loop.h"
#include "text/idle_queue.h"

namespace {
// Set by the constructor and cleared only by the instance that set it, so a destructor never
// clears the pointer to a newer window.
TMainForm* theMainForm = nullptr;
}

TMainForm* MainForm() { return theMainForm; }

TMainForm::TMainForm() { theMainForm = this; }

TMainForm::~TMainForm() {
  if (theMainForm == this) theMainForm = nullptr;
}

TIRCServerLink& TMainForm::AddLink(std::unique_ptr<TIRCServerLink> link) {
  links_.push_back(std::move(link));
  TIRCServerLink& added = *links_.back();
  if (OnLinkCreated) OnLinkCreated(added);
  return added;
}

void TMainForm::CloseLink(TIRCServerLink& link) {
  auto it = std::find_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == &link; });
  if (it == links_.end()) return;
  // The link leaves the list at once but stays alive inside the posted task, which is where it is
  // freed after the view is told.
  std::shared_ptr<TIRCServerLink> closing(std::move(*it));
  links_.erase(it);
  // The view drops the link's window in the same later turn, before the link goes.
  platform::PostToLoop([closing] {
    // Looked up again when the task runs, since the main window may be gone by then.
    TMainForm* main = MainForm();
    if (main && main->OnLinkClosing) main->OnLinkClosing(*closing);
  });
}

void TMainForm::NewConnection() {
  if (TIRCServerLink* link = CurrentLink()) {
    link->Connect();
    return;
  }
  auto link = std::make_unique<TIRCServerLink>();
  const TGlobalData& g = GlobalData();
  const TServerDefaults d = g.ServerDefaults();
  link->SetNetworkName(d.net);
  link->SetServerName(d.name);
  link->SetServerAddress(d.address);
  link->SetServerPort(d.port);
  link->SetFirstNick(g.Read(settings::FirstNick));
  link->SetSecondNick(g.Read(settings::SecondNick));
  link->SetUserName(d.userName);
  link->SetRealName(g.Read(settings::RealName));
  link->UpdateCaption();
  AddLink(std::move(link));
  // Arms step 1, so the next IdleTurn connects this new link or opens the connection dialog.
  startupStep_ = 1;
}

void TMainForm::IdleTurn() {
  if (startupStep_ == 2) {
    // Step 2 becomes step 1 before NewConnection runs; when no link exists, NewConnection sets 1
    // itself, and when one does, it connects it right away.
    startupStep_ = 1;
    NewConnection();
  } else if (startupStep_ == 1) {
    startupStep_ = 0;
    if (TIRCServerLink* link = CurrentLink()) {
      // The check for a configured nick reads it with an empty default.
      const bool noNick = GlobalData().IniPrefs.ReadString("Server", "FirstNick", "").empty();
      if (noNick && OnConnectionDialog) OnConnectionDialog(*link);
      else link->Connect();
    }
  }
  TCommandList& commands = IdleCommands();
  commands.ExecutePending();
  // The rest waits for the next idle turn, which must come even if nothing
  // else happens meanwhile.
  if (commands.HasPending() || startupStep_ != 0) platform::WakeForIdle();
}

void TMainForm::CloseAll() {
  const std::string message = GlobalData().FastQuitMsg();
  for (auto& link : links_) link->Quit(message);
}
