#pragma once
// "Impostazioni di connessione": which server the program connects to and
// who the user is there. The list offers every server of every network;
// choosing one takes its address and port and, unless the user keeps his
// own identity everywhere, the network's nicks, names and modes. The
// simplified form shows only the identity fields. Address and port can also
// be typed, for a server the table does not list; the server last used is
// offered again as an entry of its own.
#include <string>
#include <vector>

#include "irc/windows/main_form.h"

class TServerNetworks;

class TConnectionForm {
 public:
  // The list is filled from the table; the fields from the connection
  // settings; when no entry is chosen after that, the provider's default
  // server is.
  explicit TConnectionForm(const TServerNetworks& table);

  // Each entry: network "|" server name "|" address "|" port.
  const std::vector<std::string>& Servers() const { return servers_; }
  // -1 when no entry is chosen.
  int Selected() const { return selected_; }
  // Network "|" the rest of the chosen entry.
  const std::string& Chosen() const { return chosen_; }

  // The user chose an entry: address and port follow it, and the network's
  // user parameters too unless `values.doNotUseNetworkParameters`. The
  // server password and the SASL login are the network's whatever that box
  // says: they belong to the network, not to the user's identity.
  void Choose(int index);
  // The user typed an address or a port. While they still name the chosen
  // entry's server nothing else changes; otherwise the choice becomes the
  // typed server, of the network whose server has that address when the
  // table has one, else a network named after the address itself. When
  // that changes the network, the password and the SASL login become the
  // new network's (none for a server the table does not list): one
  // network's secrets must not go to another's server.
  void SetAddress(const std::string& address);
  void SetPort(const std::string& port);
  // "Connessione sicura (TLS)": whether the port used (the one written with
  // the address, else the port field's) has the "+" of a secure server. A
  // "+" typed ticks it; ticking or unticking it puts on or takes off that
  // "+", which then counts as typed. The port goes out with its "+".
  bool Secure() const;
  void SetSecure(bool secure);
  // Why the fields cannot be used to connect, in Italian; empty when they can.
  std::string Problem() const;

  // Chooses the first entry of that network and server name (IRC case),
  // without touching the fields; nothing when it is the one already chosen.
  void SelectNetwork(const std::string& networkAndName);
  // "Annulla": every field from the connection settings again.
  void LoadFromSettings();
  // Puts a link's own values over the fields (the main window opens the
  // dialog for its current link).
  void Fill(const TConnectionValues& values);

  TConnectionValues values;

  // "Codifica": the encodings a network can choose. Only a network of the
  // table keeps one, so the choice is offered only for those.
  static const std::vector<std::string>& Charsets();
  bool CharsetSelectable() const;

 private:
  void TakeNetworkCharset(const std::string& network);
  void TakeNetworkLogin(const std::string& network);
  void TypedServerChanged();
  int IndexOf(const std::string& network, const std::string& name, const std::string& address,
              const std::string& port) const;

  const TServerNetworks& table_;
  std::vector<std::string> servers_;
  int selected_ = -1;
  std::string chosen_;
};
