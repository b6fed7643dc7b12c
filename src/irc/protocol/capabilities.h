#pragma once
// Capability negotiation with the server, and the SASL login it carries.
//
// Registration opens with "CAP LS 302"; the server lists what it offers (on
// several lines when they are many), the link asks for what it knows how to
// use, logs in with SASL when the network has an account for it, and ends
// with "CAP END". A server that knows nothing of capabilities answers 421 (or
// nothing) and registers the user as it always did: the nick and the user
// were sent all the same. Later, the server may offer or withdraw
// capabilities (CAP NEW, CAP DEL).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class TIRCEvent;

// Who the link logs in as, with SASL.
struct TCapabilityLogin {
  std::string account;
  std::string password;
  // The client certificate proves who the user is (EXTERNAL); no
  // password is sent.
  bool external = false;
  // The network takes only users who logged in: a failed login ends the
  // connection.
  bool required = false;
};

class TCapabilityNegotiation {
 public:
  // What the link asks for when the server offers it.
  static constexpr std::string_view kWanted[] = {"multi-prefix",  "server-time",     "message-tags",
                                                 "cap-notify",    "echo-message",    "away-notify",
                                                 "account-notify", "extended-join",  "chghost",
                                                 "userhost-in-names", "invite-notify", "batch"};
  // Most capability names kept from one listing, and most bytes of them: a
  // server that lists without end is not followed further.
  static constexpr std::size_t kMostOffered = 200;
  static constexpr std::size_t kMostListedBytes = 16384;

  using Login = TCapabilityLogin;
  enum class LoginOutcome { NotTried, LoggedIn, Failed };

  using Send = std::function<void(const std::string& line)>;
  // Something to tell the user, in Italian, and whether it is an error.
  using Tell = std::function<void(const std::string& text, bool error)>;
  // The login failed on a network that takes only logged-in users.
  using Refused = std::function<void(const std::string& reason)>;

  void Start(Send send, Tell tell, Refused refused, std::optional<Login> login);
  // Answers true when the line belonged to the negotiation and was taken:
  // it is then not shown elsewhere.
  bool Take(const TIRCEvent& event);
  // The server welcomed the user: a server that never answered "CAP LS"
  // knows nothing of capabilities.
  void Registered() {
    if (state_ == State::Listing) state_ = State::Ended;
  }
  bool Enabled(std::string_view capability) const { return enabled_.count(std::string(capability)) > 0; }
  const std::set<std::string>& EnabledCapabilities() const { return enabled_; }
  // Between "CAP LS" and "CAP END".
  bool Negotiating() const { return state_ != State::Idle && state_ != State::Ended; }
  LoginOutcome Outcome() const { return outcome_; }

 private:
  enum class State { Idle, Listing, Requesting, Authenticating, Ended };
  void Offered(std::string_view list, bool more);
  // The server's answer to the open requests: only names the link asked
  // for are taken, whatever else the line holds.
  void Acknowledged(std::string_view list);
  void Declined(std::string_view list);
  // "CAP REQ" for the names, remembered as asked until answered.
  void Request(const std::string& names);
  void StartLogin();
  void SendCredentials();
  void LoginFailed(const std::string& reason);
  void End();

  Send send_;
  Tell tell_;
  Refused refused_;
  std::optional<Login> login_;
  State state_ = State::Idle;
  std::set<std::string> offered_;
  std::size_t listedBytes_ = 0;
  // Names asked for and not yet answered; both sets hold only names the
  // link knows, so no server can make them grow.
  std::set<std::string> requested_;
  std::set<std::string> enabled_;
  // The credentials went once; a server that asks again is not answered.
  bool credentialsSent_ = false;
  LoginOutcome outcome_ = LoginOutcome::NotTried;
};
