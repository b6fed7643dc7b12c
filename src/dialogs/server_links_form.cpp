#include "dialogs/server_links_form.h"

#include "config/global_data.h"
#include "config/server_networks.h"

namespace {

// The names of new links count on for the whole run, so that a name is
// never offered twice even after the dialog was cancelled.
int linksAdded = 0;

}  // namespace

TServerLinksForm::TServerLinksForm() { Reload(); }

TServerNetworks& TServerLinksForm::Table() { return GlobalData().Networks(); }

TServerLinksForm::TNode TServerLinksForm::FirstNode() {
  if (Table().Networks().empty()) return {};
  return {TNodeKind::Network, 0, -1};
}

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

void TServerLinksForm::Select(TNode node) { selected_ = Valid(node) ? node : TNode{}; }

TNetInfo* TServerLinksForm::SelectedNetwork() {
  if (selected_.kind == TNodeKind::None) return nullptr;
  return &Table().Networks()[selected_.network];
}

TLinkInfo* TServerLinksForm::SelectedLink() {
  if (selected_.kind != TNodeKind::Link) return nullptr;
  return &Table().Networks()[selected_.network].links[selected_.index];
}

std::string TServerLinksForm::NodeText(TNode node) {
  if (!Valid(node) || node.kind == TNodeKind::None) return "";
  const TNetInfo& net = Table().Networks()[node.network];
  if (node.kind == TNodeKind::Network) return net.name;
  if (node.kind == TNodeKind::Server) return net.servers[node.index].name;
  return net.links[node.index].name;
}

void TServerLinksForm::SetLinkName(const std::string& name) {
  if (TLinkInfo* link = SelectedLink()) link->name = name;
}

void TServerLinksForm::SetLinkTarget(const std::string& target) {
  if (TLinkInfo* link = SelectedLink()) link->target = target;
}

void TServerLinksForm::SetLinkDescription(const std::string& description) {
  if (TLinkInfo* link = SelectedLink()) link->description = description;
}

TServerLinksForm::TNode TServerLinksForm::NewLink() {
  TNetInfo* net = SelectedNetwork();
  if (!net) return selected_;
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

bool TServerLinksForm::Confirm() {
  TGlobalData& g = GlobalData();
  return g.Networks().Save(g.IniSrv);
}

void TServerLinksForm::Cancel() { Reload(); }

void TServerLinksForm::Reload() {
  GlobalData().ReloadNetworks();
  Select(FirstNode());
}

int TServerLinksForm::LinksAddedThisRun() { return linksAdded; }
