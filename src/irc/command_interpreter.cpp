#include "irc/command_interpreter.h"

#include "config/names.h"
#include "irc/join_performer.h"
#include "irc/server_link.h"

namespace {

// The command word and the rest of a slash line.
void SplitCommand(const std::string& line, std::string& word, std::string& rest) {
  const std::size_t space = line.find(' ');
  word = IRCUpperCase(line.substr(1, space == std::string::npos ? std::string::npos : space - 1));
  if (space != std::string::npos && line.find_first_not_of(' ', space) == std::string::npos) {
    rest.clear();
    return;
  }
  // Only leading blanks go: the text may end in a CTCP byte.
  rest = space == std::string::npos ? std::string() : line.substr(line.find_first_not_of(' ', space));
}

// "target :text" or "target text".
void SplitTarget(const std::string& rest, std::string& target, std::string& text) {
  const std::size_t space = rest.find(' ');
  target = rest.substr(0, space);
  text = space == std::string::npos ? std::string() : rest.substr(space + 1);
  if (!text.empty() && text[0] == ':') text.erase(0, 1);
}

// The user's own words come back through the pipeline, so they are shown
// by the same path as everybody else's.
void Echo(TIRCServerLink& link, const std::string& prefix, const std::string& target, const std::string& text) {
  link.Post(std::make_unique<TIRCEvent>(":" + prefix + " PRIVMSG " + target + " :" + text, true));
}

bool Say(TIRCServerLink& link, const std::string& target, const std::string& text) {
  if (target.empty() || !link.SendLine("PRIVMSG " + target + " :" + text)) return false;
  if (IsChannelName(target))
    Echo(link, link.CurrentNick() + "!" + link.UserName() + "@" + link.LocalAddress(), target, text);
  else
    Echo(link, target, target, text);  // sender and receiver alike: the user's own line in the query
  return true;
}

bool Join(TIRCServerLink& link, const std::string& rest) {
  if (rest.empty()) return false;
  ForEachListItem(rest.substr(0, rest.find(' ')), [&](std::string_view channel) {
    if (!channel.empty()) RegisterJoinWaiter(link, std::string(channel));
    return false;
  });
  return link.SendLine("JOIN " + rest);
}

}  // namespace

bool ExecuteCommand(TIRCServerLink& link, const std::string& target, const std::string& line) {
  if (line.empty()) return false;
  if (line[0] != '/') return Say(link, target, line);
  std::string word, rest;
  SplitCommand(line, word, rest);
  if (word.empty()) return false;
  if (word == "SAY" || word == "MSG") {
    std::string to, text;
    SplitTarget(rest, to, text);
    return Say(link, to, text);
  }
  if (word == "QUERY") {
    std::string nick, text;
    SplitTarget(rest, nick, text);
    if (nick.empty()) return false;
    if (text.empty()) {
      Echo(link, nick, nick, "");  // opens the conversation window
      return true;
    }
    return Say(link, nick, text);
  }
  if (word == "JOIN") return Join(link, rest);
  if (word == "MOTD") link.SetUserAskedForMotd(true);
  return link.SendLine(line.substr(1));
}
