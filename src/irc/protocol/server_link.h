#pragma once
// One connection of the user to one IRC server: the socket, the cutting of
// the byte stream into lines, registration with the nick fallback, sending,
// quitting and resetting. Every received line becomes a TIRCEvent that is
// handed to the link's pipeline one at a time, after the whole chunk was cut.
//
// The link owns the parts that act on what it receives (the dispatcher, the
// targets and their windows, the waiters) and the parts handlers share:
// routing of lines to windows, presence (lag probe, notify poll) and the
// limits. Handlers reach each through its accessor and include only the
// headers of the parts they use; this header and server_link.cpp know none
// of the parts above the link, which are built, reset and freed in
// server_link_parts.cpp.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "irc/protocol/capabilities.h"
#include "irc/protocol/certificate_check.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_events.h"
#include "irc/protocol/line_routing.h"
#include "irc/protocol/server_features.h"
#include "irc/protocol/link_context.h"
#include "irc/protocol/link_limits.h"
#include "irc/protocol/waiters.h"
#include "irc/protocol/wire_text.h"
#include "net/sockets.h"
#include "platform/timers.h"

class TIRCCommList;
class TIRCDispatcher;
class TLinkListener;
class TPresence;
class TServerForm;

// The value of a network's "Charset" setting: "UTF-8" or "Windows-1252"
// (also "CP1252"), in any case; anything else is no setting.
std::optional<TWireCharset> ParseWireCharset(std::string_view value);

class TIRCServerLink final : public TLinkContext {
 public:
  TIRCServerLink();
  ~TIRCServerLink();
  TIRCServerLink(const TIRCServerLink&) = delete;
  TIRCServerLink& operator=(const TIRCServerLink&) = delete;

  // Settings of the link; a change while connected is ignored.
  const std::string& NetworkName() const override { return networkName_; }
  std::string CaptionNetwork() const override { return networkInCaptions_ ? networkName_ : std::string(); }
  // Several links are open: their windows' captions name the network.
  void SetNetworkInCaptions(bool on);
  const std::string& ServerName() const { return serverName_; }
  // The server's own name, from the prefix of its welcome; empty before.
  const std::string& WelcomingServer() const { return welcomingServer_; }
  const std::string& ServerAddress() const { return serverAddress_; }
  int ServerPort() const { return serverPort_; }
  const std::string& FirstNick() const { return firstNick_; }
  const std::string& SecondNick() const { return secondNick_; }
  const std::string& UserName() const { return userName_; }
  const std::string& RealName() const { return realName_; }
  void SetNetworkName(const std::string& v) { if (!connected_) networkName_ = v; }
  void SetServerName(const std::string& v) { if (!connected_) serverName_ = v; }
  void SetServerAddress(const std::string& v) { if (!connected_) serverAddress_ = v; }
  void SetServerPort(int v) { if (!connected_) serverPort_ = v; }
  // Ports are typed as text: one that is not a number gives the default. A
  // leading "+" ("+6697") makes the link secure (TLS), no sign a plain one.
  void SetServerPort(const std::string& v);
  // The link speaks TLS to its server.
  bool Secure() const { return secure_; }
  void SetSecure(bool v) { if (!connected_) secure_ = v; }
  // A PEM file with the user's certificate and key, for servers that ask
  // for one; empty for none.
  const std::string& ClientCertificate() const { return clientCertificate_; }
  void SetClientCertificate(const std::string& path) { if (!connected_) clientCertificate_ = path; }
  // The account the link logs in with (SASL) when the server offers it, and
  // its password; empty for none. With a client certificate and no
  // password, the certificate logs in (EXTERNAL). Required: a failed login
  // ends the connection.
  const std::string& SaslAccount() const { return saslAccount_; }
  void SetSaslAccount(const std::string& v) { if (!connected_) saslAccount_ = v; }
  const std::string& SaslPassword() const { return saslPassword_; }
  void SetSaslPassword(const std::string& v) { if (!connected_) saslPassword_ = v; }
  bool SaslRequired() const { return saslRequired_; }
  void SetSaslRequired(bool v) { if (!connected_) saslRequired_ = v; }
  // What was agreed with the server in this connection.
  const TCapabilityNegotiation& Capabilities() const { return capabilities_; }
  // What the server announced of itself in this connection (005).
  const TServerFeatures& Features() const { return features_; }
  // The question about the server's certificate is open: nothing is read
  // or sent until the user answers.
  bool AwaitingCertificateAnswer() const { return awaitingTrust_; }
  void SetFirstNick(const std::string& v) { if (!connected_) firstNick_ = v; }
  void SetSecondNick(const std::string& v) { if (!connected_) secondNick_ = v; }
  void SetUserName(const std::string& v) { if (!connected_) userName_ = v; }
  // What the server asks before it takes the user (PASS); empty sends none.
  // Never shown anywhere: it only goes to the server.
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& v) { if (!connected_) password_ = v; }
  // Taken at the next connect, whenever it changes.
  void SetRealName(const std::string& v) { realName_ = v; }

  // What the link sends in. Read from the network's settings at every
  // connect, unless chosen here; a choice made here holds from the next
  // line on, connected or not.
  TWireCharset Charset() const { return charset_; }
  void SetCharset(TWireCharset charset) {
    charset_ = charset;
    chosenCharset_ = charset;
  }

  const std::string& CurrentNick() const override { return currentNick_; }
  const std::string& UserModes() const { return userModes_; }
  void SetUserModes(const std::string& modes) { userModes_ = modes; }
  const std::string& LocalAddress() const { return localAddress_; }
  bool Connected() const override { return connected_; }
  bool Registering() const { return registering_; }
  bool UserAskedForMotd() const { return userAskedForMotd_; }
  // The end of the message of the day (or the server's word that it has
  // none) opens the session, and comes again whenever the user asks for
  // the MOTD: true only the first time in each connection.
  bool TakeSessionStart() { return !std::exchange(sessionStarted_, true); }
  void SetUserAskedForMotd(bool on) { userAskedForMotd_ = on; }

  TSockets& Socket() { return socket_; }
  TTimers& Timers() { return timers_; }
  TServerForm& ServerWindow() { return *serverWindow_; }
  TIRCEvents& Events() { return events_; }
  TWaiterList& Waiters() { return waiters_; }
  TIRCCommList& Targets() { return *targets_; }
  TLineRouting& Routing() { return routing_; }
  TPresence& Presence() { return *presence_; }
  const TIRCDispatcher& Dispatcher() const { return *dispatcher_; }
  TLinkLimits& Limits() { return limits_; }
  // Lets deferred work find out whether the link still exists.
  std::weak_ptr<int> AliveToken() const { return alive_; }
  // Who hears of the link's news (not owned; none: nobody hears).
  void SetListener(TLinkListener* listener) { listener_ = listener; }
  TLinkListener* Listener() const { return listener_; }

  void Connect();
  // Connected, registering, or a connection still being opened or retried.
  bool Underway() const;
  // A command line (a JOIN or a QUERY an irc:// link asked for) run now
  // when the link is registered, else once it is.
  void RunWhenRegistered(const std::string& line);
  void Quit(const std::string& message);
  void Reset();
  // Answers true when the line was written; a line that would hang up the
  // user's modem when echoed ("+++ATH") is refused.
  bool SendLine(const std::string& text) override;
  bool RunCommand(const std::string& target, const std::string& line) override;
  TCompletionWords CompletionWords() const override;
  void OpenChannel(const std::string& name) override;
  bool SendRaw(const TIRCEvent& event);
  // A message or notice to `target`, in as many lines as its text needs so
  // that each, with the user's address the server puts in front of it for
  // the others, stays within the protocol's 512 bytes. A CTCP-quoted text
  // ("\x01KEYWORD arguments\x01") is cut in its arguments, each part quoted
  // again. `sent` hears of every part that went out, as it went (the
  // quoting included). Answers false when a part could not go out; the
  // parts after it are not sent.
  bool SendMessageText(std::string_view command, const std::string& target, std::string_view text,
                       const std::function<void(const std::string& part)>& sent = nullptr);
  // The most wire bytes of text one such line to `target` can carry.
  std::size_t MessageRoom(std::string_view command, std::string_view target) const;
  // The line that shows a message or notice the user sent to `target` in
  // the target's window, as a line from the server would. A private
  // message names the partner as sender and receiver, which the dispatcher
  // shows as the user's own; with the user's nick as sender it would be
  // taken for a message from the user, opening a window named after them.
  std::string OwnEcho(std::string_view command, const std::string& target, std::string_view text) const;
  // The server sends the user's own messages back (echo-message): they are
  // shown when they come back, not when they are sent.
  bool EchoesOwnMessages() const { return capabilities_.Enabled("echo-message"); }
  // A message confirmed in its own way when sent (a /MSG), whose copy from
  // the server is then not shown again.
  void ExpectEchoToDrop(std::string_view command, const std::string& target, std::string_view text);
  // The user's "user@host" as the server shows it to the others, learnt
  // from the welcome and from the user's own lines the server sends back;
  // empty while the server has not told it.
  const std::string& OwnUserHost() const { return ownUserHost_; }
  // Reads what a line from the server says of the user's own address.
  void LearnOwnAddress(const TIRCEvent& event);
  // Taken for the user's "user@host" while the server has not told it: an
  // ident with the "~" of an unverified one, and the longest host name
  // servers give (63 bytes).
  static constexpr std::size_t kMaxHostBytes = 63;
  // A CTCP request: "PRIVMSG target :" with the keyword (and its arguments)
  // between two bytes 1. Answers whether it was written.
  bool SendCtcp(const std::string& target, const std::string& keyword, const std::string& arguments = "");
  // A CTCP PING stamped with the UTC seconds now.
  bool SendCtcpPing(const std::string& target);

  void Whois(const std::string& nick, bool quiet);
  void Whowas(const std::string& nick, bool quiet);

  // The server window's caption and first panel say the link's state.
  void UpdateCaption();
  void OwnNickChanged(const std::string& newNick);

  // Where a received event goes: the queue below hands events here one at
  // a time.
  void Post(std::unique_ptr<TIRCEvent> event) override;
  // The receive queue: the events cut from one received chunk are handed to
  // Post later, in order, one at a time, once the receive step is over.
  void PostEvents(std::vector<std::unique_ptr<TIRCEvent>> events);
  // Events queued so far and not yet handed over are dropped.
  void DiscardPendingEvents() { ++receiveGeneration_; }
  // Bytes as the socket would deliver them: cut into lines and handed on by
  // the same path as a read (used by tests and the fuzzer).
  void ReceiveBytes(std::string_view bytes);

  // After a connection that dropped without the user asking, the next try
  // waits kFirstRetryMs, twice as long after each failed one, at most
  // kLastRetryMs, with up to a fifth more at random so that many clients
  // dropped together do not come back together; a welcome starts again
  // from the first wait.
  static constexpr int kFirstRetryMs = 5000;
  static constexpr int kLastRetryMs = 300000;
  bool ReconnectPending() const { return reconnectTimer_ != nullptr; }
  // The wait before the try after `failures` failed ones, without the random part.
  static int RetryDelayMs(int failures);
  // The token of the PING the link sends when the server has been silent;
  // the dispatcher keeps the answer out of the windows.
  static constexpr const char* kSilencePingToken = "murmel-vivo";
  // A ping timeout shorter than this would close healthy quiet links.
  static constexpr int kLeastPingTimeoutSeconds = 10;

  // How long a server may take from the connection to its welcome.
  static constexpr int kRegistrationTimeoutMs = 60000;

  // Most bytes waiting to go out before the link gives up on the server.
  static constexpr std::size_t kMaxPendingOutput = 1024 * 1024;
  // Longest line kept while waiting for its end.
  static constexpr std::size_t kMaxLineLength = 64 * 1024;

 private:
  friend class ReceiveGuard;
  void Receive();
  void TakeBytes(const std::function<void(std::string&)>& read);
  void SessionConnected();
  void AskAboutCertificate(unsigned long connection, const TCertificateQuestion& question);
  void RegistrationStart();
  void StopRegistrationDeadline();
  void StartSilenceWatch();
  void StopSilenceWatch();
  bool WatchSilence();
  void ConnectionError(const std::string& msg);
  void CutLines(std::vector<std::unique_ptr<TIRCEvent>>& events);
  bool InspectWhileRegistering(const TIRCEvent& event);
  void PasswordRefused();
  void CompleteRegistration(const TIRCEvent& welcome);

  void CloseForBacklog();
  // A connection the user did not end: the next try is timed.
  void ScheduleReconnect();
  void CancelReconnect();
  void StopRetrying();
  int ConnectedPort() const;
  // A link that goes takes itself out of the receive step's waiting line.
  void ForgetDeferredReceive();

  TSockets socket_;
  // Reads the features, declared below, only once lines arrive.
  TIRCEvents events_{*this, features_};
  std::unique_ptr<TIRCDispatcher> dispatcher_;
  TWaiterList waiters_;
  std::unique_ptr<TIRCCommList> targets_;
  std::unique_ptr<TServerForm> serverWindow_;
  TLineRouting routing_;
  // Before the timers: a playback's timer counts itself out when the group goes.
  TLinkLimits limits_;
  TTimers timers_{100};
  TEveryTimer* registrationDeadline_ = nullptr;
  TEveryTimer* reconnectTimer_ = nullptr;
  int failedTries_ = 0;
  // The tries since a registered connection dropped go on until one is
  // welcomed or the user ends them.
  bool retrying_ = false;
  // The user ended the connection (a quit, a disconnect): no new try.
  bool userEnded_ = false;
  // The watch over a silent server: when the last bytes came, whether our
  // PING went out since.
  TEveryTimer* silenceWatch_ = nullptr;
  std::int64_t lastHeardMs_ = 0;
  std::int64_t pingTimeoutMs_ = 0;
  bool silencePingSent_ = false;
  std::unique_ptr<TPresence> presence_;
  // What the parts above the link do when the server welcomed the user and
  // when a session ends; set where the parts are built, so that the link's
  // own code calls none of them.
  std::function<void()> onRegistered_;
  std::vector<std::string> runWhenRegistered_;
  std::function<void()> onSessionEnded_;
  std::string remainder_;
  bool discardingLongLine_ = false;
  bool closingForBacklog_ = false;

  std::string networkName_ = "Local";
  bool networkInCaptions_ = false;
  std::string serverName_ = "Local";
  std::string welcomingServer_;
  std::string serverAddress_ = "127.0.0.1";
  int serverPort_ = provider::kDefaultServerPort;
  bool secure_ = false;
  std::string clientCertificate_;
  TCertificateCheck certificateCheck_;
  std::string saslAccount_;
  std::string saslPassword_;
  bool saslRequired_ = false;
  TCapabilityNegotiation capabilities_;
  TServerFeatures features_;
  // The server's time of its welcome, when the welcome said it: lines from
  // before it are replays.
  std::optional<std::int64_t> sessionServerTime_;
  // command " " target " :" text of messages whose echo is not shown; the
  // oldest go first when the server never echoes.
  std::deque<std::string> echoesToDrop_;
  static constexpr std::size_t kMostEchoesToDrop = 64;
  bool awaitingTrust_ = false;
  // Counts the connections, so that a late answer about a certificate is
  // not taken for the one that follows.
  unsigned long connectionSerial_ = 0;
  std::string firstNick_ = "Nick1";
  std::string secondNick_ = "Nick2";
  std::string currentNick_;
  std::string userName_;
  std::string password_;
  std::string localAddress_;
  std::string realName_ = "Top Secret";
  std::string userModes_;
  std::string ownUserHost_;
  TWireCharset charset_ = TWireCharset::Utf8;
  std::optional<TWireCharset> chosenCharset_;
  bool connected_ = false;
  bool registering_ = false;
  bool userAskedForMotd_ = false;
  bool sessionStarted_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  TLinkListener* listener_ = nullptr;
  // Bumped to drop what the receive queue holds.
  std::uint64_t receiveGeneration_ = 0;
};
