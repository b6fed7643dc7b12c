#pragma once
// "Collegamenti preferiti": the tree of networks with their servers and
// favourite links, edited in place in the program's table of networks
// (GlobalData().Networks()). The dialog lives for the whole run; OK writes
// the table to srv.dll, "Annulla" reads it back from the files, dropping
// the edits. Networks (their name and the user's identity there), their
// servers (name, address, port) and their favourite links are all edited
// here, so that a server the factory table lacks can be reached.
#include <string>

class TServerNetworks;
struct TLinkInfo;
struct TNetInfo;
struct TNetParameters;
struct TServerInfo;

class TServerLinksForm {
 public:
  enum class TNodeKind { None, Network, Server, Link };
  struct TNode {
    TNodeKind kind = TNodeKind::None;
    int network = -1;
    int index = -1;  // of the server or link within its network
    bool operator==(const TNode&) const = default;
  };

  // Reads the table from the files and selects the first node.
  TServerLinksForm();

  TServerNetworks& Table();
  // The first network node, or none when the table is empty.
  TNode FirstNode();

  void Select(TNode node);
  const TNode& Selected() const { return selected_; }
  TNetInfo* SelectedNetwork();
  TLinkInfo* SelectedLink();
  TServerInfo* SelectedServer();
  // The text a node shows in the tree.
  std::string NodeText(TNode node);

  // What the controls may do for the selection: the link page and
  // "Elimina collegamento" for a link, "Nuovo collegamento" for anything
  // that belongs to a network.
  bool LinkPageShown() const { return selected_.kind == TNodeKind::Link; }
  bool CanDeleteLink() const { return selected_.kind == TNodeKind::Link; }
  bool CanAddLink() const { return selected_.kind != TNodeKind::None; }
  bool NetworkPageShown() const { return selected_.kind == TNodeKind::Network; }
  bool ServerPageShown() const { return selected_.kind == TNodeKind::Server; }
  bool CanDeleteNetwork() const { return selected_.kind == TNodeKind::Network; }
  bool CanAddServer() const { return selected_.kind != TNodeKind::None; }
  bool CanDeleteServer() const { return selected_.kind == TNodeKind::Server; }

  // Field changes go into the selected link at once.
  void SetLinkName(const std::string& name);
  void SetLinkTarget(const std::string& target);
  void SetLinkDescription(const std::string& description);

  // A node's name as typed in the tree. A network name that another network
  // has (IRC case) or that could not be saved is refused: false, and the
  // name stays. Bars are dropped from server and link names, which they would split.
  bool Rename(TNode node, const std::string& name);
  // Why a refused name was refused, in Italian; empty where a refusal needs
  // no word (a server or link name left empty keeps the old one).
  static std::string NameRefusal(TNode node, const std::string& typed);
  // The selected network's identity, and its web page.
  void SetNetworkParameters(const TNetParameters& parameters);
  // "Password del server" of the selected network; line breaks, which would
  // split the stored entry, are dropped.
  void SetNetworkPassword(const std::string& password);
  // "Account" and "Password" of the network's SASL login, and "Solo con
  // accesso (SASL)". Line breaks are dropped, as above; the account loses
  // its surrounding blanks, the password keeps every other character.
  void SetNetworkSaslAccount(const std::string& account);
  void SetNetworkSaslPassword(const std::string& password);
  void SetNetworkSaslRequired(bool required);
  // "Canali da aprire" of the selected network: one channel a line, its key
  // after a blank; a "#" is put before a name without a channel mark, blank
  // lines are dropped.
  void SetNetworkAutoJoin(const std::string& lines);
  static std::string AutoJoinLines(const TNetInfo& net);
  // "Comandi alla connessione": one command a line, run in that order;
  // blank lines are dropped.
  void SetNetworkCommands(const std::string& lines);
  static std::string CommandLines(const TNetInfo& net);
  // "Certificato client (PEM)" of the selected network: the path as the
  // user gave it (typed, or picked with "Sfoglia..."), without the
  // surrounding blanks and line breaks a stored entry cannot hold.
  void SetNetworkClientCertificate(const std::string& path);
  // The selected server's address and port, as typed.
  void SetServerAddress(const std::string& address);
  void SetServerPort(const std::string& port);
  // "Connessione sicura (TLS)" of the selected server: whether its port
  // (the one written with the address, else the port field's) has the "+"
  // of a secure server; ticking or unticking puts on or takes off that "+".
  bool ServerSecure();
  void SetServerSecure(bool secure);

  // "Nuova rete": "Rete" + n, the first n no network has; selected.
  TNode NewNetwork();
  // "Elimina rete", with its servers and links; the first node is selected.
  void DeleteNetwork();
  // "Nuovo server": "Server" + n under the selected network, with the
  // default address and port; selected.
  TNode NewServer();
  // "Elimina server"; the network becomes the selection.
  void DeleteServer();

  // What keeps the table from being saved, in Italian (a server without an
  // address or with a port that is no port), with the node concerned
  // selected; empty when it can be saved.
  std::string Problem();

  // "Nuovo collegamento": "Link" + n, n counting the links added since the
  // program started; selected, so the tree can start editing its name.
  TNode NewLink();
  // "Elimina collegamento"; the network becomes the selection.
  void DeleteLink();

  // OK: the table replaces srv.dll. False when the file could not be
  // written (the table stays as edited).
  bool Confirm();
  // "Annulla": the table is read again from the files.
  void Cancel();

  // How many links "Nuovo collegamento" made in this run.
  static int LinksAddedThisRun();

 private:
  void Reload();
  bool Valid(TNode node);

  TNode selected_;
};
