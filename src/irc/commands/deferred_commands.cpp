#include "irc/commands/deferred_commands.h"

#include <map>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "text/invisible_chars.h"
#include "text/message_categories.h"

namespace {

class TLinkCommand : public TIdleCommand {
 public:
  explicit TLinkCommand(TIRCServerLink& link) : link_(&link), alive_(link.AliveToken()) {}
  void Execute() override {
    if (!alive_.expired()) Run(*link_);
  }

 protected:
  virtual void Run(TIRCServerLink& link) = 0;
  // The questions these commands ask wait for the user while every window
  // goes on working: the link may have been closed by the time of the answer.
  bool LinkAlive() const { return !alive_.expired(); }

 private:
  TIRCServerLink* link_;
  std::weak_ptr<int> alive_;
};

// The provider's message of the day, then the version check when wanted.
class TCmdOrbMoTD : public TIdleCommand {
 public:
  void Execute() override {
    Desktop().Dialogs().ShowProviderMessage();
    if (GlobalData().Read(settings::AutoUpgrade)) UIServices().CheckForNewVersion();
  }
};

// The channel list after the message of the day; joins what the user picks.
class TCmdChannelList : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override {
    const std::string channel = Desktop().Dialogs().ChooseChannel(link);
    if (!channel.empty() && LinkAlive()) ExecuteCommand(link, "", "/JOIN " + channel);
    QueueProviderMessage();
  }
};

// What the user wants done on every connection to the network: the
// commands first (one may identify the user to a service that a channel
// asks for), then the channels. Each goes through the command interpreter
// as if typed in the server window; the session may end on the way.
class TCmdSessionStart : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override {
    const TNetInfo* net = GlobalData().Networks().FindNetwork(link.NetworkName());
    if (!net) return;
    // Copies: a command may change the table (the favourite links dialog).
    const std::vector<std::string> commands = net->connectCommands;
    const std::vector<TAutoJoinChannel> channels = net->autoJoin;
    for (const std::string& command : commands) {
      if (!LinkAlive() || !link.Connected()) return;
      if (command.empty()) continue;
      const std::string line = command[0] == '/' ? command : "/" + command;
      if (!ExecuteCommand(link, "", line)) {
        // Only the command's word: the rest may be a password.
        const std::string word = line.substr(0, line.find(' '));
        link.Routing().ShowInServerWindow(mcError, irc_texts::Text(irc_texts::etConnectCommandInvalid, {word}));
      }
    }
    for (const TAutoJoinChannel& channel : channels) {
      if (!LinkAlive() || !link.Connected()) return;
      ExecuteCommand(link, "", "/JOIN " + channel.Text());
    }
  }
};

class TCmdStartTimers : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override { link.Presence().StartTimers(); }
};

// One invitation question at a time, waiting or open: invitations that
// come meanwhile are shown as lines only, so a flood of INVITEs cannot pile
// up questions.
class TCmdInviteRequest : public TLinkCommand {
 public:
  TCmdInviteRequest(TIRCServerLink& link, std::string channel, std::string nick)
      : TLinkCommand(link), channel_(std::move(channel)), nick_(std::move(nick)) {
    ++live_;
  }
  ~TCmdInviteRequest() override { --live_; }
  static bool AnyLive() { return live_ > 0; }
  void Run(TIRCServerLink& link) override {
    if (UIServices().AcceptInvitation(link, channel_, nick_) && LinkAlive())
      ExecuteCommand(link, "", "/JOIN " + channel_);
  }

 private:
  static inline int live_ = 0;
  std::string channel_, nick_;
};

// The refusal a file offer gets when it is refused without asking.


// Another user's DCC offer, from the moment it is queued until its question
// is answered. Each link lets only so many wait (the one being asked
// included): the questions come one at a time and each may wait a minute,
// so a flood of offers would otherwise hold the user for days.
class TDccOfferCommand : public TLinkCommand {
 public:
  TDccOfferCommand(TIRCServerLink& link, TIncomingDcc offer)
      : TLinkCommand(link), offer_(std::move(offer)), key_(link.AliveToken()) {
    ++Waiting()[key_];
  }
  ~TDccOfferCommand() override {
    auto& waiting = Waiting();
    if (--waiting[key_] <= 0) waiting.erase(key_);
  }
  static int WaitingOn(TIRCServerLink& link) {
    const auto& waiting = Waiting();
    const auto found = waiting.find(link.AliveToken());
    return found == waiting.end() ? 0 : found->second;
  }

 protected:
  TIncomingDcc offer_;

 private:
  // Keyed by the link's life: a link gone and another made at its address
  // never share a count.
  using Counts = std::map<std::weak_ptr<int>, int, std::owner_less<std::weak_ptr<int>>>;
  // Outlives the queue, whose commands may still go at exit.
  static Counts& Waiting() {
    static Counts& counts = *new Counts;
    return counts;
  }
  std::weak_ptr<int> key_;
};

class TCmdDCCSendRequest : public TDccOfferCommand {
 public:
  using TDccOfferCommand::TDccOfferCommand;

 protected:
  void Run(TIRCServerLink& link) override {
    if (DccDesk().AcceptSend(link, offer_) || !LinkAlive()) return;
    // An automatic answer like any CTCP reply: through the link's flood
    // gate, so that a stream of such offers cannot get the user thrown off
    // the server, and not at all when the user wants no CTCP replies.
    if (!link.Limits().AllowCtcpReply(false)) return;
    const std::string nick = offer_.prefix.substr(0, offer_.prefix.find('!'));
    ExecuteCommand(link, "", "/NOTICE " + nick + " :" + irc_texts::kBusyNotice);
  }
};

class TCmdDCCChatRequest : public TDccOfferCommand {
 public:
  using TDccOfferCommand::TDccOfferCommand;

 protected:
  void Run(TIRCServerLink& link) override { DccDesk().AcceptChat(link, offer_); }
};

class TCmdDCCConferenceRequest : public TDccOfferCommand {
 public:
  using TDccOfferCommand::TDccOfferCommand;

 protected:
  void Run(TIRCServerLink& link) override { DccDesk().AcceptConference(link, offer_); }
};

// How the refusal line names an offer.
std::string OfferWords(const TIncomingDcc& offer) {
  if (offer.kind == "send") return "file " + WithoutInvisibleFormatChars(offer.file);
  if (offer.kind == "conference") return irc_texts::kConferenceWords;
  return irc_texts::kPrivateChatWords;
}

}  // namespace

void QueueChannelList(TIRCServerLink& link) { IdleCommands().Add(std::make_unique<TCmdChannelList>(link)); }
void QueueProviderMessage() { IdleCommands().Add(std::make_unique<TCmdOrbMoTD>()); }
void QueueSessionStart(TIRCServerLink& link) { IdleCommands().Add(std::make_unique<TCmdSessionStart>(link)); }
void QueueStartTimers(TIRCServerLink& link) { IdleCommands().Add(std::make_unique<TCmdStartTimers>(link)); }
void QueueInviteRequest(TIRCServerLink& link, const std::string& channel, const std::string& nick) {
  if (TCmdInviteRequest::AnyLive()) return;
  IdleCommands().Add(std::make_unique<TCmdInviteRequest>(link, channel, nick));
}

void QueueDccOffer(TIRCServerLink& link, TIncomingDcc offer) {
  if (TDccOfferCommand::WaitingOn(link) >= kMostDccOffersWaiting) {
    // Declined as the user's "No" would: nothing goes back to the sender.
    const std::string nick = offer.prefix.substr(0, offer.prefix.find('!'));
    link.Routing().ShowInServerWindow(mcNotice, irc_texts::Text(irc_texts::etDccOfferTooManyWaiting,
                                                      {nick, OfferWords(offer), std::to_string(kMostDccOffersWaiting)}));
    return;
  }
  std::unique_ptr<TIdleCommand> command;
  if (offer.kind == "send") command = std::make_unique<TCmdDCCSendRequest>(link, std::move(offer));
  else if (offer.kind == "conference") command = std::make_unique<TCmdDCCConferenceRequest>(link, std::move(offer));
  else command = std::make_unique<TCmdDCCChatRequest>(link, std::move(offer));
  IdleCommands().Add(std::move(command));
}
