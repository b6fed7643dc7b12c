#pragma once
// The DCC desk: offers the user makes (a listening window, then the CTCP
// offer with its port) and offers from others (the confirmation dialogs,
// then a window that connects). Installed once by the program.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dcc/conference_component.h"
#include "irc/desktop_port/dcc_dialogs.h"
#include "irc/protocol/dcc_desk.h"

class TDccNegotiation : public TDccDesk {
 public:
  using ComponentMaker = std::function<std::unique_ptr<TConferenceComponent>()>;

  // Installs itself as the engine's DCC desk for its lifetime.
  TDccNegotiation(TDccDialogs& dialogs, ComponentMaker conferencing);
  ~TDccNegotiation() override;

  void Offer(TIRCServerLink& link, const std::string& kind, const std::string& nick,
             const std::string& file) override;
  bool AcceptSend(TIRCServerLink& link, const TIncomingDcc& offer) override;
  void AcceptChat(TIRCServerLink& link, const TIncomingDcc& offer) override;
  void AcceptConference(TIRCServerLink& link, const TIncomingDcc& offer) override;

  void OfferDccChat(TIRCServerLink& link, const std::string& nick, const std::string& kind);
  void OfferDccConference(TIRCServerLink& link, const std::string& nick);
  // No file: the dialog asks for file and nick.
  void OfferDccSend(TIRCServerLink& link, const std::string& nick, const std::string& file);

  // Where the machine's IPv4 addresses come from for offers over an IPv6
  // link (TSockets::LocalIPv4Addresses unless set).
  using AddressSource = std::function<std::vector<std::string>()>;
  void SetMachineAddresses(AddressSource source) { machineAddresses_ = std::move(source); }

  // The nicks files were sent to since the program started.
  const std::vector<std::string>& RecentNicks() const { return recentNicks_; }

 private:
  void RememberNick(const std::string& nick);
  // The address our offer carries over the link; nothing, after telling
  // the user, when there is none to give.
  std::optional<std::string> OfferAddress(TIRCServerLink& link);

  TDccDialogs& dialogs_;
  ComponentMaker conferencing_;
  std::vector<std::string> recentNicks_;
  AddressSource machineAddresses_;
};
