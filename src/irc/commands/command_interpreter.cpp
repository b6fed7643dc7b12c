/*
 * Runs one slash command by looking up its upper-case command word in a fixed table and calling
 * that word's row function with a TCommandCall. Before any lookup, ExecuteCommand refuses lines
 * holding a line break, calls nested deeper than kMaxCommandNesting, and more than
 * kMaxCommandsPerRun commands within one outermost run. The counters behind those limits live at
 * file scope, so every link shares them, and only an outermost call resets them. After the row
 * returns, a failed send on a link that still exists but is no longer connected gets one error
 * line. CommandWords gives the same table's words in table order, for Tab completion.
 */
#include "irc/commands/command_interpreter.h"

#include <cstring>
#include <memory>

#include "irc/commands/command_call.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "text/message_categories.h"

using namespace command_rows;

namespace {

struct TCommandEntry {
  const char* word;
  TCommandRow row;
};

// The whole vocabulary: a word that is not here is not a command.
constexpr TCommandEntry kCommands[] = {
    {"ACHAN", AllChannels},       {"ADMIN", Simple},
    {"ASERVER", AllServers},      {"AWAY", Away},
    {"AWIN", AllWindows},         {"BAN", SetMasks},
    {"BANKICK", SetMasks},        {"BEEP", Beep},
    {"CASCADE", Cascade},         {"CHANSERV", Service},
    {"CHAT", DccOffers},          {"CLIENTINFO", CtcpRequest},
    {"CONFERENCE", DccOffers},    {"CTCP", Ctcp},
    {"DCC", Dcc},                 {"DEOP", OpVoice},
    {"DEVOICE", OpVoice},         {"EXCEPTBAN", SetMasks},
    {"EXIT", Exit},               {"FILTERKICK", FilterKick},
    {"INVITE", Invite},           {"ISON", Ison},
    {"JOIN", Join},               {"KICK", Kick},
    {"LINKS", Links},             {"LIST", List},
    {"LISTCHANNELS", List},       {"LUSERS", Simple},
    {"ME", Me},                   {"MEMOSERV", Service},
    {"MMIND", DccOffers},         {"MODE", Mode},
    {"MOTD", Motd},               {"MSG", Msg},
    {"NAMES", Names},             {"NICK", Nick},
    {"NICKBAN", SetMasks},        {"NICKEXCEPTBAN", SetMasks},
    {"NICKPERMINVITE", SetMasks}, {"NICKSERV", Service},
    {"NOTICE", Notice},           {"OMSG", OpMessage},
    {"ONOTICE", OpMessage},       {"OP", OpVoice},
    {"OPMSG", OpMessage},         {"OPNOTICE", OpMessage},
    {"PART", Part},               {"PERMINVITE", SetMasks},
    {"PING", Ping},               {"PLAY", Play},
    {"QUERY", Query},             {"QUIT", Quit},
    {"RAW", Raw},                 {"SAY", Say},
    {"SEND", Send},               {"TILE", Tile},
    {"TIME", CtcpRequest},        {"TOPIC", Topic},
    {"UNBAN", UnsetMasks},        {"UNEXCEPTBAN", UnsetMasks},
    {"UNPERMINVITE", UnsetMasks}, {"USERINFO", CtcpRequest},
    {"VERSION", CtcpRequest},     {"VOICE", OpVoice},
    {"WALLOPS", Wallops},         {"WBOARD", DccOffers},
    {"WHOIS", Whois},             {"WHOWAS", Whois},
};

}  // namespace

std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  for (const TCommandEntry& entry : kCommands) words.emplace_back(entry.word);
  return words;
}

namespace {

// A linear scan with exact matching; the word is already in capitals because TCommandLine
// upper-cases the command word. Answers nullptr for a word outside the table.
TCommandRow FindRow(const std::string& word) {
  for (const TCommandEntry& entry : kCommands)
    if (word == entry.word) return entry.row;
  return nullptr;
}

// How many ExecuteCommand calls are running on the stack right now, kept by NestingLevel.
int nesting = 0;
// Counted from the start of the outermost command; the refusal is told once.
int commandsRun = 0;
bool refusalTold = false;

// Scope guard, so the depth drops again on every return once the level is built, including the
// return for an unknown word.
struct NestingLevel {
  NestingLevel() { ++nesting; }
  ~NestingLevel() { --nesting; }
};

}  // namespace

bool TCommandCall::Send(const std::string& line) { return Written(link.SendLine(line)); }

// Only notes the failure; ExecuteCommand reports a lost connection once after the row instead of
// once per line sent.
bool TCommandCall::Written(bool written) {
  if (!written) sendFailed = true;
  return written;
}

void TCommandCall::Echo(const std::string& line) { link.Post(std::make_unique<TIRCEvent>(line, true)); }

void TCommandCall::Show(int category, const std::string& text) { link.Routing().ShowInActiveWindow(category, text, false); }

bool ExecuteCommand(TIRCServerLink& link, const std::string& target, const std::string& line) {
  // An empty line or a lone "/" is no command.
  if (line.size() < 2 || line[0] != '/') return false;
  // One line is one protocol line: a line break inside (a pasted text, a
  // crafted file) must not smuggle a second one to the server.
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    link.Routing().ShowInActiveWindow(mcError, irc_texts::kLineBreakRefused, false);
    return true;
  }
  // Checked before the counters are touched, so a refused nested call uses up no part of the run's
  // budget.
  if (nesting >= kMaxCommandNesting) {
    link.Routing().ShowInActiveWindow(mcError, irc_texts::kNestedTooDeep, false);
    return true;
  }
  // Only the outermost call resets, so nested commands share one budget: an ACHAN over 5 windows,
  // each running an AWIN over 300, would make 1 + 5 + 1500 calls, and everything after the 1000th
  // is refused with a single message.
  if (nesting == 0) {
    commandsRun = 0;
    refusalTold = false;
  }
  if (commandsRun >= kMaxCommandsPerRun) {
    if (!refusalTold) link.Routing().ShowInActiveWindow(mcError, irc_texts::kTooManyCommands, false);
    refusalTold = true;
    return true;
  }
  // Counted before the lookup, so an unknown word also uses up budget.
  ++commandsRun;
  NestingLevel level;
  // The slash is dropped here, so the command word is word 1 of the arguments.
  TCommandCall call(link, std::string_view(line).substr(1), target);
  const TCommandRow row = FindRow(call.args.Command());
  if (!row) return false;
  // The link may be gone when the row returns (a QUIT frees it later, but
  // a QUIT in a played file may be followed by more rows).
  std::weak_ptr<int> alive = link.AliveToken();
  row(call);
  // A send that failed while the link is still connected shows nothing here.
  if (call.sendFailed && !alive.expired() && !link.Connected())
    link.Routing().ShowInActiveWindow(mcError, irc_texts::kNotConnectedToServer, false);
  return call.result;
}
