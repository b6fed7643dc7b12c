// The parts of a link that sit above it: the dispatcher, the targets, the
// command interpreter and presence all include the link's header, so the
// link's own code (server_link.cpp) may include none of theirs. They are
// built, told of a session's end and freed here, where both sides are known.
#include <algorithm>
#include <utility>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/dispatcher.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/server_form.h"
#include "text/message_categories.h"

TIRCServerLink::TIRCServerLink()
    : dispatcher_(std::make_unique<TIRCDispatcher>(*this)),
      targets_(std::make_unique<TIRCCommList>(*this)),
      serverWindow_(std::make_unique<TServerForm>(*this)),
      routing_(*serverWindow_),
      presence_(std::make_unique<TPresence>(*this)) {
  socket_.NonBlocking = true;
  socket_.Timeout = 60;
  // While the user is asked about the server's certificate nothing is read:
  // the socket waits for a read before it reports data again.
  socket_.OnDataAvailable = [this](TSockets&, int) {
    if (!awaitingTrust_) Receive();
  };
  socket_.OnSessionConnected = [this](TSockets&, int) { SessionConnected(); };
  socket_.OnSessionClosed = [this](TSockets&, int) { Reset(); };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string& msg) { ConnectionError(msg); };
  events_.handler = [this](TIRCEvent& event) { dispatcher_->Dispatch(event); };
  // The user's own modes, as the settings want them, once the server took
  // the nick.
  onRegistered_ = [this] {
    // A quit ends no session on our side (the timers run on), but the
    // server of this connection watches no nick yet.
    presence_->ForgetMonitorList();
    // A server that ends its welcome without a message of the day, or
    // without a word about it, still gets the lag probe and the notify list.
    presence_->StartTimersSoon();
    const TGlobalData& g = GlobalData();
    std::string modes;
    if (g.Read(settings::UserModeInvisible)) modes += 'i';
    if (g.Read(settings::UserModeWallops)) modes += 'w';
    if (g.Read(settings::UserModeServerMsg)) modes += 's';
    if (!modes.empty()) ExecuteCommand(*this, "", "/MODE " + currentNick_ + " +" + modes);
    // The channels whose windows outlived the last connection, into the
    // same windows.
    for (const auto& [channel, key] : targets_->TakeChannelsToRejoin())
      ExecuteCommand(*this, "", "/JOIN " + channel + (key.empty() ? "" : " " + key));
    // What links opened while the connection was on its way asked for.
    for (const std::string& line : std::exchange(runWhenRegistered_, {})) ExecuteCommand(*this, "", line);
  };
  // What the parts forget when a session ends.
  onSessionEnded_ = [this] {
    limits_.NewSession();
    dispatcher_->NewSession();
    targets_->KeepWindowsAfterDrop(irc_texts::kConnectionLostChannel, irc_texts::kConnectionLost);
    presence_->StopTimers();
    serverWindow_->ClearNotifyList();
  };
  // What the user types in a channel or query window.
  targets_->SetInputHandler([this](TConversationWindow&, const std::string& target, const std::string& text) {
    if (!ExecuteCommand(*this, target, text)) routing_.ShowInActiveWindow(mcError, irc_texts::kInvalidCommand, false);
  });
}

TIRCServerLink::~TIRCServerLink() {
  ForgetDeferredReceive();
  presence_->StopTimers();
  socket_.OnErrorOccurred = [](TSockets&, int, int, const std::string&) {};
  if (connected_) socket_.Disconnect(false);
  targets_->RemoveAll();
}

bool TIRCServerLink::RunCommand(const std::string& target, const std::string& line) {
  return ExecuteCommand(*this, target, line);
}

bool TIRCServerLink::Underway() const {
  return connected_ || registering_ || retrying_ || awaitingTrust_ || socket_.Connecting() ||
         socket_.ConnectedSocket() >= 0;
}

void TIRCServerLink::RunWhenRegistered(const std::string& line) {
  if (connected_) ExecuteCommand(*this, "", line);
  else runWhenRegistered_.push_back(line);
}

void TIRCServerLink::OpenChannel(const std::string& name) {
  TIRCCommChanUser* target = targets_->Find(name);
  if (target && target->IsChannel() && target->Window() && !target->WindowHidden()) {
    target->RestoreWindow();
    return;
  }
  RunCommand("", "/JOIN " + name);
}

TCompletionWords TIRCServerLink::CompletionWords() const {
  TCompletionWords words;
  for (int i = 0; i < targets_->Count(); ++i) {
    TIRCCommChanUser& target = targets_->Item(i);
    if (target.IsChannel()) words.channels.push_back(target.Name());
  }
  words.commands = CommandWords();
  words.fold = CaseFolder(features_.CaseMapping());
  words.channelTypes = features_.ChannelTypes();
  return words;
}

void TIRCServerLink::SetNetworkInCaptions(bool on) {
  if (on == networkInCaptions_) return;
  networkInCaptions_ = on;
  for (int i = 0; i < targets_->Count(); ++i)
    if (TConversationWindow* window = targets_->Item(i).Window()) window->RefreshCaption();
}
