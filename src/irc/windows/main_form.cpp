#include "irc/windows/main_form.h"

#include <algorithm>
#include <utility>

#include "config/global_data.h"
#include "config/names.h"
#include "config/server_address.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/irc_form_base.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "text/irc_view.h"
#include "text/positional_format.h"

namespace {
TMainForm* theMainForm = nullptr;
// Idle commands run per idle turn; the rest wait for the next one.
constexpr int kIdleCommandsPerTurn = 16;
}  // namespace

TMainForm* MainForm() { return theMainForm; }

TMainForm::TMainForm(TDesktopPort& desktop) : desktop_(desktop) {
  theMainForm = this;
  SetApplicationActive(true);
  // A private message while the program is in the background flashes it.
  attention_.OnPrivateMessage = [this] { StartFlashing(); };
  // The link of the window the user turned to is the one the main bar's
  // commands act on.
  TIRCFormBase::ActivationListener() = [this](TIRCFormBase& form) {
    if (TLinkContext* link = form.GetLink()) MakeCurrent(*link);
  };
  TIRCView::SetShowTimeStamps(GlobalData().Read(settings::ShowTimeStamps));
  TIRCView::SetMaxLines(GlobalData().Read(settings::ScrollbackLines));
}

TMainForm::~TMainForm() {
  if (theMainForm != this) return;
  theMainForm = nullptr;
  SetApplicationActive(false);
  TIRCFormBase::ActivationListener() = nullptr;
}

TIRCServerLink& TMainForm::AddLink(std::unique_ptr<TIRCServerLink> link) {
  links_.push_back(std::move(link));
  TIRCServerLink& added = *links_.back();
  added.SetListener(&attention_);
  desktop_.MainWindow().LinkCreated(added);
  NameNetworksInCaptions();
  return added;
}

void TMainForm::MakeCurrent(const TLinkContext& link) {
  auto it = std::find_if(links_.begin(), links_.end(),
                         [&](const auto& l) { return static_cast<const TLinkContext*>(l.get()) == &link; });
  if (it == links_.end() || it == links_.begin()) return;
  std::rotate(links_.begin(), it, it + 1);
}

void TMainForm::CloseLink(TIRCServerLink& link) {
  auto it = std::find_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == &link; });
  if (it == links_.end()) return;
  std::shared_ptr<TIRCServerLink> closing(std::move(*it));
  links_.erase(it);
  NameNetworksInCaptions();
  // The desktop drops the link's window in the same later turn, before the
  // link goes.
  platform::PostToLoop([closing] {
    if (TMainForm* main = MainForm()) main->desktop_.MainWindow().LinkClosing(*closing);
  });
}

void TMainForm::NameNetworksInCaptions() {
  for (const auto& l : links_) l->SetNetworkInCaptions(links_.size() > 1);
}

void TMainForm::RecheckNotifyLists() {
  for (const auto& l : links_)
    if (l->Connected()) l->Presence().PollNotifyList();
}

void TMainForm::RunOnAllLinks(const std::string& command) {
  // A command may close a link: walk a copy and skip the ones gone.
  std::vector<std::pair<TIRCServerLink*, std::weak_ptr<int>>> links;
  for (const auto& link : links_) links.emplace_back(link.get(), link->AliveToken());
  for (auto& [link, alive] : links)
    if (!alive.expired()) link->RunCommand("", command);
}

void TMainForm::NewConnection() {
  TIRCServerLink* current = CurrentLink();
  if (current && !current->Connected()) {
    current->Connect();
    return;
  }
  TIRCServerLink& added = AddLink(MakeLink(GlobalData().ConnectionServer(), true));
  // A further connection is the one the user turns to now.
  MakeCurrent(added);
  startupStep_ = 1;
  platform::WakeForIdle();
}

std::unique_ptr<TIRCServerLink> TMainForm::MakeLink(const TServerDefaults& d, bool defaultServer) const {
  auto link = std::make_unique<TIRCServerLink>();
  TGlobalData& g = GlobalData();
  link->SetNetworkName(d.net);
  link->SetServerName(d.name);
  link->SetServerAddress(d.address);
  link->SetServerPort(d.port);
  link->SetFirstNick(g.Read(settings::FirstNick));
  link->SetSecondNick(g.Read(settings::SecondNick));
  link->SetUserName(d.userName);
  link->SetRealName(g.Read(settings::RealName));
  // The password and the login are those of the chosen server: another
  // server is not told them.
  if (defaultServer) {
    link->SetPassword(g.ConnectionPassword());
    const TSaslLogin sasl = g.ConnectionSasl();
    link->SetSaslAccount(sasl.account);
    link->SetSaslPassword(sasl.password);
    link->SetSaslRequired(sasl.required);
  }
  link->SetClientCertificate(g.NetworkClientCertificate(d.net));
  link->UpdateCaption();
  return link;
}

namespace {

// Whether the user has a nick yet; the setting is read with an empty
// default, since its own default names somebody.
bool NickConfigured() { return !GlobalData().IniPrefs.ReadString("Server", "FirstNick", "").empty(); }

}  // namespace

void TMainForm::OpenIrcUrl(const TIrcUrl& url) {
  // A connection of the user's to that very server and port carries the
  // link; an "ircs" link only one over TLS. Anything else gets a new one:
  // channel keys never go where the link did not point.
  TIRCServerLink* link = nullptr;
  for (const auto& l : links_)
    if (!link && IrcUrlServedBy(url, ConnectionEndpoint(l->ServerAddress(), l->ServerPort(), l->Secure()))) link = l.get();
  if (!link) {
    // The user's own server, as the settings have it (its port, its TLS,
    // its password and login), when the link points there; any other
    // server is told none of them.
    const TServerDefaults chosen = GlobalData().ConnectionServer();
    const auto chosenPort = ParseServerPort(chosen.port);
    const bool defaultServer =
        chosenPort && IrcUrlServedBy(url, ConnectionEndpoint(chosen.address, chosenPort->number, chosenPort->secure));
    TServerDefaults server = chosen;
    if (!defaultServer) {
      server = TServerDefaults{url.host, url.host, url.host, "", chosen.userName};
      server.port = ServerPortText({url.port, url.secure});
    }
    link = &AddLink(MakeLink(server, defaultServer));
  }
  MakeCurrent(*link);
  if (!url.channel.empty()) link->RunWhenRegistered("/JOIN " + url.channel + (url.key.empty() ? "" : " " + url.key));
  else if (!url.nick.empty()) link->RunWhenRegistered("/QUERY " + url.nick);
  if (link->Underway()) return;
  // Without a nick the start-up's question comes first.
  if (!NickConfigured()) {
    startupStep_ = 1;
    platform::WakeForIdle();
  } else {
    link->Connect();
  }
}

void TMainForm::OpenAtStart(std::vector<std::string> arguments) { startArguments_ = std::move(arguments); }

// Links that cannot be read are said in one box, however many came: a
// program that hands over hundreds must not bury the user in boxes.
void TMainForm::OpenArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> unreadable;
  for (const std::string& argument : arguments) {
    if (const auto url = ParseIrcUrl(argument)) OpenIrcUrl(*url);
    else if (LooksLikeIrcUrl(argument)) unreadable.push_back(argument);
  }
  if (unreadable.size() == 1) {
    desktop_.Services().ErrorBox(FormatPositional(irc_texts::kUnreadableIrcUrl, {unreadable.front()}));
  } else if (!unreadable.empty()) {
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t i = 0; i < std::min(kNamed, unreadable.size()); ++i) named += (i ? ", " : "") + unreadable[i];
    desktop_.Services().ErrorBox(
        FormatPositional(irc_texts::kUnreadableIrcUrls, {std::to_string(unreadable.size()), named}));
  }
}

void TMainForm::IdleTurn() {
  if (startupStep_ == 2) {
    startupStep_ = 1;
    // Links given at start take the default server's place; what cannot be
    // read is said now that the main bar is up.
    const std::vector<std::string> arguments = std::exchange(startArguments_, {});
    if (std::none_of(arguments.begin(), arguments.end(), [](const std::string& a) { return ParseIrcUrl(a).has_value(); }))
      NewConnection();
    OpenArguments(arguments);
  } else if (startupStep_ == 1) {
    startupStep_ = 0;
    if (TIRCServerLink* link = CurrentLink()) {
      // Before any server was chosen the question shows the server fields
      // too: the factory server may well not be the user's.
      if (!NickConfigured()) OpenConnectionDialog(GlobalData().ServerChosen());
      else link->Connect();
    }
  }
  RebuildFavouritesIfNeeded();
  TCommandList& commands = IdleCommands();
  commands.ExecutePending(kIdleCommandsPerTurn);
  // The rest waits for the next idle turn, which must come even if nothing
  // else happens meanwhile.
  if (commands.HasPending() || startupStep_ != 0) platform::WakeForIdle();
}

void TMainForm::CloseAll() {
  const std::string message = GlobalData().FastQuitMsg();
  for (auto& link : links_) link->Quit(message);
}

void TMainForm::StartFlashing() {
  if (ApplicationActive() || flashing_) return;
  flashing_ = true;
  desktop_.MainWindow().FlashChanged(true);
}

void TMainForm::ApplicationActivated(bool active) {
  SetApplicationActive(active);
  if (!active || !flashing_) return;
  flashing_ = false;
  desktop_.MainWindow().FlashChanged(false);
}
