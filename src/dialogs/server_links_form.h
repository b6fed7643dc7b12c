#pragma once
// "Collegamenti preferiti": the tree of networks with their servers and
// favourite links, edited in place in the program's table of networks
// (GlobalData().Networks()). The dialog lives for the whole run; OK writes
// the table to srv.dll, "Annulla" reads it back from the files, dropping
// the edits. Only links are edited here: network and server nodes are shown
// so the user sees where a link belongs.
#include <string>

class TServerNetworks;
struct TLinkInfo;
struct TNetInfo;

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
  // The text a node shows in the tree.
  std::string NodeText(TNode node);

  // What the controls may do for the selection: the link page and
  // "Elimina collegamento" for a link, "Nuovo collegamento" for anything
  // that belongs to a network.
  bool LinkPageShown() const { return selected_.kind == TNodeKind::Link; }
  bool CanDeleteLink() const { return selected_.kind == TNodeKind::Link; }
  bool CanAddLink() const { return selected_.kind != TNodeKind::None; }

  // Field changes go into the selected link at once.
  void SetLinkName(const std::string& name);
  void SetLinkTarget(const std::string& target);
  void SetLinkDescription(const std::string& description);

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
