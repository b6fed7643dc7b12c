#include "dcc/dcc_negotiation.h"

#include <charconv>
#include <filesystem>

#include "config/global_data.h"
#include "config/home.h"
#include "config/names.h"
#include "dcc/dcc_chat_form.h"
#include "dcc/dcc_conference_form.h"
#include "dcc/dcc_offer_text.h"
#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "dcc/dcc_texts.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "text/message_categories.h"

namespace {

std::string NickOf(const std::string& prefix) { return prefix.substr(0, prefix.find('!')); }

std::string UserHostOf(const std::string& prefix) {
  const std::size_t bang = prefix.find('!');
  return bang == std::string::npos ? std::string() : prefix.substr(bang + 1);
}

TDccPeer PeerOf(const TIncomingDcc& offer, std::uint32_t address) {
  return {NickOf(offer.prefix), UserHostOf(offer.prefix), DottedDccAddress(address)};
}

// A name that holds "/con" was the old desktop's device trap. Offers of such
// names are still turned away; a folder of ours called "contratti" is not.
bool NamesADevice(const std::string& name) { return IRCLowerCase(name).find("/con") != std::string::npos; }

std::uint64_t SizeOf(const std::string& text) {
  std::uint64_t size = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() ? size : 0;
}

// The chat and conference questions keep the file question's clock.
TDccDeclineTime DeclineTime() {
  const TGlobalData& data = GlobalData();
  return {data.Read(settings::RecvTimedCancel), data.Read(settings::RecvCancelTime)};
}

template <typename Window>
Window& Keep(std::unique_ptr<Window> window) {
  Window& kept = *window;
  window->SetView(DccWindowFactory().CreateView(kept));
  TDccWindow::Adopt(std::move(window));
  return kept;
}

}  // namespace

TDccNegotiation::TDccNegotiation(TDccDialogs& dialogs, ComponentMaker conferencing)
    : dialogs_(dialogs), conferencing_(std::move(conferencing)) {
  SetDccDesk(this);
  // The receive folder exists from the start, so that the first file
  // accepted has somewhere to go and the folder browsers open in it.
  MakeFolders(GlobalData().RecvPath());
}

TDccNegotiation::~TDccNegotiation() { SetDccDesk(nullptr); }

void TDccNegotiation::Offer(TIRCServerLink& link, const std::string& kind, const std::string& nick,
                            const std::string& file) {
  if (kind == "send") return OfferDccSend(link, nick, file);
  if (kind == "conference") return OfferDccConference(link, nick);
  OfferDccChat(link, nick, kind);
}

std::optional<std::string> TDccNegotiation::OfferAddress(TIRCServerLink& link) {
  const std::vector<std::string> machine =
      link.LocalAddress().find(':') == std::string::npos ? std::vector<std::string>()
      : machineAddresses_                                ? machineAddresses_()
                                                         : TSockets::LocalIPv4Addresses();
  std::optional<std::string> address = DccOfferAddress(link.LocalAddress(), machine);
  // In the server window, and in the window the user typed in when that is
  // another one.
  if (!address) link.Routing().ShowRouted(mcError, dcc_texts::kNoIPv4ForOffer, true, true);
  return address;
}

void TDccNegotiation::OfferDccChat(TIRCServerLink& link, const std::string& nick, const std::string& kind) {
  if (nick.empty()) return;
  const auto own = OfferAddress(link);
  if (!own) return;
  auto window = std::make_unique<TDCCChatForm>(link);
  window->SetTarget(nick);
  TDCCChatForm& chat = Keep(std::move(window));
  if (!chat.Listen()) return;
  chat.SetAddressText(*own + ":" + chat.Port());
  link.SendCtcp(nick, DccChatOffer(kind, *own, static_cast<std::uint16_t>(std::stoi(chat.Port()))));
}

void TDccNegotiation::OfferDccConference(TIRCServerLink& link, const std::string& nick) {
  if (nick.empty()) return;
  const auto own = OfferAddress(link);
  if (!own) return;
  auto window = std::make_unique<TDCCConferenceForm>(conferencing_());
  window->SetTarget(nick);
  window->SetAddressText(*own + ":Conference");
  Keep(std::move(window));
  link.SendCtcp(nick, DccConferenceOffer(*own));
}

void TDccNegotiation::OfferDccSend(TIRCServerLink& link, const std::string& nick, const std::string& file) {
  TFileAndNick choice{file, nick};
  if (choice.file.empty()) {
    auto chosen = dialogs_.ChooseFileAndNick(nick, recentNicks_);
    if (!chosen) return;
    choice = *chosen;
    RememberNick(choice.nick);
  }
  if (choice.nick.empty() || choice.file.empty() || NamesADevice(DccOfferedName(choice.file))) return;
  const auto own = OfferAddress(link);
  if (!own) return;
  auto window = std::make_unique<TDCCSendForm>();
  if (!window->SetFile(choice.file)) return;  // the window told the user why
  window->SetNick(choice.nick);
  if (!window->Listening()) return;
  const auto port = static_cast<std::uint16_t>(std::stoi(window->Port()));
  const std::uint64_t size = window->Size();
  TDCCSendForm& sender = Keep(std::move(window));
  link.SendCtcp(choice.nick, DccSendOffer(sender.FileName(), *own, port, size));
}

void TDccNegotiation::RememberNick(const std::string& nick) {
  for (const std::string& known : recentNicks_)
    if (SameName(known, nick)) return;
  recentNicks_.push_back(nick);
}

bool TDccNegotiation::AcceptSend(TIRCServerLink& link, const TIncomingDcc& offer) {
  if (NamesADevice(offer.file)) return false;
  const std::uint32_t address = DecodeDccAddress(offer.address);
  const auto port = DccOfferPort(offer.port);
  // The name is the sender's to choose and ours to check: nothing is ever
  // written outside the folder the user picks, and nothing invisible in it
  // makes it pass for another.
  bool cleaned = false;
  const auto name = DccSafeFileName(offer.file, cleaned);
  if (address == 0 || !port || !name) return true;
  const TGlobalData& data = GlobalData();
  TDccFileQuestion question{PeerOf(offer, address), *name, DccSizeKilobytes(offer.size), data.RecvPath(),
                            data.Read(settings::RecvTimedCancel), data.Read(settings::RecvCancelTime), cleaned};
  if (cleaned)
    link.Routing().ShowInServerWindow(mcNotice, irc_texts::Text(irc_texts::etDccNameCleaned, {question.peer.nick, *name}));
  for (;;) {
    // A folder the user set may have gone since (or never been made): the
    // question shows it and browses from it, and the file goes into it.
    MakeFolders(question.folder);
    const auto folder = dialogs_.ConfirmFile(question);
    if (!folder) return true;
    MakeFolders(*folder);
    const std::string path = WithSlash(*folder) + *name;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
      const TOverwriteAnswer answer = dialogs_.AskOverwrite(path);
      if (answer == TOverwriteAnswer::Cancel) return true;
      if (answer == TOverwriteAnswer::No) {
        question.folder = WithSlash(*folder);
        continue;
      }
    }
    auto window = std::make_unique<TDCCRecvForm>(path, question.peer.nick, SizeOf(offer.size), offer.address,
                                                 std::to_string(*port));
    Keep(std::move(window)).Start();
    return true;
  }
}

void TDccNegotiation::AcceptChat(TIRCServerLink& link, const TIncomingDcc& offer) {
  const std::uint32_t address = DecodeDccAddress(offer.address);
  const auto port = DccOfferPort(offer.port);
  if (address == 0 || !port) return;
  // The question waits for the user while the windows go on: the link may
  // be closed meanwhile.
  const std::weak_ptr<int> alive = link.AliveToken();
  if (!dialogs_.ConfirmChat(PeerOf(offer, address), DeclineTime()) || alive.expired()) return;
  auto window = std::make_unique<TDCCChatForm>(link);
  window->SetTarget(NickOf(offer.prefix));
  window->SetAddressText(UserHostOf(offer.prefix));
  Keep(std::move(window)).Connect(offer.address, *port);
}

void TDccNegotiation::AcceptConference(TIRCServerLink&, const TIncomingDcc& offer) {
  const std::uint32_t address = DecodeDccAddress(offer.address);
  if (address == 0) return;
  if (!dialogs_.ConfirmConference(PeerOf(offer, address), DeclineTime())) return;
  auto window = std::make_unique<TDCCConferenceForm>(conferencing_());
  window->SetTarget(NickOf(offer.prefix));
  window->SetAddressText(UserHostOf(offer.prefix));
  Keep(std::move(window)).Call(offer.address);
}
