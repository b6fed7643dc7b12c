#include "irc/protocol/capabilities.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"

using namespace irc_texts;

namespace {

std::vector<std::string_view> Words(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (space != 0) words.push_back(list.substr(0, space));
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return words;
}

bool Wanted(std::string_view name) {
  const auto& wanted = TCapabilityNegotiation::kWanted;
  return std::find(std::begin(wanted), std::end(wanted), name) != std::end(wanted);
}

// "sasl=PLAIN,EXTERNAL": the name, and the value after "=".
std::string_view CapabilityName(std::string_view word) { return word.substr(0, word.find('=')); }

// A name of an ACK or NAK: "-" in front switches it off.
std::string AnsweredName(std::string_view word) {
  if (word.front() == '-') word.remove_prefix(1);
  return std::string(CapabilityName(word));
}

std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

}  // namespace

void TCapabilityNegotiation::Start(Send send, Tell tell, Refused refused, std::optional<Login> login) {
  send_ = std::move(send);
  tell_ = std::move(tell);
  refused_ = std::move(refused);
  login_ = std::move(login);
  offered_.clear();
  listedBytes_ = 0;
  requested_.clear();
  enabled_.clear();
  credentialsSent_ = false;
  outcome_ = LoginOutcome::NotTried;
  state_ = State::Listing;
  send_("CAP LS 302");
}

bool TCapabilityNegotiation::Take(const TIRCEvent& event) {
  const std::string_view command = event.Command();
  if (command == "CAP") {
    const std::string_view sub = event.Param(2);
    if (sub == "LS" && state_ == State::Listing) {
      // "CAP * LS * :more to come", "CAP * LS :the last of them".
      const bool more = event.ParamCount() >= 4 && event.Param(3) == "*";
      Offered(more ? event.Param(4) : event.Param(3), more);
    } else if (sub == "ACK") {
      Acknowledged(event.Param(3));
    } else if (sub == "NAK") {
      // Nothing of what was asked is on: registration goes on without it.
      Declined(event.Param(3));
      if (state_ == State::Requesting) End();
    } else if (sub == "NEW") {
      // Asked for once: a name already asked and not answered, or on, is
      // not asked again however often the server offers it.
      std::string wanted;
      std::set<std::string> named;
      for (std::string_view word : Words(event.Param(3))) {
        const std::string name(CapabilityName(word));
        if (Wanted(name) && !Enabled(name) && !requested_.count(name) && named.insert(name).second)
          wanted += (wanted.empty() ? "" : " ") + name;
      }
      if (!wanted.empty()) Request(wanted);
    } else if (sub == "DEL") {
      for (std::string_view word : Words(event.Param(3))) enabled_.erase(std::string(CapabilityName(word)));
    }
    return true;
  }
  // A server that does not know the command registers as servers always did.
  if (command == "421" && event.Param(2) == "CAP") {
    state_ = State::Ended;
    return true;
  }
  if (command == "410") return true;  // a CAP subcommand it did not understand
  if (state_ != State::Authenticating) return false;
  if (command == "AUTHENTICATE") {
    if (event.Param(1) != "+") return true;
    if (!credentialsSent_) {
      credentialsSent_ = true;
      SendCredentials();
      return true;
    }
    // Asked again after the credentials went: the server would have them
    // sent without end. The attempt is given up.
    send_("AUTHENTICATE *");
    LoginFailed(kSaslAskedAgain);
    return true;
  }
  if (command == "900") {
    tell_(Text(etSaslLoggedIn, {std::string(event.Param(3))}), false);
    return true;
  }
  if (command == "903") {
    outcome_ = LoginOutcome::LoggedIn;
    End();
    return true;
  }
  if (command == "904") return LoginFailed(kSaslRejected), true;
  if (command == "902") return LoginFailed(kSaslLocked), true;
  if (command == "905") return LoginFailed(kSaslTooLong), true;
  if (command == "906") return LoginFailed(kSaslAborted), true;
  if (command == "907") {  // already logged in: as good as done
    outcome_ = LoginOutcome::LoggedIn;
    End();
    return true;
  }
  if (command == "908") {
    const std::string mechanism = login_ && login_->external ? "EXTERNAL" : "PLAIN";
    LoginFailed(Text(etSaslMechanismRefused, {mechanism, std::string(event.Param(2))}));
    return true;
  }
  return false;
}

void TCapabilityNegotiation::Offered(std::string_view list, bool more) {
  listedBytes_ += list.size();
  for (std::string_view word : Words(list)) {
    if (offered_.size() >= kMostOffered) break;
    offered_.insert(std::string(word));
  }
  if (more && listedBytes_ < kMostListedBytes) return;
  std::string wanted;
  bool saslOffered = false;
  for (const std::string& word : offered_) {
    const std::string_view name = CapabilityName(word);
    const bool known = Wanted(name);
    const bool sasl = name == "sasl" && login_;
    if (sasl) {
      saslOffered = true;
      // "sasl=PLAIN,EXTERNAL" names the mechanisms; without a value, any may do.
      const std::string mechanism = login_->external ? "EXTERNAL" : "PLAIN";
      const std::size_t equals = word.find('=');
      if (equals != std::string::npos) {
        const std::string mechanisms = "," + word.substr(equals + 1) + ",";
        if (mechanisms.find("," + mechanism + ",") == std::string::npos) {
          saslOffered = false;
          LoginFailed(Text(etSaslMechanismRefused, {mechanism, word.substr(equals + 1)}));
          if (state_ == State::Ended) return;
        }
      }
    }
    if (known || (sasl && saslOffered)) wanted += (wanted.empty() ? "" : " ") + std::string(name);
  }
  if (login_ && !saslOffered && outcome_ == LoginOutcome::NotTried) {
    LoginFailed(kSaslNotOffered);
    if (state_ == State::Ended) return;
  }
  if (wanted.empty()) return End();
  state_ = State::Requesting;
  Request(wanted);
}

void TCapabilityNegotiation::Request(const std::string& names) {
  for (std::string_view name : Words(names)) requested_.insert(std::string(name));
  send_("CAP REQ :" + names);
}

void TCapabilityNegotiation::Acknowledged(std::string_view list) {
  for (std::string_view word : Words(list)) {
    const std::string name = AnsweredName(word);
    if (!requested_.erase(name)) continue;
    if (word.front() == '-') enabled_.erase(name);
    else enabled_.insert(name);
  }
  if (state_ != State::Requesting) return;
  if (login_ && Enabled("sasl") && outcome_ == LoginOutcome::NotTried) return StartLogin();
  End();
}

void TCapabilityNegotiation::Declined(std::string_view list) {
  for (std::string_view word : Words(list)) requested_.erase(AnsweredName(word));
}

void TCapabilityNegotiation::StartLogin() {
  state_ = State::Authenticating;
  send_(std::string("AUTHENTICATE ") + (login_->external ? "EXTERNAL" : "PLAIN"));
}

// The answer to the server's "AUTHENTICATE +": PLAIN is the account twice
// (who logs in, and as whom) and the password, joined by zero bytes; EXTERNAL
// names nobody, the certificate speaks. Sent base64, 400 bytes a line, and a
// lone "+" after a last line of exactly 400.
void TCapabilityNegotiation::SendCredentials() {
  if (login_->external) return send_("AUTHENTICATE +");
  const std::string plain = login_->account + '\0' + login_->account + '\0' + login_->password;
  const std::string encoded = Base64(plain);
  std::size_t at = 0;
  for (; encoded.size() - at >= 400; at += 400) send_("AUTHENTICATE " + encoded.substr(at, 400));
  send_("AUTHENTICATE " + (at < encoded.size() ? encoded.substr(at) : std::string("+")));
}

void TCapabilityNegotiation::LoginFailed(const std::string& reason) {
  outcome_ = LoginOutcome::Failed;
  if (login_ && login_->required) {
    state_ = State::Ended;
    refused_(Text(etSaslRequired, {reason}));
    return;
  }
  tell_(Text(etSaslFailed, {reason}), true);
  if (state_ == State::Authenticating) End();
}

void TCapabilityNegotiation::End() {
  state_ = State::Ended;
  send_("CAP END");
}
