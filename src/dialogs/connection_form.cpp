#include "dialogs/connection_form.h"

#include "config/global_data.h"
#include "config/names.h"
#include "config/server_networks.h"
#include "irc/server_link.h"

namespace {

std::string NetworkAndName(const std::string& entry) {
  const TServerChoice c = SplitServerChoice(entry);
  return c.network + "|" + c.name;
}

}  // namespace

const std::vector<std::string>& TConnectionForm::Charsets() {
  static const std::vector<std::string> charsets = {"UTF-8", "Windows-1252"};
  return charsets;
}

bool TConnectionForm::CharsetSelectable() const {
  return table_.FindNetwork(SplitServerChoice(chosen_).network) != nullptr;
}

TConnectionForm::TConnectionForm(const TServerNetworks& table) : table_(table) {
  for (int i = 0; i < table.ServerCount(); ++i) servers_.push_back(table.ServerString(i));
  LoadFromSettings();
  if (selected_ >= 0) return;
  // The provider's server, offered even when the table does not list it.
  const std::string fallback = std::string(provider::kNetwork) + "|" + provider::kServerName + "|" +
                               GlobalData().ServerDefaults().address + "|" + provider::kServerPort;
  int index = -1;
  for (std::size_t i = 0; i < servers_.size() && index < 0; ++i)
    if (servers_[i] == fallback) index = static_cast<int>(i);
  if (index < 0) {
    servers_.push_back(fallback);
    index = static_cast<int>(servers_.size()) - 1;
  }
  Choose(index);
}

void TConnectionForm::Choose(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= servers_.size()) return;
  selected_ = index;
  const TServerChoice c = SplitServerChoice(servers_[index]);
  chosen_ = NetworkAndName(servers_[index]);
  values.networkAndName = chosen_;
  values.address = c.address;
  values.port = c.port;
  TakeNetworkCharset(c.network);
  TNetParameters p;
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
  if (networkAndName == chosen_) return;
  const TServerChoice wanted = SplitServerChoice(networkAndName);
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    const TServerChoice c = SplitServerChoice(servers_[i]);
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
  SelectNetwork(g.Read(settings::Net) + "|" + g.Read(settings::Name));
  auto stored = [](const std::string& value, const std::string& fallback) { return value.empty() ? fallback : value; };
  values.address = stored(g.Read(settings::Address), d.address);
  values.port = stored(g.Read(settings::Port), d.port);
  values.doNotUseNetworkParameters = g.Read(settings::DoNotUseSrvUserParms);
  values.firstNick = g.Read(settings::FirstNick);
  values.secondNick = g.Read(settings::SecondNick);
  values.userName = stored(g.Read(settings::UserName), d.userName);
  values.realName = g.Read(settings::RealName);
  values.email = g.Read(settings::UserEMail);
  values.invisible = g.Read(settings::UserModeInvisible);
  values.wallops = g.Read(settings::UserModeWallops);
  values.serverMsg = g.Read(settings::UserModeServerMsg);
}

void TConnectionForm::Fill(const TConnectionValues& link) {
  SelectNetwork(link.networkAndName);
  const std::string charset = values.charset;
  values = link;
  values.charset = charset;
}

void TConnectionForm::TakeNetworkCharset(const std::string& network) {
  const TNetInfo* net = table_.FindNetwork(network);
  // No setting, or one the link does not know, reads as UTF-8, as the link does.
  const bool cp1252 = net && ParseWireCharset(net->charset) == TWireCharset::Windows1252;
  values.charset = Charsets()[cp1252 ? 1 : 0];
}
