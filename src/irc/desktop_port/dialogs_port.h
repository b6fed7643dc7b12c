#pragma once
// The dialogs the main bar opens: the connection settings, the invitation,
// the preferences, the favourite links and the about boxes. Each returns
// when the user closed it.
#include <optional>
#include <string>
#include <utility>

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
};
enum class TConnectionResult { Cancel, Ok, Connect };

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
};
