/*
 * Keeps the connection dialog's server list and field values in step. The constructor fills the
 * list from the network table, adds the last used server, loads the stored settings and falls back
 * to the provider's server. Choosing an entry, selecting by network and name, and typing an
 * address or port each set selected_, chosen_ and values.networkAndName together. Each also takes
 * the network's charset from the table, and sometimes its login. The form keeps a reference to the
 * table, so the table must outlive it.
 */
#include "dialogs/connection_form.h"

#include <cctype>
#include <string_view>

#include "config/global_data.h"
#include "config/names.h"
#include "config/server_address.h"
#include "config/server_networks.h"
#include "dialogs/dialog_texts.h"
#include "irc/protocol/server_link.h"

namespace {

// Drops address and port: "Net|Srv|irc.x|6667" gives "Net|Srv".
std::string NetworkAndName(const std::string& entry) {
  const TServerChoice c = SplitServerChoice(entry);
  return c.network + "|" + c.name;
}

// Host names are not case-sensitive; addresses are compared as the user
// would read them, an IPv6 address with or without its brackets.
std::string_view WithoutBrackets(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
  return text;
}

bool SameAddress(std::string_view a, std::string_view b) {
  a = WithoutBrackets(a);
  b = WithoutBrackets(b);
  // Different lengths cannot match once the brackets are gone; the cast to unsigned char keeps
  // tolower defined for bytes above 127.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const std::vector<std::string>& TConnectionForm::Charsets() {
  // The order matters: TakeNetworkCharset picks index 1 for Windows-1252 and index 0 otherwise.
  static const std::vector<std::string> charsets = {"UTF-8", "Windows-1252"};
  return charsets;
}

bool TConnectionForm::CharsetSelectable() const {
  return table_.FindNetwork(SplitServerChoice(chosen_).network) != nullptr;
}

TConnectionForm::TConnectionForm(const TServerNetworks& table) : table_(table) {
  for (int i = 0; i < table.ServerCount(); ++i) servers_.push_back(table.ServerString(i));
  // The server of the last connection, chosen or typed, is offered again,
  // also when the table does not list it.
  const TGlobalData& g = GlobalData();
  const std::string address = Trim(g.Read(settings::Address));
  if (!address.empty()) {
    const std::string net = g.Read(settings::Net), name = g.Read(settings::Name), port = Trim(g.Read(settings::Port));
    // Added only when no entry has the same network, name, address and port; IndexOf compares
    // addresses without case or brackets.
    if (IndexOf(net, name, address, port) < 0) servers_.push_back(net + "|" + name + "|" + address + "|" + port);
  }
  LoadFromSettings();
  // LoadFromSettings already chose a stored entry, so the provider fallback is not needed.
  if (selected_ >= 0) return;
  // The provider's server, offered even when the table does not list it.
  const std::string fallback = std::string(provider::kNetwork) + "|" + provider::kServerName + "|" +
                               GlobalData().ServerDefaults().address + "|" + provider::kServerPort;
  int index = -1;
  // The fallback is matched as exact text, so an entry differing only in letter case is not reused
  // and the fallback is appended.
  for (std::size_t i = 0; i < servers_.size() && index < 0; ++i)
    if (servers_[i] == fallback) index = static_cast<int>(i);
  if (index < 0) {
    servers_.push_back(fallback);
    index = static_cast<int>(servers_.size()) - 1;
  }
  Choose(index);
}

void TConnectionForm::Choose(int index) {
  // Out-of-range indexes, -1 included, leave the choice and the fields as they were.
  if (index < 0 || static_cast<std::size_t>(index) >= servers_.size()) return;
  selected_ = index;
  const TServerChoice c = SplitServerChoice(servers_[index]);
  chosen_ = NetworkAndName(servers_[index]);
  values.networkAndName = chosen_;
  values.address = c.address;
  values.port = c.port;
  // Charset and login follow the network even when the user keeps his own identity.
  TakeNetworkCharset(c.network);
  TakeNetworkLogin(c.network);
  TNetParameters p;
  // Also stops when the table has no parameters for this network, leaving the identity fields as
  // they were.
  if (values.doNotUseNetworkParameters || !table_.NetworkParameters(c.network, p)) return;
  values.firstNick = p.firstNick;
  values.secondNick = p.secondNick;
  values.userName = p.userName;
  values.realName = p.realName;
  values.email = p.email;
  values.invisible = p.invisible;
  values.wallops = p.wallops;
  values.serverMsg = p.serverMsg;
}

void TConnectionForm::SelectNetwork(const std::string& networkAndName) {
  // Compared as exact text; a name differing only in case goes on to the search, which uses
  // SameName.
  if (networkAndName == chosen_) return;
  const TServerChoice wanted = SplitServerChoice(networkAndName);
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    const TServerChoice c = SplitServerChoice(servers_[i]);
    // Only the first matching entry is taken; when none matches, selection, choice and charset
    // stay unchanged.
    if (SameName(c.network, wanted.network) && SameName(c.name, wanted.name)) {
      selected_ = static_cast<int>(i);
      chosen_ = NetworkAndName(servers_[i]);
      values.networkAndName = chosen_;
      TakeNetworkCharset(c.network);
      return;
    }
  }
}

void TConnectionForm::LoadFromSettings() {
  const TGlobalData& g = GlobalData();
  const TServerDefaults d = g.ServerDefaults();
  // Selects the first entry of the stored network and name; the exact server is looked for below,
  // once address and port are known.
  SelectNetwork(g.Read(settings::Net) + "|" + g.Read(settings::Name));
  auto stored = [](const std::string& value, const std::string& fallback) { return value.empty() ? fallback : value; };
  values.address = stored(g.Read(settings::Address), d.address);
  values.port = stored(g.Read(settings::Port), d.port);
  // The entry of exactly that server, when the stored one is not the first
  // of its network and name.
  const int exact = IndexOf(g.Read(settings::Net), g.Read(settings::Name), values.address, values.port);
  // With two entries of one network and name that differ by port, SelectNetwork took the first;
  // this moves to the stored port's entry.
  if (exact >= 0 && exact != selected_) {
    selected_ = exact;
    chosen_ = NetworkAndName(servers_[exact]);
    values.networkAndName = chosen_;
    TakeNetworkCharset(SplitServerChoice(servers_[exact]).network);
  }
  values.doNotUseNetworkParameters = g.Read(settings::DoNotUseSrvUserParms);
  values.firstNick = g.Read(settings::FirstNick);
  values.secondNick = g.Read(settings::SecondNick);
  values.userName = stored(g.Read(settings::UserName), d.userName);
  values.realName = g.Read(settings::RealName);
  values.email = g.Read(settings::UserEMail);
  values.invisible = g.Read(settings::UserModeInvisible);
  values.wallops = g.Read(settings::UserModeWallops);
  values.serverMsg = g.Read(settings::UserModeServerMsg);
  // The network's own when the table lists it, else the typed server's.
  const TNetInfo* net = table_.FindNetwork(g.Read(settings::Net));
  // A listed network gives its own password, and any other gives the one kept for typed servers;
  // the SASL login follows the same rule.
  values.password = net ? net->password : g.TypedServerPassword();
  const TSaslLogin sasl =
      net ? TSaslLogin{net->saslAccount, net->saslPassword, net->saslRequired} : g.TypedServerSasl();
  values.saslAccount = sasl.account;
  values.saslPassword = sasl.password;
  values.saslRequired = sasl.required;
}

void TConnectionForm::Fill(const TConnectionValues& link) {
  SelectNetwork(link.networkAndName);
  // Keeps the charset in place before the copy, which is the table's when SelectNetwork changed
  // the network, instead of the link's own.
  const std::string charset = values.charset;
  values = link;
  values.charset = charset;
}

void TConnectionForm::TakeNetworkLogin(const std::string& network) {
  const TNetInfo* net = table_.FindNetwork(network);
  // A network not in the table clears password and SASL login rather than keeping another
  // network's.
  values.password = net ? net->password : std::string();
  values.saslAccount = net ? net->saslAccount : std::string();
  values.saslPassword = net ? net->saslPassword : std::string();
  values.saslRequired = net && net->saslRequired;
}

void TConnectionForm::TakeNetworkCharset(const std::string& network) {
  const TNetInfo* net = table_.FindNetwork(network);
  // No setting, or one the link does not know, reads as UTF-8, as the link does.
  const bool cp1252 = net && ParseWireCharset(net->charset) == TWireCharset::Windows1252;
  values.charset = Charsets()[cp1252 ? 1 : 0];
}

int TConnectionForm::IndexOf(const std::string& network, const std::string& name, const std::string& address,
                             const std::string& port) const {
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    const TServerChoice c = SplitServerChoice(servers_[i]);
    // Network and name compare in IRC case, addresses without case or brackets, and ports as exact
    // trimmed text.
    if (SameName(c.network, network) && SameName(c.name, name) && SameAddress(c.address, Trim(address)) &&
        c.port == Trim(port))
      return static_cast<int>(i);
  }
  return -1;
}

void TConnectionForm::SetAddress(const std::string& address) {
  values.address = address;
  TypedServerChanged();
}

void TConnectionForm::SetPort(const std::string& port) {
  values.port = port;
  TypedServerChanged();
}

bool TConnectionForm::Secure() const { return SecureServerFields(values.address, values.port); }

void TConnectionForm::SetSecure(bool secure) {
  // Nothing happens when the box already says so, so the fields are not treated as typed.
  if (secure == Secure()) return;
  MarkServerFieldsSecure(values.address, values.port, secure);
  TypedServerChanged();
}

void TConnectionForm::TypedServerChanged() {
  const std::string address = Trim(values.address), port = Trim(values.port);
  if (selected_ >= 0) {
    const TServerChoice c = SplitServerChoice(servers_[selected_]);
    // The typed fields still name the chosen entry's server, so nothing else changes.
    if (SameAddress(c.address, address) && c.port == port) return;
  }
  // The typed server belongs to the network that lists its address; only
  // an entry of that very address and port becomes the selection, so that
  // typing never pulls in a network's nicks.
  selected_ = -1;
  std::string network = address, name = address;
  bool named = false;
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    const TServerChoice c = SplitServerChoice(servers_[i]);
    if (!SameAddress(c.address, address)) continue;
    // The first entry with this address names the network even when no port matches.
    if (!named) {
      network = c.network;
      name = c.name;
      named = true;
    }
    // Only an entry with both this address and this port becomes the selection; otherwise
    // selected_ stays -1.
    if (c.port == port) {
      selected_ = static_cast<int>(i);
      network = c.network;
      name = c.name;
      break;
    }
  }
  const std::string before = SplitServerChoice(chosen_).network;
  chosen_ = network + "|" + name;
  values.networkAndName = chosen_;
  TakeNetworkCharset(network);
  // Login is replaced only when the network changed, so typing another port of the same network
  // keeps its password.
  if (!SameName(before, network)) TakeNetworkLogin(network);
}

std::string TConnectionForm::Problem() const {
  const std::string address = Trim(values.address);
  // The address is checked first, so an empty or invalid address hides any port problem.
  if (address.empty()) return dialog_texts::kAddressMissing;
  if (!ValidServerAddress(address))
    return dialog_texts::kAddressInvalid;
  // A port written with the address ("irc.example.org:6667", "[::1]:6667")
  // is the one used; the port field then does not matter.
  if (ParseServerAddress(address)->port.empty() && !ValidServerPort(Trim(values.port)))
    return dialog_texts::kPortInvalid;
  return "";
}
