#include "irc/protocol/irc_events.h"

#include <string>
#include <vector>

#include "irc/protocol/server_features.h"

void TIRCEvents::Post(std::unique_ptr<TIRCEvent> owned) {
  TIRCEvent& event = *owned;
  event.SetPipeline(this);
  history_.push_back(std::move(owned));
  event.SetSequence(++sequence_);
  // Posting nests: translating one MODE posts an event per letter, and a
  // handler may post echoes. Every event of the nest is still being read
  // by someone below, so the history is trimmed only when the outermost
  // post returns.
  ++posting_;
  struct TrimOnReturn {
    TIRCEvents& events;
    ~TrimOnReturn() {
      if (--events.posting_ > 0) return;
      while (events.history_.size() > kHistorySize) events.history_.pop_front();
    }
  } trim{*this};
  if (translate && TranslateEvent(event)) return;
  if (handler) handler(event);
}

void TIRCEvents::PostSynthetic(const TIRCEvent& from, const std::string& keywordAndArguments) {
  auto derived = std::make_unique<TIRCEvent>(":" + std::string(from.Prefix()) + " " + keywordAndArguments,
                                             from.SelfGenerated());
  derived->derived_ = true;
  // What the line's tags said (when it was sent) holds for what is made of it.
  derived->tags_ = from.tags_;
  derived->time_ = from.time_;
  derived->replayed_ = from.replayed_;
  Post(std::move(derived));
}

namespace {

bool CtcpQuoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '\x01' && text.back() == '\x01';
}

}  // namespace

bool TIRCEvents::TranslateEvent(const TIRCEvent& event) {
  if (event.Is("MODE")) {
    if (event.Matches("MODE", "#* *") || event.Matches("MODE", "&* *") || event.Matches("MODE", "!* *") ||
        (event.ParamCount() >= 2 && features_.IsChannel(event.Param(1))))
      return TranslateChannelMode(event);
    PostSynthetic(event, "UMODE " + std::string(event.ParamsFrom(1)));
    return true;
  }
  const bool privmsg = event.Is("PRIVMSG");
  if (!privmsg && !event.Is("NOTICE")) return false;
  // Cheapest test first: nearly every message is plain text.
  const std::string_view quoted = event.Param(2);
  if (!CtcpQuoted(quoted)) return false;
  if (privmsg) {
    if (!event.Matches("PRIVMSG", "* :*")) return false;
    PostSynthetic(event, "CTCP " + std::string(event.Param(1)) + " " +
                             std::string(quoted.substr(1, quoted.size() - 2)));
    return true;
  }
  PostSynthetic(event, "CTCPREPLY " + std::string(event.Param(1)) + " " +
                           std::string(quoted.substr(1, quoted.size() - 2)));
  return true;
}

// "+ov-b ann bob x!*@*" on #x becomes OP #x ann, VOICE #x bob, UNBAN #x x!*@*.
// Which letters take a parameter is what the server announced (its member
// marks, its channel mode kinds), so that "+hv ann bob" on a server with
// half-ops gives bob the voice, not ann; a server that announced nothing is
// read as servers of old were.
bool TIRCEvents::TranslateChannelMode(const TIRCEvent& event) {
  const TServerFeatures& features = features_;
  const std::string channel(event.Param(1));
  const std::string modes(event.Param(2));
  int nextArgument = 3;
  auto takeArgument = [&] { return std::string(event.Param(nextArgument++)); };

  enum List { kOp, kDeop, kVoice, kDevoice, kBan, kUnban, kExcept, kUnexcept, kInvite, kUninvite, kLists };
  static const char* const kKeywords[kLists] = {"OP",        "DEOP",        "VOICE",     "DEVOICE",
                                                "BAN",       "UNBAN",       "EXCEPTBAN", "UNEXCEPTBAN",
                                                "PERMINVITE", "UNPERMINVITE"};
  std::vector<std::string> lists[kLists];
  // Member modes other than op and voice: "+q nick" each.
  std::vector<std::string> ranks;
  std::string plainModes, plainArguments;
  char plainSign = 0;
  char sign = '+';
  bool posted = false;
  auto plain = [&](char c) {
    if (plainSign != sign) plainModes += sign;
    plainSign = sign;
    plainModes += c;
  };

  for (char c : modes) {
    if (c == '+' || c == '-') {
      sign = c;
      continue;
    }
    const bool adding = sign == '+';
    const TChannelModeKind kind = features.ModeKind(c);
    if (kind == TChannelModeKind::Member && c != 'o' && c != 'v') {
      ranks.push_back(std::string(1, sign) + c + " " + takeArgument());
      continue;
    }
    switch (c) {
      case 'o': lists[adding ? kOp : kDeop].push_back(takeArgument()); break;
      case 'O':  // the creator of a "!" channel, unless the server says it is a flag
        if (kind == TChannelModeKind::Flag) plain(c);
        else lists[adding ? kOp : kDeop].push_back(takeArgument());
        break;
      case 'v': lists[adding ? kVoice : kDevoice].push_back(takeArgument()); break;
      case 'b': lists[adding ? kBan : kUnban].push_back(takeArgument()); break;
      case 'e': lists[adding ? kExcept : kUnexcept].push_back(takeArgument()); break;
      case 'I': lists[adding ? kInvite : kUninvite].push_back(takeArgument()); break;
      case 'k':
        PostSynthetic(event, (adding ? "CKEY " : "CUNKEY ") + channel + " " + takeArgument());
        posted = true;
        break;
      case 'l':
        if (adding) PostSynthetic(event, "CLIMIT " + channel + " " + takeArgument());
        else PostSynthetic(event, "CUNLIMIT " + channel);
        posted = true;
        break;
      case 'a': case 'i': case 'm': case 'n': case 'p': case 'r': case 's': case 't': plain(c); break;
      default:
        // The server's other modes, shown with their parameters; letters it
        // never announced take none.
        if (kind == TChannelModeKind::Flag) {
          plain(c);
        } else if (kind == TChannelModeKind::List || kind == TChannelModeKind::Setting ||
                   (kind == TChannelModeKind::SetOnly && adding)) {
          plain(c);
          plainArguments += " " + takeArgument();
        } else if (kind == TChannelModeKind::SetOnly) {
          plain(c);
        }
        break;
    }
  }
  if (!plainModes.empty()) {
    PostSynthetic(event, "CMODE " + channel + " " + plainModes + plainArguments);
    posted = true;
  }
  for (int l = 0; l < kLists; ++l) {
    if (lists[l].empty()) continue;
    std::string line = std::string(kKeywords[l]) + " " + channel;
    for (const std::string& item : lists[l]) line += " " + item;
    PostSynthetic(event, line);
    posted = true;
  }
  for (const std::string& rank : ranks) {
    PostSynthetic(event, "RANK " + channel + " " + rank);
    posted = true;
  }
  return posted;
}
