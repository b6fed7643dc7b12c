/*
 * Reads the network table from one of two INI managers into TServerNetworks, writes it back as one
 * whole INI text through an atomic replacement, and answers lookups by name and by flat server
 * index. Load picks its source with TableFile, reads the "Nets" list of names, and for each usable
 * name fills a TNetInfo through ReadNetwork. Each counted list in a section is capped by
 * BoundedCount. Save builds the text in memory and marks it secret when a password, a channel key
 * or a connect command is present, so that the replaced file is written for the owner only. Server
 * entries and links are stored as fields split by bars, and the free functions turn address and
 * port pairs into shown forms and put the secure "+" on or off.
 */
#include "config/server_networks.h"

#include <algorithm>
#include <cstdint>

#include "config/atomic_file.h"
#include "config/file_text.h"
#include "config/ini_file.h"
#include "config/names.h"
#include "config/server_address.h"

namespace {

// Splits at the first `count` bars; empty when there are fewer.
std::vector<std::string> SplitFields(const std::string& text, int count) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) return {};
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  // The rest after the last bar used, further bars included, is the final field, so a non-empty
  // result always has count + 1 fields: "a|b|c|d" with count 2 gives a, b and "c|d".
  fields.push_back(text.substr(start));
  return fields;
}

// A count read from the file, bounded by the keys the section really has:
// a damaged count must not make the loader ask for a billion keys.
std::int64_t BoundedCount(const TIniManager& file, const std::string& section, const char* key) {
  // A missing key reads as 0, so an absent or negative count yields no entries at all.
  const std::int64_t count = file.ReadInteger(section, key, 0);
  if (count <= 0) return 0;
  const TIniContent::Section* found = file.Content().FindSection(section);
  // A count of 1000000000 in a section with 12 keys gives 12; a missing section gives 0.
  return std::min<std::int64_t>(count, found ? static_cast<std::int64_t>(found->count) : 0);
}

void ReadNetwork(const TIniManager& file, TNetInfo& net) {
  const std::string& s = net.name;
  TNetParameters& p = net.parameters;
  // Missing keys fall back to the initializers of TNetParameters rather than to empty text.
  const TNetParameters defaults;
  p.firstNick = file.ReadString(s, "Nick1", defaults.firstNick);
  p.secondNick = file.ReadString(s, "Nick2", defaults.secondNick);
  p.userName = file.ReadString(s, "User", defaults.userName);
  p.realName = file.ReadString(s, "RealName", defaults.realName);
  p.email = file.ReadString(s, "EMail", defaults.email);
  p.invisible = file.ReadBool(s, "Invisible", false);
  p.wallops = file.ReadBool(s, "WallOps", false);
  p.serverMsg = file.ReadBool(s, "ServerMsg", false);
  net.webPage = file.ReadString(s, "WebPage", TNetInfo().webPage);
  net.charset = file.ReadString(s, "Charset", "");
  net.password = file.ReadString(s, "Password", "");
  net.saslAccount = file.ReadString(s, "SaslAccount", "");
  net.saslPassword = file.ReadString(s, "SaslPassword", "");
  net.saslRequired = file.ReadBool(s, "SaslRequired", false);
  net.clientCertificate = file.ReadString(s, "ClientCertificate", "");
  const std::int64_t servers = BoundedCount(file, s, "CountServers");
  for (std::int64_t i = 1; i <= servers; ++i) {
    const auto f = SplitFields(file.ReadString(s, "Server" + std::to_string(i), ""), 2);
    // An entry with fewer than two bars is dropped, and Save numbers the kept entries again from
    // 1, so gaps do not survive a save.
    if (!f.empty()) net.servers.push_back({f[0], f[1], f[2]});
  }
  const std::int64_t joins = BoundedCount(file, s, "CountJoins");
  for (std::int64_t i = 1; i <= joins; ++i)
    if (auto join = ParseAutoJoinChannel(file.ReadString(s, "Join" + std::to_string(i), ""))) net.autoJoin.push_back(*join);
  const std::int64_t commands = BoundedCount(file, s, "CountCommands");
  for (std::int64_t i = 1; i <= commands; ++i) {
    std::string command = file.ReadString(s, "Command" + std::to_string(i), "");
    if (!command.empty()) net.connectCommands.push_back(std::move(command));
  }
  const std::int64_t links = BoundedCount(file, s, "CountLinks");
  for (std::int64_t i = 1; i <= links; ++i) {
    const auto f = SplitFields(file.ReadString(s, "Link" + std::to_string(i), ""), 3);
    // Only the exact text "1" puts a link on the quick bar; because the split is at the first
    // three bars, a bar in the description shifts what lands in the fourth field.
    if (!f.empty()) net.links.push_back({f[0], f[1], f[2], f[3] == "1"});
  }
}

void Line(std::string& out, const std::string& key, const std::string& value) {
  out += key + "=" + value + "\n";
}

}  // namespace

bool UsableNetworkName(const std::string& name) {
  // A bracket would end or open a section header, and the file would then read back under another
  // name.
  if (name.empty() || name.find_first_of("[]") != std::string::npos) return false;
  std::string upper = name;
  // ASCII letters only, so "nets" and "NeTs" are refused as well as "Nets".
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper != "NETS";
}

bool ValidServerAddress(const std::string& address) {
  // ParseAutoJoinChannel is not involved here; ParseServerAddress ignores surrounding blanks, so
  // they are refused before it is called, together with the bar that separates an entry's fields.
  return !address.empty() && address.find_first_of(" \t\r\n|") == std::string::npos &&
         ParseServerAddress(address).has_value();
}

bool ValidServerPort(const std::string& port) { return ParseServerPort(port).has_value(); }

std::string TAutoJoinChannel::Text() const { return key.empty() ? channel : channel + " " + key; }

std::optional<TAutoJoinChannel> ParseAutoJoinChannel(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // At most two words are gathered and anything after them is ignored: "  chan  key extra" gives
  // channel "#chan" and key "key".
  while (words.size() < 2) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos) break;
    // When no blank follows the word, npos is clamped to the text's length.
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  if (words.empty()) return std::nullopt;
  TAutoJoinChannel join;
  join.channel = words[0];
  if (!IsChannelName(join.channel)) join.channel.insert(0, "#");
  if (words.size() > 1) join.key = words[1];
  return join;
}

std::string TLinkInfo::Text() const {
  return name + "|" + target + "|" + description + "|" + (onQuickBar ? "1" : "0");
}

const TIniManager& TServerNetworks::TableFile(const TIniManager& saved, const TIniManager& factory) {
  // A Count of -1 is taken as no count written at all; a saved count of 0 still selects the user's
  // file, which then holds no networks.
  return saved.ReadInteger("Nets", "Count", -1) == -1 ? factory : saved;
}

void TServerNetworks::Load(const TIniManager& saved, const TIniManager& factory) {
  networks_.clear();
  const TIniManager& file = TableFile(saved, factory);
  const std::int64_t count = BoundedCount(file, "Nets", "Count");
  for (std::int64_t i = 1; i <= count; ++i) {
    TNetInfo net;
    net.name = file.ReadString("Nets", "Net" + std::to_string(i), "");
    // A network whose section could not be told apart from the list itself
    // could never be saved and read back.
    if (!UsableNetworkName(net.name)) continue;
    ReadNetwork(file, net);
    networks_.push_back(std::move(net));
  }
}

bool TServerNetworks::Save(const TIniManager& saved) const {
  // Every network is listed here, including the ones that get no section below.
  std::string text = "[Nets]\n";
  for (std::size_t i = 0; i < networks_.size(); ++i) Line(text, "Net" + std::to_string(i + 1), networks_[i].name);
  Line(text, "Count", std::to_string(networks_.size()));
  bool secret = false;
  for (const TNetInfo& net : networks_) {
    // Such a network keeps only its name; on the next Load its parameters come back as the
    // defaults.
    if (net.servers.empty() && net.links.empty()) continue;
    const TNetParameters& p = net.parameters;
    text += "\n[" + net.name + "]\n";
    Line(text, "Nick1", p.firstNick);
    Line(text, "Nick2", p.secondNick);
    Line(text, "User", p.userName);
    Line(text, "RealName", p.realName);
    Line(text, "EMail", p.email);
    Line(text, "Invisible", p.invisible ? "1" : "0");
    Line(text, "WallOps", p.wallops ? "1" : "0");
    Line(text, "ServerMsg", p.serverMsg ? "1" : "0");
    Line(text, "WebPage", net.webPage);
    if (!net.charset.empty()) Line(text, "Charset", net.charset);
    if (!net.password.empty()) {
      Line(text, "Password", net.password);
      secret = true;
    }
    if (!net.saslAccount.empty()) Line(text, "SaslAccount", net.saslAccount);
    if (!net.saslPassword.empty()) {
      Line(text, "SaslPassword", net.saslPassword);
      secret = true;
    }
    if (net.saslRequired) Line(text, "SaslRequired", "1");
    // The file's path only: the key inside it stays where the user keeps it.
    if (!net.clientCertificate.empty()) Line(text, "ClientCertificate", net.clientCertificate);
    // Channel keys, and commands that may well identify the user to a
    // service, are as private as a password.
    if (!net.autoJoin.empty()) {
      Line(text, "CountJoins", std::to_string(net.autoJoin.size()));
      for (std::size_t i = 0; i < net.autoJoin.size(); ++i) {
        Line(text, "Join" + std::to_string(i + 1), net.autoJoin[i].Text());
        // Only a join that carries a key makes the file secret.
        secret = secret || !net.autoJoin[i].key.empty();
      }
    }
    if (!net.connectCommands.empty()) {
      Line(text, "CountCommands", std::to_string(net.connectCommands.size()));
      for (std::size_t i = 0; i < net.connectCommands.size(); ++i)
        Line(text, "Command" + std::to_string(i + 1), net.connectCommands[i]);
      // Any connect command at all makes the file secret, whatever it holds.
      secret = true;
    }
    Line(text, "CountServers", std::to_string(net.servers.size()));
    for (std::size_t i = 0; i < net.servers.size(); ++i) {
      const TServerInfo& s = net.servers[i];
      Line(text, "Server" + std::to_string(i + 1), s.name + "|" + s.address + "|" + s.port);
    }
    Line(text, "CountLinks", std::to_string(net.links.size()));
    for (std::size_t i = 0; i < net.links.size(); ++i) Line(text, "Link" + std::to_string(i + 1), net.links[i].Text());
  }
  const std::string path = saved.IniCompletePath();
  const TFileAccess access = secret ? TFileAccess::OwnerOnly : TFileAccess::AsBefore;
  // On failure NoteIniFileChanged is not called and the result is false.
  if (!ReplaceFileAtomically(path, filetext::Encode(text), access)) return false;
  NoteIniFileChanged(path);
  return true;
}

TNetInfo* TServerNetworks::FindNetwork(const std::string& name) {
  for (TNetInfo& net : networks_)
    if (SameName(net.name, name)) return &net;
  return nullptr;
}

const TNetInfo* TServerNetworks::FindNetwork(const std::string& name) const {
  // The non-const overload only searches, so the cast does not lead to any change of the object.
  return const_cast<TServerNetworks*>(this)->FindNetwork(name);
}

bool TServerNetworks::NetworkParameters(const std::string& network, TNetParameters& out) const {
  const TNetInfo* net = FindNetwork(network);
  if (!net) return false;
  out = net->parameters;
  return true;
}

int TServerNetworks::ServerCount() const {
  std::size_t count = 0;
  for (const TNetInfo& net : networks_) count += net.servers.size();
  return static_cast<int>(count);
}

// The index runs over all servers in turn: with networks of 2 and 3 servers, index 3 skips the
// first network (3 - 2 = 1) and names the second server of the second network.
std::string TServerNetworks::ServerString(int index) const {
  if (index < 0) return "";
  for (const TNetInfo& net : networks_) {
    if (static_cast<std::size_t>(index) < net.servers.size()) {
      const TServerInfo& s = net.servers[index];
      return net.name + "|" + s.name + "|" + s.address + "|" + s.port;
    }
    index -= static_cast<int>(net.servers.size());
  }
  return "";
}

int TServerNetworks::LinkCount(const std::string& network) const {
  const TNetInfo* net = FindNetwork(network);
  return net ? static_cast<int>(net->links.size()) : 0;
}

std::string TServerNetworks::LinkString(const std::string& network, int index) const {
  const TNetInfo* net = FindNetwork(network);
  // An unknown network and an index out of range both give an empty text.
  if (!net || index < 0 || static_cast<std::size_t>(index) >= net->links.size()) return "";
  return net->links[index].Text();
}

TServerChoice SplitServerChoice(const std::string& text) {
  TServerChoice choice;
  std::size_t start = 0;
  // Only the first three bars split; the port keeps any further ones, and "a|b" gives network a
  // and name b, with address and port left empty.
  std::string* parts[] = {&choice.network, &choice.name, &choice.address};
  for (std::string* part : parts) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      *part = text.substr(start);
      return choice;
    }
    *part = text.substr(start, bar - start);
    start = bar + 1;
  }
  choice.port = text.substr(start);
  return choice;
}

std::string ServerWhere(const std::string& address, const std::string& port) {
  const std::optional<TServerAddress> parsed = ParseServerAddress(address);
  // An address that does not parse is shown as written, joined to the field's port.
  if (!parsed) return address + ":" + port;
  // A port written inside the address takes precedence over the port field, since that is the one
  // the connection uses.
  const std::string& used = parsed->port.empty() ? port : parsed->port;
  // A port that reads as one is shown as the link will use it ("+06697"
  // is "+6697"); anything else as it was written.
  const std::optional<TServerPort> number = ParseServerPort(Trim(used));
  return HostPortText(parsed->host, number ? ServerPortText(*number) : used);
}

bool SecureServerFields(const std::string& address, const std::string& port) {
  const std::optional<TServerAddress> parsed = ParseServerAddress(address);
  // The same rule as in ServerWhere: the address's own port first, else the trimmed port field.
  const std::string used = Trim(parsed && !parsed->port.empty() ? parsed->port : port);
  return !used.empty() && used.front() == '+';
}

void MarkServerFieldsSecure(std::string& address, std::string& port, bool secure) {
  const std::optional<TServerAddress> parsed = ParseServerAddress(address);
  // The address is written again from the parsed parts, so surrounding blanks are dropped and an
  // IPv6 host gets its brackets back.
  if (parsed && !parsed->port.empty())
    address = HostPortText(parsed->host, WithSecureMark(parsed->port, secure));
  else
    port = WithSecureMark(Trim(port), secure);
}

std::string ServerChoiceCaption(const std::string& text) {
  const TServerChoice c = SplitServerChoice(text);
  // The address and port part comes from ServerWhere, so a port written in the address is the one
  // shown.
  return c.network + " - " + c.name + " [" + ServerWhere(c.address, c.port) + "]";
}
