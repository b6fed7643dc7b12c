#pragma once
// The user's table of IRC networks: each network with its user parameters,
// its servers and its favourite links (a channel or a person reached with
// one click). Stored in srv.dll once the user confirmed the favourite links
// dialog; until then the factory table of srvzero.dll stands in for it.
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"

class TIniManager;

// What a network hands to a connection: who the user is there.
struct TNetParameters {
  std::string firstNick = "Nick1";
  std::string secondNick = "Nick2";
  std::string userName = "murmel";
  std::string realName = "Il mio nome";
  std::string email = "utente@example.org";
  bool invisible = false;
  bool wallops = false;
  bool serverMsg = false;
};

struct TServerInfo {
  std::string name;
  std::string address = "127.0.0.1";
  std::string port = provider::kServerPort;  // "+6697" for a secure server
};

struct TLinkInfo {
  std::string name;
  std::string target;  // the channel or the person
  std::string description;
  bool onQuickBar = false;
  // name "|" target "|" description "|" 1 or 0.
  std::string Text() const;
};

// A channel joined on its own after every connection, with its key when it
// has one.
struct TAutoJoinChannel {
  std::string channel;
  std::string key;
  bool operator==(const TAutoJoinChannel&) const = default;
  // channel, then " " and the key when there is one: the form of JOIN's
  // arguments, and of the stored entry.
  std::string Text() const;
};

struct TNetInfo {
  std::string name;
  TNetParameters parameters;
  std::string webPage = "https://www.example.org/";
  // The wire encoding of the network ("UTF-8", "Windows-1252"); empty when
  // the network never chose one.
  std::string charset;
  // What the servers of the network ask before they take a user (PASS);
  // empty when they ask nothing. Kept only in files the user alone can read.
  std::string password;
  // The account the user logs in to with SASL, and its password; both empty
  // when he does not log in (or logs in with his client certificate alone).
  // The password, like the one above, is kept only in files the user alone
  // can read.
  std::string saslAccount;
  std::string saslPassword;
  // "Solo con accesso (SASL)": the network takes only logged-in users, so a
  // login that fails ends the connection rather than going on as a guest.
  bool saslRequired = false;
  // A PEM file holding the certificate, and its key, that the user shows the
  // network's secure servers; empty when he shows none. Kept as the user
  // gave it (a relative path stays relative).
  std::string clientCertificate;
  // Joined, and run, once the server has welcomed the user and ended (or
  // skipped) its message of the day: the commands first, in order, then
  // the channels, in order. A command is a typed line ("/mode nick +x").
  std::vector<TAutoJoinChannel> autoJoin;
  std::vector<std::string> connectCommands;
  std::vector<TServerInfo> servers;
  std::vector<TLinkInfo> links;
};

class TServerNetworks {
 public:
  // The user's table when it was ever saved (it has a network count, even
  // zero), else the factory table. Malformed entries are skipped.
  void Load(const TIniManager& saved, const TIniManager& factory);
  // Which of the two files holds the table.
  static const TIniManager& TableFile(const TIniManager& saved, const TIniManager& factory);
  // Replaces the user's file with the table in one write. A network without
  // servers and links keeps only its name. A table that holds a password
  // (the server's or a SASL one) is written for the user only (0600). False when the file could not be
  // written; the old file is then left as it was.
  bool Save(const TIniManager& saved) const;

  std::vector<TNetInfo>& Networks() { return networks_; }
  const std::vector<TNetInfo>& Networks() const { return networks_; }
  // By name, without regard to IRC case; null when absent.
  TNetInfo* FindNetwork(const std::string& name);
  const TNetInfo* FindNetwork(const std::string& name) const;
  // False (and `out` untouched) when there is no such network.
  bool NetworkParameters(const std::string& network, TNetParameters& out) const;

  // Servers over all networks, networks in order and servers in order, as
  // network "|" server name "|" address "|" port.
  int ServerCount() const;
  std::string ServerString(int index) const;
  // The links of a network, each as TLinkInfo::Text().
  int LinkCount(const std::string& network) const;
  std::string LinkString(const std::string& network, int index) const;

 private:
  std::vector<TNetInfo> networks_;
};

// Whether a network of that name can be saved and read back: its section
// must not be the list itself, nor have brackets in its header.
bool UsableNetworkName(const std::string& name);

// What a server entry can hold: an address as ParseServerAddress reads it
// (a host name, an IPv4 address, an IPv6 literal with or without brackets,
// each perhaps with ":" and a port; no blanks and no "|", the entry's
// separator), and a port as ParseServerPort reads it ("6667", "+6697").
bool ValidServerAddress(const std::string& address);
bool ValidServerPort(const std::string& port);

// A stored or typed entry "#channel key": the first word is the channel,
// given a "#" when it has no channel mark of its own, the second the key.
// Nothing when the text is blank.
std::optional<TAutoJoinChannel> ParseAutoJoinChannel(const std::string& text);

// A server choice text split at its separators: network, server name,
// address and port (the port may hold further "|").
struct TServerChoice {
  std::string network;
  std::string name;
  std::string address;
  std::string port;
};
TServerChoice SplitServerChoice(const std::string& text);
// Address and port of a server as the user reads them: "host:port", an
// IPv6 address in brackets ("[::1]:6667"), a secure port with its "+"
// ("irc.example.org:+6697"); a port written with the address is shown in
// place of the entry's, since it is the one used.
std::string ServerWhere(const std::string& address, const std::string& port);
// Whether the port used by an address and port field pair is a secure one:
// the address's own port when it has one, else the port field's.
bool SecureServerFields(const std::string& address, const std::string& port);
// Puts on or takes off the "+" of that same port: the one written with the
// address when there is one (the address is then written again, as
// HostPortText writes it), else the port field's.
void MarkServerFieldsSecure(std::string& address, std::string& port, bool secure);
// network " - " name " [" ServerWhere "]": how a choice is shown.
std::string ServerChoiceCaption(const std::string& text);
