#include "irc/deferred_commands.h"

#include "config/global_data.h"
#include "irc/command_interpreter.h"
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

 private:
  TIRCServerLink* link_;
  std::weak_ptr<int> alive_;
};

// The provider's message of the day, then the version check when wanted.
class TCmdOrbMoTD : public TIdleCommand {
 public:
  void Execute() override { UIServices().ShowProviderMessage(); }
};

// The channel list after the message of the day; joins what the user picks.
class TCmdChannelList : public TLinkCommand {
 public:
  using TLinkCommand::TLinkCommand;
  void Run(TIRCServerLink& link) override {
    const std::string channel = UIServices().ChooseChannel(link);
    if (!channel.empty()) ExecuteCommand(link, "", "/JOIN " + channel);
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
    if (UIServices().AcceptInvitation(link, channel_, nick_)) ExecuteCommand(link, "", "/JOIN " + channel_);
  }

 private:
  static inline int live_ = 0;
  std::string channel_, nick_;
};

class TCmdDccOffer : public TLinkCommand {
 public:
  TCmdDccOffer(TIRCServerLink& link, TIncomingDcc offer) : TLinkCommand(link), offer_(std::move(offer)) {}

 protected:
  void Run(TIRCServerLink& link) override { UIServices().DccOfferReceived(link, offer_); }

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
  IdleCommands().Add(std::make_unique<TCmdDccOffer>(link, std::move(offer)));
}
