#pragma once
// The dialogs the engine opens: those of the main bar (the connection
// settings, the invitation, the preferences, the favourite links, the about
// boxes) and those that commands, menus and server replies open (who-is,
// channel options, user list, channel list, the provider's message). Each
// modal one returns when the user closed it.
#include <optional>
#include <string>
#include <utility>

class TChannelForm;
class TIRCServerLink;

// What the connection dialog shows and gives back.
struct TConnectionValues {
  std::string networkAndName;  // network "|" server name
  std::string address;
  std::string port;
  std::string firstNick;
  std::string secondNick;
  std::string userName;
  std::string realName;
  std::string email;
  bool invisible = false;
  bool wallops = false;
  bool serverMsg = false;
  // Not to take the chosen network's own nicks and names.
  bool doNotUseNetworkParameters = true;
  // The chosen network's wire encoding as the dialog shows it ("UTF-8",
  // "Windows-1252"); empty leaves the network's setting alone.
  std::string charset;
  // "Password del server": what the server asks before it takes the user;
  // empty when it asks nothing.
  std::string password;
  // "Account", "Password" and "Solo con accesso (SASL)": the login the link
  // gives the server, and whether a failed one ends the connection.
  std::string saslAccount;
  std::string saslPassword;
  bool saslRequired = false;
};
enum class TConnectionResult { Cancel, Ok, Connect };

// A secure server whose certificate did not pass the check: what the user
// is shown before deciding whether to go on.
struct TCertificateQuestion {
  std::string server;  // "host:port", as the user reads it
  // Why the check failed, in Italian ("il certificato è firmato da sé
  // stesso", "il certificato è per un altro server").
  std::string reason;
  // The user once chose to always trust this server, and it now shows
  // another certificate.
  bool changed = false;
  std::string subject;
  std::string issuer;
  std::string validFrom;   // "13/12/2026 18:24"
  std::string validUntil;
  std::string fingerprint;  // SHA-256, upper-case hex pairs joined by ":"
};
// Refuse is the safe answer: what a dialog closed any other way means.
enum class TCertificateAnswer { Refuse, AcceptOnce, AlwaysTrust };

class TDialogsPort {
 public:
  virtual ~TDialogsPort() = default;
  // The connection dialog, editing `values`; "connect" only offered when
  // `canConnect`, and only the identity fields when `simplified`.
  virtual TConnectionResult ConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified) = 0;
  // The invite dialog, prefilled; the nick and the channel on OK.
  virtual std::optional<std::pair<std::string, std::string>> InviteDialog(const std::string& nick,
                                                                         const std::string& channel) = 0;
  // The options, or the protections, of the preferences.
  virtual void Preferences(bool protections) = 0;
  // The favourite links and servers; true when confirmed, so that the
  // favourites popup is rebuilt.
  virtual bool ServerLinks() = 0;
  virtual void About() = 0;
  virtual void AboutAuthor() = 0;

  // A who-is dialog for the nick, filled by the replies of the WHOIS that
  // the caller sends next.
  virtual void OpenWhoisDialog(TIRCServerLink& link, const std::string& nick) = 0;
  // The channel options dialog of a channel window.
  virtual void OpenChannelOptions(TChannelForm& channel) = 0;
  // The user list dialog, adding a person under the mask when one is given.
  virtual void OpenUserList(const std::string& nick, const std::string& mask) = 0;
  // The channel list after the message of the day: the channel picked, or "".
  virtual std::string ChooseChannel(TIRCServerLink& link) = 0;
  // The provider's message window.
  virtual void ShowProviderMessage() = 0;
  // Whether to go on with a server whose certificate failed the check;
  // modal, and never asked from inside a socket event.
  virtual TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question) = 0;
};
