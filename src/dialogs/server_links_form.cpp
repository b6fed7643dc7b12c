/*
 * Edits the program's shared table of networks in place, through a selection of kind, network
 * index and server or link index that each setter reads to find its target. Each setter checks the
 * selection's kind, cleans the typed text for storage and writes straight into the table, so edits
 * stay live until Confirm saves them or Cancel reloads from the files. Adding or deleting a node
 * moves the selection to the new node, its network or the first network. Problem walks every
 * server and selects the first one that cannot be saved.
 */
#include "dialogs/server_links_form.h"

#include <algorithm>
#include <functional>

#include "config/global_data.h"
#include "config/names.h"
#include "config/server_networks.h"
#include "dialogs/dialog_texts.h"
#include "text/positional_format.h"

namespace {

// The names of new links count on for the whole run, so that a name is
// never offered twice even after the dialog was cancelled.
int linksAdded = 0;

}  // namespace

// Starts from the stored table rather than any edits an earlier instance left behind.
TServerLinksForm::TServerLinksForm() { Reload(); }

TServerNetworks& TServerLinksForm::Table() { return GlobalData().Networks(); }

// Only a network can be the first node. An empty table gives the default node of kind None, which
// Select takes as "nothing selected".
TServerLinksForm::TNode TServerLinksForm::FirstNode() {
  if (Table().Networks().empty()) return {};
  return {TNodeKind::Network, 0, -1};
}

// Checks a node's indices against the current table; None always passes because it points at
// nothing. A server or link node needs its network index and its index in that network's list in
// range: {Server, 0, 2} with two servers in network 0 is refused.
bool TServerLinksForm::Valid(TNode node) {
  auto& nets = Table().Networks();
  if (node.kind == TNodeKind::None) return true;
  if (node.network < 0 || static_cast<std::size_t>(node.network) >= nets.size()) return false;
  const TNetInfo& net = nets[node.network];
  switch (node.kind) {
    case TNodeKind::Network: return true;
    case TNodeKind::Server: return node.index >= 0 && static_cast<std::size_t>(node.index) < net.servers.size();
    case TNodeKind::Link: return node.index >= 0 && static_cast<std::size_t>(node.index) < net.links.size();
    case TNodeKind::None: break;
  }
  return true;
}

// A node whose indices don't fit falls back to None. This lets the Selected* accessors and the
// setters index the table without checking again.
void TServerLinksForm::Select(TNode node) { selected_ = Valid(node) ? node : TNode{}; }

// Every kind other than None carries its network index, so a selected server or link also yields
// its network; NewServer and NewLink rely on this.
TNetInfo* TServerLinksForm::SelectedNetwork() {
  if (selected_.kind == TNodeKind::None) return nullptr;
  return &Table().Networks()[selected_.network];
}

TServerInfo* TServerLinksForm::SelectedServer() {
  if (selected_.kind != TNodeKind::Server) return nullptr;
  return &Table().Networks()[selected_.network].servers[selected_.index];
}

TLinkInfo* TServerLinksForm::SelectedLink() {
  if (selected_.kind != TNodeKind::Link) return nullptr;
  return &Table().Networks()[selected_.network].links[selected_.index];
}

// An invalid or empty node shows an empty text instead of indexing the table.
std::string TServerLinksForm::NodeText(TNode node) {
  if (!Valid(node) || node.kind == TNodeKind::None) return "";
  const TNetInfo& net = Table().Networks()[node.network];
  if (node.kind == TNodeKind::Network) return net.name;
  if (node.kind == TNodeKind::Server) return net.servers[node.index].name;
  return net.links[node.index].name;
}

// Goes through Rename, so a link name typed in the field gets the same cleaning and emptiness
// check as one typed in the tree.
void TServerLinksForm::SetLinkName(const std::string& name) {
  if (selected_.kind == TNodeKind::Link) Rename(selected_, name);
}

void TServerLinksForm::SetLinkTarget(const std::string& target) {
  if (TLinkInfo* link = SelectedLink()) link->target = target;
}

void TServerLinksForm::SetLinkDescription(const std::string& description) {
  if (TLinkInfo* link = SelectedLink()) link->description = description;
}

namespace {

// What a name may hold in a file of "key=value" lines: no line breaks or
// other control characters, no surrounding blanks.
std::string StorableName(const std::string& typed) {
  // Drops every byte below space and DEL. Bytes of 0x80 and above pass because the cast to
  // unsigned char keeps them above 0x20, so multibyte UTF-8 names survive.
  std::string name;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  return Trim(name);
}

// prefix + the first n from 1 that gives a name `taken` refuses.
std::string FirstFreeName(const std::string& prefix, const std::function<bool(const std::string&)>& taken) {
  // Counts from 1 and returns at the first candidate that `taken` refuses. With "Rete1" and
  // "Rete2" in use and prefix "Rete", this gives "Rete3".
  for (int n = 1;; ++n)
    if (std::string name = prefix + std::to_string(n); !taken(name)) return name;
}

}  // namespace

// Only a refused network name gets a message, built from the name as typed; server and link nodes
// get an empty text.
std::string TServerLinksForm::NameRefusal(TNode node, const std::string& typed) {
  if (node.kind != TNodeKind::Network) return "";
  return FormatPositional(dialog_texts::kNetworkNameRefused, {typed});
}

// Returns false and keeps the old name for an invalid node, or for a name that cleaning leaves
// unusable.
bool TServerLinksForm::Rename(TNode node, const std::string& typed) {
  if (!Valid(node) || node.kind == TNodeKind::None) return false;
  TNetInfo& net = Table().Networks()[node.network];
  std::string name = StorableName(typed);
  switch (node.kind) {
    case TNodeKind::Network: {
      // A network name must pass UsableNetworkName and must not belong to another network. Finding
      // this same network is allowed, so a network can be renamed to a different spelling of its
      // own name.
      if (!UsableNetworkName(name)) return false;
      const TNetInfo* other = Table().FindNetwork(name);
      if (other && other != &net) return false;
      net.name = name;
      return true;
    }
    case TNodeKind::Server:
      // Bars go after control characters and trimming, so a name typed as "|" ends up empty and is
      // refused.
      std::erase(name, '|');
      if (name.empty()) return false;
      net.servers[node.index].name = name;
      return true;
    case TNodeKind::Link:
      std::erase(name, '|');
      if (name.empty()) return false;
      net.links[node.index].name = name;
      return true;
    case TNodeKind::None: break;
  }
  return false;
}

// Each network setter does nothing unless a network itself is selected, not one of its servers or
// links.
void TServerLinksForm::SetNetworkParameters(const TNetParameters& parameters) {
  if (selected_.kind != TNodeKind::Network) return;
  Table().Networks()[selected_.network].parameters = parameters;
}

namespace {

// What a stored entry can hold of a typed value: line breaks would split it.
std::string OneLine(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != '\0') kept += c;
  return kept;
}

}  // namespace

void TServerLinksForm::SetNetworkPassword(const std::string& password) {
  if (selected_.kind != TNodeKind::Network) return;
  // Only CR, LF and NUL are removed, so a password keeps leading and trailing blanks.
  Table().Networks()[selected_.network].password = OneLine(password);
}

void TServerLinksForm::SetNetworkSaslAccount(const std::string& account) {
  if (selected_.kind != TNodeKind::Network) return;
  // Trimming comes after dropping line breaks, so blanks that sat next to a removed break at
  // either end go too.
  Table().Networks()[selected_.network].saslAccount = Trim(OneLine(account));
}

void TServerLinksForm::SetNetworkSaslPassword(const std::string& password) {
  if (selected_.kind != TNodeKind::Network) return;
  Table().Networks()[selected_.network].saslPassword = OneLine(password);
}

void TServerLinksForm::SetNetworkSaslRequired(bool required) {
  if (selected_.kind != TNodeKind::Network) return;
  Table().Networks()[selected_.network].saslRequired = required;
}

namespace {

// The lines of a text field, trimmed, without the blank ones.
std::vector<std::string> FieldLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    // When no newline is left, find gives npos and min turns it into text.size(); the next start
    // then passes the end and the loop stops. "a\n\nb" yields "a", an empty line that is dropped,
    // then "b".
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = Trim(text.substr(start, end - start));
    // NUL bytes inside a line are removed as well.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  // The newline is added only once text is non-empty, so the lines are separated and there is no
  // trailing newline.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

void TServerLinksForm::SetNetworkAutoJoin(const std::string& lines) {
  if (selected_.kind != TNodeKind::Network) return;
  std::vector<TAutoJoinChannel> channels;
  // Lines that ParseAutoJoinChannel rejects are dropped without a word. The whole list is then
  // replaced, so channels deleted from the field are gone.
  for (const std::string& line : FieldLines(lines))
    if (auto channel = ParseAutoJoinChannel(line)) channels.push_back(*channel);
  Table().Networks()[selected_.network].autoJoin = std::move(channels);
}

std::string TServerLinksForm::AutoJoinLines(const TNetInfo& net) {
  std::vector<std::string> lines;
  for (const TAutoJoinChannel& channel : net.autoJoin) lines.push_back(channel.Text());
  return JoinLines(lines);
}

void TServerLinksForm::SetNetworkCommands(const std::string& lines) {
  if (selected_.kind != TNodeKind::Network) return;
  Table().Networks()[selected_.network].connectCommands = FieldLines(lines);
}

std::string TServerLinksForm::CommandLines(const TNetInfo& net) { return JoinLines(net.connectCommands); }

// Address and port are stored as typed, only trimmed; whether they are usable is checked only by
// Problem.
void TServerLinksForm::SetServerAddress(const std::string& address) {
  if (TServerInfo* server = SelectedServer()) server->address = Trim(address);
}

void TServerLinksForm::SetServerPort(const std::string& port) {
  if (TServerInfo* server = SelectedServer()) server->port = Trim(port);
}

bool TServerLinksForm::ServerSecure() {
  const TServerInfo* server = SelectedServer();
  // With no server selected, the box reads as unticked.
  return server && SecureServerFields(server->address, server->port);
}

void TServerLinksForm::SetServerSecure(bool secure) {
  if (TServerInfo* server = SelectedServer()) MarkServerFieldsSecure(server->address, server->port, secure);
}

void TServerLinksForm::SetNetworkClientCertificate(const std::string& path) {
  if (selected_.kind != TNodeKind::Network) return;
  Table().Networks()[selected_.network].clientCertificate = Trim(OneLine(path));
}

TServerLinksForm::TNode TServerLinksForm::NewNetwork() {
  auto& nets = Table().Networks();
  TNetInfo net;
  // The candidate is checked against every network in the table through FindNetwork.
  net.name = FirstFreeName("Rete", [this](const std::string& name) { return Table().FindNetwork(name) != nullptr; });
  nets.push_back(std::move(net));
  // The last index is the network just appended.
  Select({TNodeKind::Network, static_cast<int>(nets.size()) - 1, -1});
  return selected_;
}

void TServerLinksForm::DeleteNetwork() {
  if (selected_.kind != TNodeKind::Network) return;
  auto& nets = Table().Networks();
  // Erasing shifts the later networks down, so the selection moves to the first network, or to
  // None once the table is empty.
  nets.erase(nets.begin() + selected_.network);
  Select(FirstNode());
}

TServerLinksForm::TNode TServerLinksForm::NewServer() {
  TNetInfo* net = SelectedNetwork();
  if (!net) return selected_;
  TServerInfo server;
  // A server name only has to be free within its own network, compared with SameName.
  server.name = FirstFreeName("Server", [net](const std::string& name) {
    return std::any_of(net->servers.begin(), net->servers.end(),
                       [&](const TServerInfo& s) { return SameName(s.name, name); });
  });
  net->servers.push_back(server);
  // selected_.network still names this network, since any selection carries its network index.
  Select({TNodeKind::Server, selected_.network, static_cast<int>(net->servers.size()) - 1});
  return selected_;
}

void TServerLinksForm::DeleteServer() {
  if (selected_.kind != TNodeKind::Server) return;
  auto& servers = Table().Networks()[selected_.network].servers;
  // After the erase, the selection moves to the owning network, whose index is unchanged.
  servers.erase(servers.begin() + selected_.index);
  Select({TNodeKind::Network, selected_.network, -1});
}

// Servers are checked in table order, address before port. Only the first fault is reported, and
// its server is selected so the dialog can show that server's page.
std::string TServerLinksForm::Problem() {
  const auto& nets = Table().Networks();
  for (std::size_t n = 0; n < nets.size(); ++n)
    for (std::size_t i = 0; i < nets[n].servers.size(); ++i) {
      const TServerInfo& s = nets[n].servers[i];
      std::string problem;
      if (!ValidServerAddress(s.address))
        problem = FormatPositional(dialog_texts::kServerAddressInvalid, {s.name, nets[n].name});
      else if (!ValidServerPort(s.port))
        problem = FormatPositional(dialog_texts::kServerPortInvalid, {s.name, nets[n].name});
      if (problem.empty()) continue;
      Select({TNodeKind::Server, static_cast<int>(n), static_cast<int>(i)});
      return problem;
    }
  return "";
}

TServerLinksForm::TNode TServerLinksForm::NewLink() {
  TNetInfo* net = SelectedNetwork();
  if (!net) return selected_;
  // The counter is incremented before use, so the first link of a run is "Link1".
  const std::string name = "Link" + std::to_string(++linksAdded);
  net->links.push_back({name, name, "", false});
  Select({TNodeKind::Link, selected_.network, static_cast<int>(net->links.size()) - 1});
  return selected_;
}

void TServerLinksForm::DeleteLink() {
  if (selected_.kind != TNodeKind::Link) return;
  auto& links = Table().Networks()[selected_.network].links;
  links.erase(links.begin() + selected_.index);
  Select({TNodeKind::Network, selected_.network, -1});
}

// Saves to the path held in IniSrv. On false the edited table stays in memory, so OK can be tried
// again.
bool TServerLinksForm::Confirm() {
  TGlobalData& g = GlobalData();
  return g.Networks().Save(g.IniSrv);
}

void TServerLinksForm::Cancel() { Reload(); }

// Reloading replaces the table, so the old selection's indices may no longer fit; the first node
// is selected again.
void TServerLinksForm::Reload() {
  GlobalData().ReloadNetworks();
  Select(FirstNode());
}

int TServerLinksForm::LinksAddedThisRun() { return linksAdded; }
