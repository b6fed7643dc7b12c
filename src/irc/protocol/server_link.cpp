#include "irc/protocol/server_link.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <random>

#include "config/global_data.h"
#include "config/names.h"
#include "config/server_address.h"
#include "config/trusted_certificates.h"
#include "encoding/utf8.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

using namespace irc_texts;

namespace {

// The random part of the waits between tries.
std::mt19937& RetryRandom() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

// One receive step at a time in the whole program: a data event that comes
// while another is being handled (say, while the box of a refused nick is
// open) waits and is served as soon as the running step is over.
class ReceiveGuard {
 public:
  static bool Busy() { return busy_; }
  static void Defer(TIRCServerLink* link) {
    if (std::find(waiting_.begin(), waiting_.end(), link) == waiting_.end()) waiting_.push_back(link);
  }
  static void Forget(TIRCServerLink* link) { waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), link), waiting_.end()); }
  static void Enter() { busy_ = true; }
  static void Leave() {
    busy_ = false;
    std::vector<TIRCServerLink*> waiting;
    waiting.swap(waiting_);
    for (TIRCServerLink* link : waiting) {
      std::weak_ptr<int> alive = link->alive_;
      platform::PostToLoop([link, alive] {
        if (!alive.expired()) link->Receive();
      });
    }
  }

 private:
  static inline bool busy_ = false;
  static inline std::vector<TIRCServerLink*> waiting_;
};

void TIRCServerLink::ForgetDeferredReceive() { ReceiveGuard::Forget(this); }

std::optional<TWireCharset> ParseWireCharset(std::string_view value) {
  const std::string upper = IRCUpperCase(Trim(std::string(value)));
  if (upper == "UTF-8" || upper == "UTF8") return TWireCharset::Utf8;
  if (upper == "WINDOWS-1252" || upper == "CP1252") return TWireCharset::Windows1252;
  return std::nullopt;
}

void TIRCServerLink::SetServerPort(const std::string& v) {
  if (connected_) return;
  const std::optional<TServerPort> port = ParseServerPort(v);
  secure_ = port && port->secure;
  SetServerPort(port ? port->number : provider::kDefaultServerPort);
}

void TIRCServerLink::Connect() {
  if (connected_) return;
  CancelReconnect();
  userEnded_ = false;
  if (userName_.empty()) userName_ = "qzIRC";
  // An absent or unknown setting is UTF-8, so tables written before the
  // setting existed give UTF-8. What a server announces in CHARSET= of its
  // 005 reply is not consulted: servers announce what they themselves
  // accept (ngircd says UTF-8 whatever its users send), not what the other
  // users read, and received lines need no hint anyway, being taken as
  // UTF-8 when valid and as Windows-1252 otherwise.
  charset_ = chosenCharset_.value_or(
      ParseWireCharset(GlobalData().NetworkCharset(networkName_)).value_or(TWireCharset::Utf8));
  // "[::1]" and "::1" are the same server; a port written with the address
  // ("irc.example.org:7000", "[::1]:7000") is the one meant. What cannot be
  // read goes to the socket as it is, which says why it cannot connect.
  // Such a port decides whether the link is secure too ("[::1]:+6697").
  const TServerEndpoint endpoint = ConnectionEndpoint(serverAddress_, serverPort_, secure_);
  const std::string& host = endpoint.host;
  const std::string port = std::to_string(endpoint.port);
  const bool secure = endpoint.secure;
  socket_.IPAddr = host;
  socket_.Port = port;
  socket_.Tls = secure;
  socket_.TlsPeerName = host;
  socket_.ClientCertificate = clientCertificate_;
  routing_.ShowInServerWindow(mcInfo, Text(etConnectingTo, {host, secure ? "+" + port : port}));
  // A host name is looked up in the background: the connection (or its
  // failure) comes later, as an event of the socket.
  socket_.SConnect();
  routing_.ShowInServerWindow(mcInfo, Text(etHostName, {TSockets::GetLocalHostName()}));
}

namespace {

// An address as a middle parameter of a line: one that starts with ":"
// ("::1") would be read as the last parameter, so it gets the "0" that
// writes the same address without it ("0::1").
std::string AsMiddleParameter(const std::string& address) {
  return !address.empty() && address.front() == ':' ? "0" + address : address;
}

}  // namespace

// A secure connection goes on to registration only with a certificate that
// passed the check or that the user trusts; otherwise the user is asked,
// later and not from inside this socket event, and nothing is read or sent
// meanwhile.
// The port the socket connected to: the one written with the address when
// there was one, else the entry's.
int TIRCServerLink::ConnectedPort() const {
  int port = 0;
  std::from_chars(socket_.Port.data(), socket_.Port.data() + socket_.Port.size(), port);
  return port;
}

void TIRCServerLink::SessionConnected() {
  ++connectionSerial_;
  const TTlsPeer* peer = socket_.TlsPeer();
  if (!peer) return RegistrationStart();
  const TCertificateCheck::Judgement judgement = certificateCheck_.Judge(*peer, socket_.IPAddr, ConnectedPort());
  if (judgement.trustFileDamaged) routing_.ShowInServerWindow(mcError, Text(etTrustFileDamaged, {judgement.trustFile}));
  switch (judgement.verdict) {
    case TCertificateCheck::Verdict::Verified:
      routing_.ShowInServerWindow(mcInfo, Text(etSecureVerified, {peer->certificate.subject}));
      return RegistrationStart();
    case TCertificateCheck::Verdict::Trusted:
      routing_.ShowInServerWindow(mcInfo, Text(etSecureTrusted, {peer->problem}));
      return RegistrationStart();
    case TCertificateCheck::Verdict::AcceptedBefore:
      routing_.ShowInServerWindow(mcInfo, Text(etSecureAcceptedOnce, {peer->problem}));
      return RegistrationStart();
    case TCertificateCheck::Verdict::Ask:
      break;
  }
  awaitingTrust_ = true;
  UpdateCaption();
  const unsigned long connection = connectionSerial_;
  std::weak_ptr<int> alive = alive_;
  platform::PostToLoop([this, alive, connection, question = judgement.question] {
    if (!alive.expired()) AskAboutCertificate(connection, question);
  });
}

void TIRCServerLink::AskAboutCertificate(unsigned long connection, const TCertificateQuestion& question) {
  if (connection != connectionSerial_ || !awaitingTrust_) return;
  std::weak_ptr<int> alive = alive_;
  const TCertificateAnswer answer = Desktop().Dialogs().AskCertificateTrust(question);
  // The dialog ran the event loop: the link, or this connection, may be gone.
  if (alive.expired() || connection != connectionSerial_ || !awaitingTrust_) return;
  awaitingTrust_ = false;
  if (answer == TCertificateAnswer::Refuse) {
    // The user's own choice: no automatic new try, which would only ask
    // again.
    StopRetrying();
    return ConnectionError(kCertificateRefused);
  }
  if (!certificateCheck_.Remember(answer, socket_.IPAddr, ConnectedPort(), question.fingerprint))
    routing_.ShowInServerWindow(mcError, Text(etTrustFileNotWritten, {TTrustedCertificates::DefaultPath()}));
  routing_.ShowInServerWindow(
      mcInfo, Text(answer == TCertificateAnswer::AlwaysTrust ? etSecureTrusted : etSecureAcceptedOnce, {question.reason}));
  RegistrationStart();
  // What the server sent while the user thought waits to be read.
  Receive();
}

void TIRCServerLink::RegistrationStart() {
  // Nothing left from an earlier connection that ended without a Reset (a
  // refused nick or password) belongs to this one.
  remainder_.clear();
  discardingLongLine_ = false;
  sessionStarted_ = false;
  registering_ = true;
  localAddress_ = socket_.GetLocalAddress(socket_.ConnectedSocket());
  // The address this machine has on the connection: known from the socket
  // itself, with no lookup of the machine's own name.
  routing_.ShowInServerWindow(mcInfo, Text(etLocalIp, {localAddress_}));
  ownUserHost_.clear();
  welcomingServer_.clear();
  // Another server (after a reconnect) may announce otherwise.
  features_.Reset();
  currentNick_ = firstNick_;
  UpdateCaption();
  // Capabilities first: a server that knows them holds the registration
  // until "CAP END", one that does not answers 421 and goes on.
  std::optional<TCapabilityNegotiation::Login> login;
  if (!saslAccount_.empty()) {
    login.emplace();
    login->account = saslAccount_;
    login->password = saslPassword_;
    login->external = saslPassword_.empty() && !clientCertificate_.empty() && socket_.Secure();
    login->required = saslRequired_;
  }
  std::weak_ptr<int> alive = alive_;
  capabilities_.Start([this](const std::string& line) { SendLine(line); },
                      [this](const std::string& text, bool error) {
                        routing_.ShowInServerWindow(error ? mcError : mcInfo, text);
                      },
                      // Not from inside the line being cut: the link closes
                      // once it is back in the loop.
                      [this, alive](const std::string& reason) {
                        StopRetrying();
                        const unsigned long connection = connectionSerial_;
                        platform::PostToLoop([this, alive, connection, reason] {
                          if (alive.expired() || connection != connectionSerial_) return;
                          ConnectionError(reason);
                        });
                      },
                      login);
  // The password goes first: servers read it before they look at the user.
  // One with a blank in it (or a leading colon) is the line's last
  // parameter, so that the server reads it whole.
  if (!password_.empty()) {
    const bool whole = password_.find(' ') != std::string::npos || password_.front() == ':';
    SendLine("PASS " + (whole ? ":" + password_ : password_));
  }
  // USER goes out before NICK.
  SendLine("USER " + userName_ + " " + AsMiddleParameter(localAddress_) + " " + AsMiddleParameter(socket_.IPAddr) +
           " :" + realName_);
  SendLine("NICK " + currentNick_);
  // A server that accepts and never welcomes would leave the link waiting
  // for ever: after a bounded wait the attempt counts as a failed connection.
  StopRegistrationDeadline();
  registrationDeadline_ = &timers_.NewEveryTimer();
  registrationDeadline_->SetInterval(kRegistrationTimeoutMs);
  registrationDeadline_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
    registrationDeadline_ = nullptr;  // the group destroys it on our answer
    if (registering_) ConnectionError(Text(etRegistrationTimedOut, {std::to_string(kRegistrationTimeoutMs / 1000)}));
    return true;
  };
  registrationDeadline_->SetEnabled(true);
}

// A server that stops sending without closing (it hangs, or the network
// between drops everything) would leave the link connected for ever. Once
// the line has been silent for half the timeout a PING of ours asks for an
// answer; with nothing at all by the full timeout the link is closed.
void TIRCServerLink::StartSilenceWatch() {
  StopSilenceWatch();
  const int seconds = GlobalData().Read(settings::PingTimeout);
  if (seconds <= 0) return;
  pingTimeoutMs_ = static_cast<std::int64_t>(std::max(seconds, kLeastPingTimeoutSeconds)) * 1000;
  lastHeardMs_ = platform::TickMs();
  silencePingSent_ = false;
  silenceWatch_ = &timers_.NewEveryTimer();
  silenceWatch_->SetInterval(1000);
  silenceWatch_->OnTimer = [this](TBaseTimer&, std::int64_t, int) { return WatchSilence(); };
  silenceWatch_->SetEnabled(true);
}

void TIRCServerLink::StopSilenceWatch() {
  if (silenceWatch_) timers_.Destroy(silenceWatch_);
  silenceWatch_ = nullptr;
}

// Answers true when the watch is over (the group then destroys it).
bool TIRCServerLink::WatchSilence() {
  const std::int64_t silent = platform::TickMs() - lastHeardMs_;
  if (silent >= pingTimeoutMs_) {
    silenceWatch_ = nullptr;
    ConnectionError(Text(etPingTimedOut, {std::to_string(pingTimeoutMs_ / 1000)}));
    return true;
  }
  if (silent >= pingTimeoutMs_ / 2 && !silencePingSent_) {
    silencePingSent_ = true;
    SendLine(std::string("PING :") + kSilencePingToken);
  }
  return false;
}

void TIRCServerLink::StopRegistrationDeadline() {
  if (registrationDeadline_) timers_.Destroy(registrationDeadline_);
  registrationDeadline_ = nullptr;
}

void TIRCServerLink::Receive() {
  TakeBytes([this](std::string& into) { socket_.ReadAppend(into); });
}

void TIRCServerLink::ReceiveBytes(std::string_view bytes) {
  TakeBytes([bytes](std::string& into) { into.append(bytes); });
}

void TIRCServerLink::TakeBytes(const std::function<void(std::string&)>& read) {
  if (ReceiveGuard::Busy()) {
    ReceiveGuard::Defer(this);
    return;
  }
  ReceiveGuard::Enter();
  std::weak_ptr<int> alive = alive_;
  const std::size_t old = remainder_.size();
  read(remainder_);
  // Anything at all from the server says the connection is alive.
  if (remainder_.size() > old) {
    lastHeardMs_ = platform::TickMs();
    silencePingSent_ = false;
  }
  // A zero byte never belongs to a line; dropping it keeps what follows.
  remainder_.erase(std::remove(remainder_.begin() + static_cast<std::ptrdiff_t>(old), remainder_.end(), '\0'),
                   remainder_.end());
  std::vector<std::unique_ptr<TIRCEvent>> events;
  CutLines(events);
  if (!alive.expired() && !events.empty()) PostEvents(std::move(events));
  ReceiveGuard::Leave();
}

// A line ends at LF, with or without the CR before it: some servers and
// bouncers send bare LF, and every other client understands them.
void TIRCServerLink::CutLines(std::vector<std::unique_ptr<TIRCEvent>>& events) {
  std::weak_ptr<int> alive = alive_;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = remainder_.find('\n', start);
    if (lf == std::string::npos) break;
    std::size_t end = lf;
    if (end > start && remainder_[end - 1] == '\r') --end;
    const std::string_view bytes = std::string_view(remainder_).substr(start, end - start);
    start = lf + 1;
    if (discardingLongLine_) {  // the tail of a line already dropped
      discardingLongLine_ = false;
      continue;
    }
    if (bytes.empty()) continue;
    // Valid UTF-8 as it is, anything else as Windows-1252: a channel where
    // some users still send Windows-1252 reads right either way.
    std::string line = utf8::FromBytes(bytes);
    auto event = std::make_unique<TIRCEvent>(std::move(line), false);
    if (capabilities_.Take(*event)) continue;
    if (registering_) {
      InspectWhileRegistering(*event);
      if (alive.expired()) return;  // the link went away while a box was open
    }
    events.push_back(std::move(event));
  }
  remainder_.erase(0, start);
  // A server that never ends its line must not make the remainder grow
  // without bound: the line is dropped up to its end, the link stays.
  if (remainder_.size() > kMaxLineLength) {
    remainder_.clear();
    if (!discardingLongLine_) routing_.ShowInServerWindow(mcError, kLineTooLong);
    discardingLongLine_ = true;
  }
}

namespace {

// The replies that open a session: 001 to 005 of the welcome, and the
// numbers of what follows it (the user counts, the message of the day or its
// absence), in case a server leaves the welcome out.
bool IsWelcomeNumeric(std::string_view command) {
  static constexpr std::string_view kWelcome[] = {"001", "002", "003", "004", "005", "251", "252", "253",
                                                  "254", "255", "265", "266", "375", "372", "376", "422"};
  return std::find(std::begin(kWelcome), std::end(kWelcome), command) != std::end(kWelcome);
}

// The server's answer to a wrong or missing password: 464, or (ngircd) an
// ERROR that names the password before the server hangs up. Other ERROR
// lines while registering say nothing of the kind and are left alone.
bool RefusesPassword(const TIRCEvent& event) {
  if (event.Command() == "464") return true;
  if (event.Command() != "ERROR") return false;
  std::string text(event.Param(1));
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("password") != std::string::npos;
}

}  // namespace

// The server will not take the user with the password given (or without
// one): the attempt ends, as a failed connection, with the reason in
// Italian. The line the server sent goes on to the window as any other.
// Not a Reset: the receive step is still cutting the chunk this line came in.
void TIRCServerLink::PasswordRefused() {
  socket_.Disconnect(true);
  registering_ = false;
  StopRegistrationDeadline();
  UpdateCaption();
  routing_.ShowInServerWindow(mcError, Text(etDisconnectedFrom, {networkName_, serverAddress_, kPasswordRefused}));
}

// Answers true when the event was a nick refusal.
bool TIRCServerLink::InspectWhileRegistering(const TIRCEvent& event) {
  static const struct {
    const char* numeric;
    const char* text;
  } kRefusals[] = {{"431", kNickEmpty}, {"433", kNickInUse}, {"432", kNickInvalid},
                   {"436", kNickCollision}, {"437", kNickUnavailable}};
  for (const auto& refusal : kRefusals) {
    if (event.Command() != refusal.numeric) continue;
    if (currentNick_ == firstNick_) {
      currentNick_ = secondNick_;
      SendLine("NICK " + secondNick_);
      UpdateCaption();
    } else {
      socket_.Disconnect(true);
      registering_ = false;
      UpdateCaption();
      UIServices().ErrorBox(refusal.text);
    }
    return true;
  }
  if (RefusesPassword(event)) {
    PasswordRefused();
    return false;
  }
  // Only the welcome says the server took the nick. Everything before it
  // (the "*** Looking up your hostname" notices, a PING, the "Please wait
  // while we process your connection" of 2.11 servers) comes before the
  // nick is even looked at: taking any of them for the end of the
  // registration would leave a refused nick without its fallback.
  if (IsWelcomeNumeric(event.Command())) {
    // The name the server gives itself, for telling its replies from other
    // servers' without looking any name up.
    welcomingServer_ = std::string(event.Prefix());
    CompleteRegistration(event);
  }
  return false;
}

void TIRCServerLink::CompleteRegistration(const TIRCEvent& welcome) {
  StopRegistrationDeadline();
  capabilities_.Registered();
  // Compared with the server's own clock, whatever the skew between the two
  // machines.
  sessionServerTime_.reset();
  if (welcome.Tag("time")) sessionServerTime_ = welcome.Time();
  failedTries_ = 0;
  retrying_ = false;
  registering_ = false;
  connected_ = true;
  UpdateCaption();
  StartSilenceWatch();
  onRegistered_();
}

void TIRCServerLink::ExpectEchoToDrop(std::string_view command, const std::string& target, std::string_view text) {
  if (echoesToDrop_.size() >= kMostEchoesToDrop) echoesToDrop_.pop_front();
  echoesToDrop_.push_back(std::string(command) + " " + target + " :" + std::string(text));
}

void TIRCServerLink::PostEvents(std::vector<std::unique_ptr<TIRCEvent>> events) {
  auto queued = std::make_shared<std::vector<std::unique_ptr<TIRCEvent>>>(std::move(events));
  std::weak_ptr<int> alive = alive_;
  const std::uint64_t generation = receiveGeneration_;
  platform::PostToLoop([this, alive, queued, generation] {
    for (auto& event : *queued) {
      // The link may go, or drop what it had queued, while one is handled.
      if (alive.expired() || generation != receiveGeneration_) return;
      Post(std::move(event));
    }
  });
}

void TIRCServerLink::Post(std::unique_ptr<TIRCEvent> event) {
  // Taken in turn with the lines around it: the names of a channel joined
  // before are read by the marks announced before them.
  if (!event->SelfGenerated() && event->Command() == "005") features_.Take(*event);
  if (sessionServerTime_ && !event->SelfGenerated() && event->Time() < *sessionServerTime_ && event->Tag("time"))
    event->MarkReplayed();
  // The server's copy of the user's own message is shown as the user's own
  // line, the way it is shown when the server does not send copies; one
  // already confirmed when sent is not shown twice.
  if (!event->SelfGenerated() && EchoesOwnMessages() && (event->Is("PRIVMSG") || event->Is("NOTICE")) &&
      SameName(event->Nick(), currentNick_)) {
    const std::string command(event->Command()), target(event->Param(1)), text(event->Param(2));
    // The copy of a CTCP request or answer the user sent is no line of the
    // conversation, and must never be taken for a request to answer; an
    // action is.
    if (!text.empty() && text.front() == '\x01' && text.rfind("\x01" "ACTION ", 0) != 0) return;
    const std::string key = command + " " + target + " :" + text;
    const auto expected = std::find(echoesToDrop_.begin(), echoesToDrop_.end(), key);
    if (expected != echoesToDrop_.end()) {
      echoesToDrop_.erase(expected);
      return;
    }
    const std::string tags = event->Tags().empty() ? std::string() : "@" + event->Tags() + " ";
    auto own = std::make_unique<TIRCEvent>(tags + OwnEcho(command, target, text), true);
    if (event->Replayed()) own->MarkReplayed();
    return events_.Post(std::move(own));
  }
  events_.Post(std::move(event));
}

bool TIRCServerLink::SendLine(const std::string& text) { return SendRaw(TIRCEvent(text, true)); }

bool TIRCServerLink::SendRaw(const TIRCEvent& event) {
  const std::string upper = IRCUpperCase(event.Line());
  if (upper.find("+++ATH") != std::string::npos || upper.find("+++ ATH") != std::string::npos) return false;
  // A line break inside would make the server read a second line nobody
  // meant to send (a nick or a reason from the network can carry one).
  if (event.Line().find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    routing_.ShowInActiveWindow(mcError, kLineBreakRefused, false);
    return false;
  }
  // With no connection there is nothing to write to: say so instead of
  // pretending the line went out.
  if (socket_.ConnectedSocket() < 0 || closingForBacklog_) return false;
  std::string wire = charset_ == TWireCharset::Windows1252 ? utf8::ToCp1252(event.Line()) : event.Line();
  // A server closes the link of a client that sends a longer line ("Request
  // too long"). Messages are cut into lines that fit before they get here;
  // anything else too long (a topic, a reason, a raw line) loses its end
  // rather than the connection, never inside a character.
  constexpr std::size_t kMaxText = kMaxLineBytes - 2;
  if (wire.size() > kMaxText) {
    wire.resize(charset_ == TWireCharset::Utf8 ? utf8::Floor(wire, kMaxText) : kMaxText);
    routing_.ShowInActiveWindow(mcError, kLineShortened, false);
  }
  socket_.Text(wire + "\r\n");
  if (socket_.PendingOutput() > kMaxPendingOutput) CloseForBacklog();
  return true;
}

// A server that stops reading would make the queue of what we send grow
// without end (every PING it sends still gets its PONG). Past the bound the
// link is closed; not at once, since the caller may be in the middle of
// handling an event that uses the link's windows.
void TIRCServerLink::CloseForBacklog() {
  closingForBacklog_ = true;
  std::weak_ptr<int> alive = alive_;
  platform::PostToLoop([this, alive] {
    if (alive.expired()) return;
    // What the deaf server still has queued here would only ask for more.
    DiscardPendingEvents();
    Reset();
    routing_.ShowInServerWindow(mcError, kOutputBacklog);
  });
}

bool TIRCServerLink::SendCtcp(const std::string& target, const std::string& keyword, const std::string& arguments) {
  std::string body = keyword;
  if (!arguments.empty()) body += " " + arguments;
  return SendMessageText("PRIVMSG", target, "\x01" + body + "\x01");
}

std::size_t TIRCServerLink::MessageRoom(std::string_view command, std::string_view target) const {
  // What the others receive: ":nick!user@host COMMAND target :text" CR LF.
  std::size_t userHost = WireBytes(ownUserHost_, charset_);
  if (ownUserHost_.empty()) userHost = 1 + WireBytes(userName_, charset_) + 1 + kMaxHostBytes;
  const std::size_t prefix = 1 + WireBytes(currentNick_, charset_) + 1 + userHost + 1;
  const std::size_t head = WireBytes(command, charset_) + 1 + WireBytes(target, charset_) + 2;
  const std::size_t used = prefix + head + 2;
  // However long the names, some text still goes in each line: the line
  // that results is shortened by the send rather than never ending.
  constexpr std::size_t kLeast = 32;
  return used + kLeast >= kMaxLineBytes ? kLeast : kMaxLineBytes - used;
}

bool TIRCServerLink::SendMessageText(std::string_view command, const std::string& target, std::string_view text,
                                     const std::function<void(const std::string& part)>& sent) {
  // A CTCP request keeps its quoting and keyword on every part.
  std::string head, tail;
  if (text.size() >= 2 && text.front() == '\x01' && text.back() == '\x01') {
    const std::string_view inner = text.substr(1, text.size() - 2);
    const std::size_t space = inner.find(' ');
    head = "\x01" + std::string(inner.substr(0, space == std::string_view::npos ? inner.size() : space + 1));
    tail = "\x01";
    text = space == std::string_view::npos ? std::string_view() : inner.substr(space + 1);
  }
  const std::size_t room = MessageRoom(command, target);
  const std::size_t quoting = WireBytes(head + tail, charset_);
  const std::size_t left = room > quoting + 8 ? room - quoting : 8;
  const std::string line = std::string(command) + " " + target + " :";
  for (const std::string& part : SplitForWire(text, left, charset_)) {
    const std::string body = head + part + tail;
    if (!SendLine(line + body)) return false;
    if (sent) sent(body);
  }
  return true;
}

std::string TIRCServerLink::OwnEcho(std::string_view command, const std::string& target, std::string_view text) const {
  const std::string tail = std::string(command) + " " + target + " :" + std::string(text);
  if (command != "PRIVMSG") return ":" + currentNick_ + " " + tail;
  if (!IsChannelName(target)) return ":" + target + " " + tail;
  return ":" + currentNick_ + "!" + userName_ + "@" + localAddress_ + " " + tail;
}

void TIRCServerLink::LearnOwnAddress(const TIRCEvent& event) {
  // "nick!user@host" naming the user's current nick; a host longer than any
  // server gives is no address of ours.
  auto take = [this](std::string_view address) {
    const std::size_t n = currentNick_.size();
    if (n == 0 || address.size() <= n + 1 || address[n] != '!' || address.size() > n + 1 + 256) return;
    if (!SameName(address.substr(0, n), currentNick_)) return;
    const std::string_view userHost = address.substr(n + 1);
    const std::size_t at = userHost.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == userHost.size()) return;
    ownUserHost_ = std::string(userHost);
  };
  const std::string_view command = event.Command();
  if (command == "001") {
    // "Welcome to the Internet Relay Network nick!user@host"
    const std::string_view text = event.Param(2);
    const std::size_t space = text.rfind(' ');
    take(space == std::string_view::npos ? text : text.substr(space + 1));
  } else if (command == "396") {
    // "396 nick host :is now your displayed host": the ident stays.
    const std::size_t at = ownUserHost_.find('@');
    const std::string_view host = event.Param(2);
    if (at != std::string::npos && !host.empty() && host.size() <= 256 && SameName(event.Param(1), currentNick_))
      ownUserHost_ = ownUserHost_.substr(0, at + 1) + std::string(host);
  } else if (command == "CHGHOST") {
    // chghost: "CHGHOST user host", the user's new address on the server.
    const std::string_view user = event.Param(1), host = event.Param(2);
    if (SameName(event.Nick(), currentNick_) && !user.empty() && !host.empty() && user.size() + host.size() <= 256)
      ownUserHost_ = std::string(user) + "@" + std::string(host);
  } else {
    take(event.Prefix());
  }
}

bool TIRCServerLink::SendCtcpPing(const std::string& target) {
  return SendCtcp(target, "PING", std::to_string(platform::NowUnix()));
}

void TIRCServerLink::Quit(const std::string& message) {
  userEnded_ = true;
  retrying_ = false;
  CancelReconnect();
  if (!connected_) return;
  SendLine(message.empty() ? std::string("QUIT") : "QUIT :" + message);
  connected_ = false;
  socket_.Disconnect(false);
}

void TIRCServerLink::Reset() {
  // A connection still being opened is closed too: otherwise a reset during
  // the attempt would let it complete and register afterwards.
  // A registered connection that drops, or a try of ours that fails, is
  // tried again; the user's own first try that fails is not.
  const bool tryAgain = connected_ || retrying_;
  awaitingTrust_ = false;
  ++connectionSerial_;
  if (connected_ || registering_ || socket_.ConnectedSocket() >= 0 || socket_.Connecting()) socket_.Disconnect(true);
  connected_ = false;
  registering_ = false;
  StopRegistrationDeadline();
  StopSilenceWatch();
  remainder_.clear();
  discardingLongLine_ = false;
  closingForBacklog_ = false;
  onSessionEnded_();
  UpdateCaption();
  if (tryAgain && !userEnded_) ScheduleReconnect();
}

int TIRCServerLink::RetryDelayMs(int failures) {
  int delay = kFirstRetryMs;
  for (int i = 0; i < failures && delay < kLastRetryMs; ++i) delay *= 2;
  return std::min(delay, kLastRetryMs);
}

void TIRCServerLink::ScheduleReconnect() {
  if (reconnectTimer_ || !GlobalData().Read(settings::AutoReconnect)) return;
  retrying_ = true;
  const int base = RetryDelayMs(failedTries_++);
  const int delay = base + static_cast<int>(std::uniform_int_distribution<int>(0, base / 5)(RetryRandom()));
  reconnectTimer_ = &timers_.NewEveryTimer();
  reconnectTimer_->SetInterval(delay);
  reconnectTimer_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
    reconnectTimer_ = nullptr;  // the group destroys it on our answer
    // Not from inside the timer: Connect shows lines and opens a socket.
    std::weak_ptr<int> alive = alive_;
    platform::PostToLoop([this, alive] {
      if (!alive.expired() && !connected_ && !registering_ && !userEnded_) Connect();
    });
    return true;
  };
  reconnectTimer_->SetEnabled(true);
  const std::int64_t at = platform::NowUnix() + (delay + 999) / 1000;
  routing_.ShowInServerWindow(mcInfo, Text(etReconnecting, {DurationText(delay, false), ClockText(at)}));
}

// The user's own choice ended the connection (a refused certificate, a
// login the network insists on): a new try would only end the same way.
void TIRCServerLink::StopRetrying() {
  userEnded_ = true;
  retrying_ = false;
  CancelReconnect();
}

void TIRCServerLink::CancelReconnect() {
  if (reconnectTimer_) timers_.Destroy(reconnectTimer_);
  reconnectTimer_ = nullptr;
}

void TIRCServerLink::ConnectionError(const std::string& msg) {
  Reset();
  routing_.ShowInServerWindow(mcError, Text(etDisconnectedFrom, {networkName_, serverAddress_, msg}));
}

void TIRCServerLink::Whois(const std::string& nick, bool quiet) {
  if (!quiet && GlobalData().Read(settings::WhoIsInDialogWnd)) Desktop().Dialogs().OpenWhoisDialog(*this, nick);
  SendLine("WHOIS " + nick);
}

void TIRCServerLink::Whowas(const std::string& nick, bool quiet) {
  if (!quiet && GlobalData().Read(settings::WhoIsInDialogWnd)) Desktop().Dialogs().OpenWhoisDialog(*this, nick);
  SendLine("WHOWAS " + nick);
}

void TIRCServerLink::UpdateCaption() {
  std::string caption, panel;
  if (connected_) {
    const std::string nick = userModes_.empty() ? currentNick_ : Text(etNickWithModes, {currentNick_, userModes_});
    caption = Text(etCaptionConnected, {nick, networkName_, serverAddress_});
    panel = Text(etPanelConnected, {currentNick_, networkName_, serverAddress_, std::to_string(serverPort_)});
    if (socket_.Secure()) panel = Text(etPanelSecure, {panel});
  } else {
    caption = Text(etCaptionOffline, {networkName_, serverAddress_});
    panel = Text(registering_ || awaitingTrust_ ? etPanelConnecting : etPanelOffline, {networkName_, serverAddress_});
  }
  serverWindow_->SetCaption(caption);
  serverWindow_->SetStatusText(0, panel);
}

void TIRCServerLink::OwnNickChanged(const std::string& newNick) {
  if (!connected_) return;
  if (SameName(firstNick_, currentNick_)) firstNick_ = newNick;
  else if (SameName(secondNick_, currentNick_)) secondNick_ = newNick;
  else return;
  currentNick_ = newNick;
  UpdateCaption();
}
