#include "irc/deferred_commands.h"

#include "config/global_data.h"
#include "irc/command_interpreter.h"
#include "irc/dcc_desk.h"
#include "irc/server_link.h"
#include "irc/ui_services.h"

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
    UIServices().ShowProviderMessage();
    if (GlobalData().Read(settings::AutoUpgrade)) UIServices().CheckForNewVersion();
  }
};

// The channel list after the message of the day; joins what the user picks.
class TCmdChannelList : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override {
    const std::string channel = UIServices().ChooseChannel(link);
    if (!channel.empty() && LinkAlive()) ExecuteCommand(link, "", "/JOIN " + channel);
    QueueProviderMessage();
  }
};

class TCmdStartTimers : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override { link.StartTimers(); }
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
constexpr const char* kBusyNotice = "\x01" "DCC \x03" "5" "Il sistema è occupato, riprovare più tardi" "\x01";

class TCmdDCCSendRequest : public TLinkCommand {
 public:
  TCmdDCCSendRequest(TIRCServerLink& link, TIncomingDcc offer) : TLinkCommand(link), offer_(std::move(offer)) {}

 protected:
  void Run(TIRCServerLink& link) override {
    if (DccDesk().AcceptSend(link, offer_) || !LinkAlive()) return;
    // An automatic answer like any CTCP reply: through the link's flood
    // gate, so that a stream of such offers cannot get the user thrown off
    // the server, and not at all when the user wants no CTCP replies.
    if (!link.AllowCtcpReply(false)) return;
    const std::string nick = offer_.prefix.substr(0, offer_.prefix.find('!'));
    ExecuteCommand(link, "", "/NOTICE " + nick + " :" + kBusyNotice);
  }

 private:
  TIncomingDcc offer_;
};

class TCmdDCCChatRequest : public TLinkCommand {
 public:
  TCmdDCCChatRequest(TIRCServerLink& link, TIncomingDcc offer) : TLinkCommand(link), offer_(std::move(offer)) {}

 protected:
  void Run(TIRCServerLink& link) override { DccDesk().AcceptChat(link, offer_); }

 private:
  TIncomingDcc offer_;
};

class TCmdDCCConferenceRequest : public TLinkCommand {
 public:
  TCmdDCCConferenceRequest(TIRCServerLink& link, TIncomingDcc offer)
      : TLinkCommand(link), offer_(std::move(offer)) {}

 protected:
  void Run(TIRCServerLink& link) override { DccDesk().AcceptConference(link, offer_); }

 private:
  TIncomingDcc offer_;
};

}  // namespace

void QueueChannelList(TIRCServerLink& link) { IdleCommands().Add(std::make_unique<TCmdChannelList>(link)); }
void QueueProviderMessage() { IdleCommands().Add(std::make_unique<TCmdOrbMoTD>()); }
void QueueStartTimers(TIRCServerLink& link) { IdleCommands().Add(std::make_unique<TCmdStartTimers>(link)); }
void QueueInviteRequest(TIRCServerLink& link, const std::string& channel, const std::string& nick) {
  if (TCmdInviteRequest::AnyLive()) return;
  IdleCommands().Add(std::make_unique<TCmdInviteRequest>(link, channel, nick));
}

void QueueDccOffer(TIRCServerLink& link, TIncomingDcc offer) {
  std::unique_ptr<TIdleCommand> command;
  if (offer.kind == "send") command = std::make_unique<TCmdDCCSendRequest>(link, std::move(offer));
  else if (offer.kind == "conference") command = std::make_unique<TCmdDCCConferenceRequest>(link, std::move(offer));
  else command = std::make_unique<TCmdDCCChatRequest>(link, std::move(offer));
  IdleCommands().Add(std::move(command));
}
