// Rows of the command interpreter addressed to the server itself: away,
// nick, quit, the message of the day, lists and lookups, and raw lines.
#include "config/global_data.h"
#include "irc/commands/command_call.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/main_form.h"
#include "text/message_categories.h"

using namespace irc_texts;

namespace command_rows {

void Simple(TCommandCall& c) {
  const std::string text = c.args.Text();
  c.Send(text.empty() ? c.args.Command() : c.args.Command() + " " + text);
}

void Away(TCommandCall& c) {
  const std::string text = c.args.Text();
  c.Send(text.empty() ? std::string("AWAY") : "AWAY " + Trailing(text));
}

void Ison(TCommandCall& c) {
  const std::string text = c.args.Text();
  if (!text.empty()) c.Send("ISON " + text);
}

void Links(TCommandCall& c) {
  const std::string text = c.args.Text();
  if (c.Send(text.empty() ? std::string("LINKS") : "LINKS " + text))
    c.link.Routing().ShowInServerWindow(mcInfo, kRetrievingLinks);
}

void List(TCommandCall& c) {
  const std::string text = c.args.Command() == "LIST" ? c.args.Text() : std::string();
  if (c.Send(text.empty() ? std::string("LIST") : "LIST " + text))
    c.link.Routing().ShowInServerWindow(mcInfo, kRetrievingChannels);
}

// Asked for by the user, the end of the message of the day does not open
// the channel list as the one after registration does.
void Motd(TCommandCall& c) {
  if (!c.args.Word(2).empty()) {
    c.result = false;
    return;
  }
  if (c.Send("MOTD")) c.link.SetUserAskedForMotd(true);
}

void Nick(TCommandCall& c) {
  const std::string_view nick = c.args.Word(2);
  if (nick.empty() || !c.args.Word(3).empty()) {
    c.result = false;
    return;
  }
  // A server cuts a nick longer than it takes, or refuses it: the user
  // hears why here, and picks a shorter one.
  const std::size_t longest = c.link.Features().NickLength();
  if (longest > 0 && nick.size() > longest) {
    c.Show(mcError, Text(etNickTooLong, {nick, std::to_string(longest)}));
    return;
  }
  c.Send("NICK " + std::string(nick));
}

// The link leaves the main window whether it was connected or not.
void Quit(TCommandCall& c) {
  std::string message = c.args.Text();
  if (message.empty()) message = GlobalData().FastQuitMsg();
  if (c.link.Connected()) c.link.Quit(message);
  if (TMainForm* main = MainForm()) main->CloseLink(c.link);
}

void Raw(TCommandCall& c) {
  const std::string line(c.args.RestFrom(2));
  if (!line.empty()) c.Send(line);
}

void Whois(TCommandCall& c) {
  const std::string nick = c.args.TargetArgument();
  if (nick.empty()) return;
  if (c.args.Command() == "WHOIS") c.link.Whois(nick, false);
  else c.link.Whowas(nick, false);
}

}  // namespace command_rows
