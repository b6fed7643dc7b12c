// Rows of the command interpreter that act on this side: text for every
// window or every link, the main window's arrangements, DCC offers and the
// playback of text files.
#include <memory>
#include <vector>

#include "config/names.h"
#include "irc/commands/command_call.h"
#include "irc/commands/command_interpreter.h"
#include "irc/commands/text_playback.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/network_numbers.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"
#include "platform/beep.h"
#include "text/message_categories.h"

namespace {

// The text goes to each window as if typed there. The names are taken
// first: what a window runs may close windows (a part) or open them.
void ToEveryWindow(TCommandCall& c, bool channelsOnly) {
  const std::string text = c.args.Text();
  if (text.empty()) return;
  TIRCCommList& targets = c.link.Targets();
  std::vector<std::string> names;
  for (int i = 0; i < targets.Count(); ++i) {
    TIRCCommChanUser& target = targets.Item(i);
    if (target.Window() && (!channelsOnly || IsChannelName(target.Name()))) names.push_back(target.Name());
  }
  std::weak_ptr<int> alive = c.link.AliveToken();
  for (const std::string& name : names) {
    if (alive.expired()) return;
    if (TConversationWindow* window = targets.TargetWindow(name)) window->SendText(text);
  }
}

void Offer(TCommandCall& c, const std::string& kind, const std::string& nick, const std::string& file = "") {
  DccDesk().Offer(c.link, kind, nick, file);
}

std::string OfferKind(const std::string& word) {
  const std::string upper = IRCUpperCase(word);
  if (upper == "CHAT") return "chat";
  if (upper == "WBOARD") return "wboard";
  if (upper == "MMIND") return "mmind";
  if (upper == "CONFERENCE") return "conference";
  if (upper == "SEND") return "send";
  return {};
}

}  // namespace

namespace command_rows {

void AllChannels(TCommandCall& c) { ToEveryWindow(c, true); }

void AllWindows(TCommandCall& c) { ToEveryWindow(c, false); }

// Every link of the main window, in its order, with no current target.
void AllServers(TCommandCall& c) {
  const std::string line = c.args.Text();
  std::vector<std::pair<TIRCServerLink*, std::weak_ptr<int>>> links;
  if (TMainForm* main = MainForm()) {
    for (const auto& link : main->Links()) links.emplace_back(link.get(), link->AliveToken());
  } else {
    links.emplace_back(&c.link, c.link.AliveToken());
  }
  for (auto& [link, alive] : links)
    if (!alive.expired()) ExecuteCommand(*link, "", line);
}

void Beep(TCommandCall&) { platform::Beep(); }

void Cascade(TCommandCall&) {
  if (TMainForm* main = MainForm()) main->Cascade();
}

void Tile(TCommandCall& c) {
  if (TMainForm* main = MainForm()) main->Tile(SameName(c.args.Word(2), "V"));
}

void Exit(TCommandCall&) {
  if (TMainForm* main = MainForm()) main->Exit();
}

void Dcc(TCommandCall& c) {
  const std::string nick = c.args.TargetArgument();
  const std::string kind = OfferKind(c.args.Next());
  if (nick.empty() || kind.empty()) return;
  if (kind != "send") {
    Offer(c, kind, nick);
    return;
  }
  const std::string file = c.args.Text();
  if (!file.empty()) Offer(c, kind, nick, file);
}

void DccOffers(TCommandCall& c) {
  const std::string kind = OfferKind(c.args.Command());
  for (std::string nick = c.args.TargetArgument(); !nick.empty(); nick = c.args.TargetArgument()) Offer(c, kind, nick);
}

void Send(TCommandCall& c) {
  const std::string nick = c.args.TargetArgument();
  const std::string file = c.args.Text();
  if (!nick.empty() && !file.empty()) Offer(c, "send", nick, file);
}

// [channel | nick] [-n] [-c] file [interval in ms]
void Play(TCommandCall& c) {
  std::string target = c.args.ChannelArgument(false);
  if (target.empty()) {
    // No nick begins with "-", and a lone word is the file: both play to
    // the window's own target.
    const std::string_view word = c.args.Peek();
    const bool loneWord = c.args.Word(c.args.Index() + 1).empty();
    if (word.substr(0, 1) == "-" || (loneWord && !c.args.CurrentTarget().empty())) target = c.args.CurrentTarget();
    else target = c.args.TargetArgument();
  }
  TPlayOptions options;
  for (std::string_view word = c.args.Peek(); !word.empty() && word[0] == '-'; word = c.args.Peek()) {
    if (word == "-n") options.asNotice = true;
    if (word == "-c") options.asCommands = true;
    c.args.Next();
  }
  const std::string file = c.args.Next();
  if (file.empty()) {
    c.Show(mcError, irc_texts::kPlayNoFileName);
    return;
  }
  options.intervalMs = static_cast<int>(NetworkNumber(c.args.Next(), INT32_MIN, INT32_MAX, 1000));
  PlayText(c.link, target, file, options);
}

}  // namespace command_rows
