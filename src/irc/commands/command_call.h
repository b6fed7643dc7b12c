#pragma once
// One run of the command interpreter, as every row of its table sees it:
// the link, the words being read, and the ways a row acts on the link.
#include <string>

#include "irc/commands/command_line.h"

class TIRCServerLink;

struct TCommandCall {
  TCommandCall(TIRCServerLink& link, std::string_view line, const std::string& currentTarget)
      : link(link), args(line, currentTarget) {}

  // Writes a protocol line; false when it could not go out. The interpreter
  // tells the user once at the end when the link has no connection.
  bool Send(const std::string& line);
  // The same for a line the link wrote by other means (a CTCP request).
  bool Written(bool written);
  // A line as the server would send it, handed to the link's pipeline after
  // what was sent, so the user's own words are shown by the same path as
  // everybody else's.
  void Echo(const std::string& line);
  // A line of a message category in the window the user has active.
  void Show(int category, const std::string& text);

  TIRCServerLink& link;
  TCommandLine args;
  // False: the line was not a command the interpreter accepts.
  bool result = true;
  bool sendFailed = false;
};

using TCommandRow = void (*)(TCommandCall&);

// The rows, by family (one file each).
namespace command_rows {
// Messages to people: commands_messages.cpp
void Say(TCommandCall&);
void Msg(TCommandCall&);
void Query(TCommandCall&);
void Notice(TCommandCall&);
void Me(TCommandCall&);
void Ctcp(TCommandCall&);
void Ping(TCommandCall&);
void CtcpRequest(TCommandCall&);  // TIME, VERSION, USERINFO, CLIENTINFO
void Service(TCommandCall&);      // NICKSERV, CHANSERV, MEMOSERV
void OpMessage(TCommandCall&);    // OPMSG, OMSG, OPNOTICE, ONOTICE
void Wallops(TCommandCall&);
// Channels: commands_channels.cpp
void Join(TCommandCall&);
void Part(TCommandCall&);
void Topic(TCommandCall&);
void Names(TCommandCall&);
void Invite(TCommandCall&);
void Mode(TCommandCall&);
void OpVoice(TCommandCall&);      // OP, DEOP, VOICE, DEVOICE
void Kick(TCommandCall&);
void FilterKick(TCommandCall&);
// Bans, exceptions, invitations: commands_bans.cpp
void SetMasks(TCommandCall&);     // BAN, NICKBAN, BANKICK, EXCEPTBAN, NICKEXCEPTBAN, PERMINVITE, NICKPERMINVITE
void UnsetMasks(TCommandCall&);   // UNBAN, UNEXCEPTBAN, UNPERMINVITE
// The server: commands_server.cpp
void Simple(TCommandCall&);       // ADMIN, LUSERS: the word and what follows
void Away(TCommandCall&);
void Ison(TCommandCall&);
void Links(TCommandCall&);
void List(TCommandCall&);         // LIST, LISTCHANNELS
void Motd(TCommandCall&);
void Nick(TCommandCall&);
void Quit(TCommandCall&);
void Raw(TCommandCall&);
void Whois(TCommandCall&);        // WHOIS, WHOWAS
// The desktop, DCC and playback: commands_local.cpp
void AllChannels(TCommandCall&);  // ACHAN
void AllWindows(TCommandCall&);   // AWIN
void AllServers(TCommandCall&);   // ASERVER
void Beep(TCommandCall&);
void Cascade(TCommandCall&);
void Tile(TCommandCall&);
void Exit(TCommandCall&);
void Dcc(TCommandCall&);
void DccOffers(TCommandCall&);    // CHAT, WBOARD, MMIND, CONFERENCE
void Send(TCommandCall&);
void Play(TCommandCall&);
}  // namespace command_rows
