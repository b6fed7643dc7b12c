// What the main bar's buttons and menu items do, when they may be chosen,
// and the connection dialog's effect on a link.
#include <sys/stat.h>

#include "config/global_data.h"
#include "config/home.h"
#include "config/names.h"
#include "config/server_address.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/chat_form.h"
#include "irc/windows/irc_form_base.h"
#include "irc/windows/main_form.h"
#include "text/irc_string.h"
#include "text/message_categories.h"

namespace {

bool FileExists(const std::string& path) {
  // Any successful stat counts as present, whatever kind of entry bears that name.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string TMainForm::AskNick(const std::string& caption, const std::string& initial) const {
  // A cancel and an empty answer both come back empty; the callers treat both as no nick.
  return desktop_.Services().InputQuery(caption, irc_texts::kNickPrompt, initial).value_or("");
}

void TMainForm::RunOnCurrent(const std::string& command) {
  // Without a current link the command is dropped.
  if (TIRCServerLink* link = CurrentLink()) link->RunCommand("", command);
}

bool TMainForm::AuthorItemVisible(bool shift, bool ctrl, bool alt, bool scrollLock, bool capsLock, bool numLock) {
  // Shift, Ctrl and Alt must all be held, with Scroll Lock and Caps Lock on and Num Lock off.
  return shift && ctrl && alt && scrollLock && capsLock && !numLock;
}

bool TMainForm::Enabled(TMainItem item) const {
  using I = TMainItem;
  const TIRCServerLink* link = CurrentLink();
  // The link commands need the current link, the front of links_, to be connected. Disconnecting
  // all needs only some link to exist. Every other item is always enabled.
  const bool connected = link && link->Connected();
  switch (item) {
    case I::FileDisconnect: return connected;
    case I::FileDisconnectAll: return link != nullptr;
    case I::CmdNick: case I::CmdWhois: case I::CmdInvite: case I::CmdJoin: case I::CmdQuery:
    case I::CmdDCCConference: case I::CmdDCCSend: case I::CmdDCCChat: case I::CmdDCCWhiteBoard:
    case I::CmdDCCMasterMind: case I::CmdCTCPPing: case I::CmdCTCPVersion: case I::CmdCTCPFinger:
    case I::CmdCTCPTime: case I::CmdCTCPClientInfo: case I::CmdCTCPUserInfo: case I::CmdAway:
    case I::CmdUnAway:
      return connected;
    default: return true;
  }
}

bool TMainForm::Checked(TMainItem item) const {
  // Both radio items read the one setting, so exactly one of the two is checked; any other item is
  // never checked.
  const bool noReply = GlobalData().Read(settings::CtcpDontReply);
  if (item == TMainItem::Tools_NoCtcpReply) return noReply;
  if (item == TMainItem::Tools_EnableCtcpReply) return !noReply;
  return false;
}

void TMainForm::Run(TMainItem item) {
  using I = TMainItem;
  TGlobalData& g = GlobalData();
  TIRCServerLink* link = CurrentLink();
  // Commands on a link: nothing without one, and nothing when the menu that
  // holds them is disabled (a key may still reach them).
  if (!Enabled(item)) return;
  switch (item) {
    case I::FileNewConnection: NewConnection(); return;
    case I::FileDisconnect:
      // The link is quit and then reset, but it stays in links_ and stays the current link.
      link->Quit(g.FastQuitMsg());
      link->Reset();
      return;
    case I::FileDisconnectAll:
      // Goes from last to first, unlike CloseAll; every link stays in the list.
      for (auto it = links_.rbegin(); it != links_.rend(); ++it) (*it)->Quit(g.FastQuitMsg());
      return;
    case I::FileExit: case I::CloseMainWindow: Exit(); return;
    case I::MinimizeApplication: desktop_.MainWindow().Minimize(); return;
    // The whole dialog, with the list of servers; start-up asks only who
    // the user is.
    case I::ConnectionOpts: OpenConnectionDialog(false); return;
    case I::Options: desktop_.Dialogs().Preferences(false); return;
    case I::Protections: desktop_.Dialogs().Preferences(true); return;
    case I::CmdNick: {
      // The current nick is offered for editing; an empty or cancelled answer sends nothing.
      const std::string nick = AskNick(irc_texts::kChangeNickCaption, link->CurrentNick());
      if (!nick.empty()) RunOnCurrent("/NICK " + nick);
      return;
    }
    case I::CmdWhois: {
      const std::string nick = AskNick(irc_texts::kWhoIsCaption);
      if (nick.empty()) return;
      desktop_.Dialogs().OpenWhoisDialog(*link, nick);
      link->Whois(nick, true);
      return;
    }
    case I::CmdInvite: {
      std::string nick, channel;
      // The dialog is prefilled only from an active chat window of the current link: a channel
      // window fills in the channel, any other chat window the nick.
      if (TIRCFormBase* active = ActiveIRCForm(); active && active->GetLink() == link) {
        if (auto* window = dynamic_cast<TChatForm*>(active))
          (window->IsChannelWindow() ? channel : nick) = window->Target();
      }
      if (auto answer = desktop_.Dialogs().InviteDialog(nick, channel)) RunOnCurrent("/INVITE " + answer->first + " " + answer->second);
      return;
    }
    case I::CmdJoin: {
      std::string channel = desktop_.Services().InputQuery(irc_texts::kJoinCaption, irc_texts::kJoinPrompt, "").value_or("");
      if (channel.empty()) return;
      // A name without '!', '#' or '&' in front gets '#': typing "help" joins "#help".
      if (channel[0] != '!' && channel[0] != '#' && channel[0] != '&') channel = "#" + channel;
      RunOnCurrent("/JOIN " + channel);
      return;
    }
    case I::CmdQuery: {
      const std::string nick = AskNick(irc_texts::kQueryCaption);
      if (!nick.empty()) RunOnCurrent("/QUERY " + nick);
      return;
    }
    case I::CmdDCCConference: case I::CmdDCCChat: case I::CmdDCCWhiteBoard: case I::CmdDCCMasterMind: {
      // Each of the four items picks its caption and the kind word handed to DccDesk().Offer;
      // MasterMind is the last branch of both chains.
      const char* caption = item == I::CmdDCCConference ? irc_texts::kConferenceCaption
                            : item == I::CmdDCCChat      ? irc_texts::kDccChatCaption
                            : item == I::CmdDCCWhiteBoard ? irc_texts::kWhiteBoardCaption
                                                          : irc_texts::kMasterMindCaption;
      const char* kind = item == I::CmdDCCConference ? "conference"
                         : item == I::CmdDCCChat      ? "chat"
                         : item == I::CmdDCCWhiteBoard ? "wboard"
                                                       : "mmind";
      // Unlike AskNick, a confirmed but empty answer is still offered; only a cancel stops the
      // offer.
      if (auto nick = desktop_.Services().InputQuery(caption, irc_texts::kNickPrompt, "")) DccDesk().Offer(*link, kind, *nick, "");
      return;
    }
    // The file and the nick are both chosen in the file dialog of the offer.
    case I::CmdDCCSend: DccDesk().Offer(*link, "send", "", ""); return;
    case I::CmdCTCPPing: case I::CmdCTCPVersion: case I::CmdCTCPFinger: case I::CmdCTCPTime:
    case I::CmdCTCPClientInfo: case I::CmdCTCPUserInfo: {
      // Maps each CTCP item to the caption of its nick query and the keyword sent; the loop acts
      // only on the row that matches the item.
      static const struct {
        I item;
        const char* caption;
        const char* keyword;
      } kCtcp[] = {{I::CmdCTCPPing, "CTCP Ping", "PING"},
                   {I::CmdCTCPVersion, "CTCP Version", "VERSION"},
                   {I::CmdCTCPFinger, "CTCP Finger", "FINGER"},
                   {I::CmdCTCPTime, "CTCP Time", "TIME"},
                   {I::CmdCTCPClientInfo, "CTCP Client info", "CLIENTINFO"},
                   {I::CmdCTCPUserInfo, "CTCP User info", "USERINFO"}};
      for (const auto& c : kCtcp) {
        if (c.item != item) continue;
        const std::string nick = AskNick(c.caption);
        if (nick.empty()) return;
        // PING has its own sender; the others go out as a CTCP carrying the row's keyword.
        if (item == I::CmdCTCPPing) link->SendCtcpPing(nick);
        else link->SendCtcp(nick, c.keyword);
      }
      return;
    }
    case I::CmdAway: {
      const std::string fallback = g.Read(settings::AwayMsg);
      // The saved away message is offered. A confirmed empty answer falls back to it, while a
      // cancel sets no one away.
      auto message = desktop_.Services().InputQuery(irc_texts::kAwayCaption, irc_texts::kAwayPrompt, fallback);
      if (!message) return;
      if (message->empty()) *message = fallback;
      // Away and back both go to every connected link, not only the current one.
      for (const auto& l : links_)
        if (l->Connected()) l->RunCommand("", "/AWAY " + *message);
      return;
    }
    case I::CmdUnAway:
      for (const auto& l : links_)
        if (l->Connected()) l->RunCommand("", "/AWAY");
      return;
    case I::View_ServerList:
      // Only when the dialog answers true is the remembered network dropped, so the next idle turn
      // rebuilds the popup.
      if (desktop_.Dialogs().ServerLinks()) FavouritesEdited();
      return;
    case I::Users: case I::UserListButton:
      // Its closing makes every link re-check its notify list, whichever
      // window opened it (RecheckNotifyLists).
      desktop_.Dialogs().OpenUserList("", "");
      return;
    case I::Tools_EnableCtcpReply: g.Write(settings::CtcpDontReply, false); return;
    case I::Tools_NoCtcpReply: g.Write(settings::CtcpDontReply, true); return;
    case I::WindowCascade: Cascade(); return;
    case I::WindowTileHorizontal: Tile(false); return;
    case I::WindowTileVertical: Tile(true); return;
    case I::WindowArrangeIcons: desktop_.MainWindow().ArrangeIcons(); return;
    case I::HELP_Summary: {
      // The help file is looked for in the home folder; a missing one is named in an info box
      // instead of being opened.
      const std::string help = HomeFolder() + "Murmel.chm";
      if (!FileExists(help)) desktop_.Services().InfoBox(irc_texts::kHelpMissing + help + ".");
      else desktop_.Services().OpenAddress(help);
      return;
    }
    case I::HELP_GoToWeb: case I::HELP_GoToWeb2: {
      const bool first = item == I::HELP_GoToWeb;
      // The address is trimmed, so one made only of blanks counts as missing.
      const std::string address = Trim(g.Read(first ? settings::WebGoTo : settings::WebGoTo2));
      if (address.empty()) {
        // Never a click that does nothing: the user learns where the address
        // would come from.
        desktop_.Services().InfoBox(irc_texts::kNoWebAddress + std::string(first ? "GoTo" : "GoTo2") + ".");
      } else {
        desktop_.Services().OpenAddress(address);
      }
      return;
    }
    case I::HELP_Upgrade: desktop_.Services().CheckForNewVersion(); return;
    case I::About: desktop_.Dialogs().About(); return;
    case I::AboutTheAuthor: desktop_.Dialogs().AboutAuthor(); return;
    case I::SearchWeb: desktop_.MainWindow().WebSearch(); return;
  }
}

void TMainForm::RunFavourite(const std::string& caption) {
  TIRCServerLink* link = CurrentLink();
  if (!link || caption.empty()) return;
  // A caption starting with '#' or '&' is joined as a channel; anything else opens a query. The
  // caption is also passed as RunCommand's first argument.
  const bool channel = caption[0] == '#' || caption[0] == '&';
  link->RunCommand(caption, (channel ? "/JOIN " : "/QUERY ") + caption);
}

void TMainForm::RebuildFavouritesIfNeeded() {
  const TIRCServerLink* link = CurrentLink();
  const std::string network = link ? link->NetworkName() : "";
  // Rebuilds only when the current link's network differs, by SameName, from the one the popup was
  // built for; having no link counts as the empty network name. FavouritesEdited clears the
  // remembered network, which forces the next rebuild.
  if (favouritesNetwork_ && SameName(*favouritesNetwork_, network)) return;
  favouritesNetwork_ = network;
  favourites_.clear();
  if (const TNetInfo* net = GlobalData().Networks().FindNetwork(network))
    for (const TLinkInfo& f : net->links) favourites_.push_back({f.target, f.name + " " + f.description});
}

TConnectionValues TMainForm::ConnectionValuesOf(const TIRCServerLink* link) const {
  TGlobalData& g = GlobalData();
  TConnectionValues v;
  // A link's own values are used when there is a link; without one the dialog starts from the
  // default connection server in the settings. The e-mail, user modes and network-parameter flag
  // always come from the settings.
  if (link) {
    // Network and server name travel as one "network|name" field, which ApplyConnectionDialog
    // splits again.
    v.networkAndName = link->NetworkName() + "|" + link->ServerName();
    v.address = link->ServerAddress();
    v.port = ServerPortText({link->ServerPort(), link->Secure()});
    v.firstNick = link->FirstNick();
    v.secondNick = link->SecondNick();
    v.userName = link->UserName();
    v.realName = link->RealName();
    v.password = link->Password();
    v.saslAccount = link->SaslAccount();
    v.saslPassword = link->SaslPassword();
    v.saslRequired = link->SaslRequired();
  } else {
    const TServerDefaults d = g.ConnectionServer();
    v.networkAndName = d.net + "|" + d.name;
    v.address = d.address;
    v.port = d.port;
    v.firstNick = g.Read(settings::FirstNick);
    v.secondNick = g.Read(settings::SecondNick);
    v.userName = d.userName;
    v.realName = g.Read(settings::RealName);
    v.password = g.ConnectionPassword();
    const TSaslLogin sasl = g.ConnectionSasl();
    v.saslAccount = sasl.account;
    v.saslPassword = sasl.password;
    v.saslRequired = sasl.required;
  }
  v.email = g.Read(settings::UserEMail);
  v.invisible = g.Read(settings::UserModeInvisible);
  v.wallops = g.Read(settings::UserModeWallops);
  v.serverMsg = g.Read(settings::UserModeServerMsg);
  v.doNotUseNetworkParameters = g.Read(settings::DoNotUseSrvUserParms);
  return v;
}

void TMainForm::OpenConnectionDialog(bool simplified) {
  TIRCServerLink* link = CurrentLink();
  TConnectionValues values = ConnectionValuesOf(link);
  // The dialog also learns whether a link exists; its result and the values then go to
  // ApplyConnectionDialog, which does nothing on Cancel.
  const TConnectionResult result = desktop_.Dialogs().ConnectionDialog(values, link != nullptr, simplified);
  ApplyConnectionDialog(link, values, result);
}

void TMainForm::StoreNetworkCharset(const std::string& network, const std::string& charset) {
  // Nothing is written for an empty choice, an unknown network, an unreadable charset name, or one
  // equal to the current encoding. A network with no readable encoding counts as UTF-8, so
  // choosing UTF-8 there saves nothing.
  if (charset.empty()) return;
  TGlobalData& g = GlobalData();
  TNetInfo* net = g.Networks().FindNetwork(network);
  if (!net) return;
  const auto current = ParseWireCharset(net->charset).value_or(TWireCharset::Utf8);
  const auto chosen = ParseWireCharset(charset);
  if (!chosen || *chosen == current) return;
  net->charset = charset;
  // The encoding belongs to the network, kept with the rest of its entry; a
  // failure to write leaves the link as it was.
  g.Networks().Save(g.IniSrv);
}

void TMainForm::ApplyConnectionDialog(TIRCServerLink* link, const TConnectionValues& v, TConnectionResult result) {
  if (result == TConnectionResult::Cancel) return;
  TGlobalData& g = GlobalData();
  const std::size_t bar = v.networkAndName.find('|');
  // Without a '|', the whole field is the network and the server name is empty; "A|B" gives
  // network "A" and name "B".
  const std::string network = v.networkAndName.substr(0, bar);
  const std::string name = bar == std::string::npos ? "" : v.networkAndName.substr(bar + 1);
  // A port written with the address ("irc.example.org:6667", "[::1]:6667",
  // "irc.example.org:+6697") is the one meant: address and port are kept
  // apart from here on, the port with the "+" of a secure server.
  std::string address = Trim(v.address), portText = Trim(v.port);
  if (const auto typed = ParseServerAddress(address); typed && !typed->port.empty()) {
    address = typed->host;
    portText = typed->port;
  }
  // The dialog's values are the connection settings from now on.
  g.Write(settings::Net, network);
  g.Write(settings::Name, name);
  // They are also where the next new connection goes.
  g.Write(settings::Address, address);
  g.Write(settings::Port, portText);
  g.Write(settings::FirstNick, v.firstNick);
  g.Write(settings::SecondNick, v.secondNick);
  g.Write(settings::UserName, Trim(v.userName));
  g.Write(settings::RealName, v.realName);
  g.Write(settings::UserEMail, v.email);
  g.Write(settings::DoNotUseSrvUserParms, v.doNotUseNetworkParameters);
  g.Write(settings::UserModeInvisible, v.invisible);
  g.Write(settings::UserModeWallops, v.wallops);
  g.Write(settings::UserModeServerMsg, v.serverMsg);
  StoreNetworkCharset(network, v.charset);
  // The password and the SASL login are stored under the network name taken from the dialog.
  g.WriteConnectionPassword(network, v.password);
  // An account name has no blanks of its own; the password is taken as typed.
  const TSaslLogin sasl{Trim(v.saslAccount), v.saslPassword, v.saslRequired};
  g.WriteConnectionSasl(network, sasl);
  // Without a link, only the settings change.
  if (!link) return;
  // Connect on a connected link first quits it and drops its channel targets.
  if (result == TConnectionResult::Connect && link->Connected()) {
    link->Quit(g.FastQuitMsg());
    link->Targets().RemoveChannelTargets();
  }
  if (link->Connected()) return;  // OK while connected leaves the link alone
  link->SetNetworkName(network);
  link->SetServerName(name);
  link->SetServerAddress(address);
  // A port that is none leaves the link's own.
  if (ParseServerPort(portText)) link->SetServerPort(portText);
  // The client certificate is looked up again for what may be a new network.
  link->SetClientCertificate(g.NetworkClientCertificate(network));
  link->SetFirstNick(v.firstNick);
  link->SetSecondNick(v.secondNick);
  link->SetUserName(Trim(v.userName));
  link->SetRealName(v.realName);
  link->SetPassword(v.password);
  link->SetSaslAccount(sasl.account);
  link->SetSaslPassword(sasl.password);
  link->SetSaslRequired(sasl.required);
  link->UpdateCaption();
  // Only Connect starts the connection and shows the link's server window; OK on a link that is
  // not connected only updates its settings.
  if (result == TConnectionResult::Connect) {
    link->Connect();
    desktop_.MainWindow().ShowServerWindow(*link);
  }
}
