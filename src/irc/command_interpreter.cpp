#include "irc/command_interpreter.h"

#include "irc/server_link.h"

bool ExecuteCommand(TIRCServerLink& link, const std::string& target, const std::string& line) {
  if (line.empty()) return false;
  if (line[0] == '/') return line.size() > 1 && link.SendLine(line.substr(1));
  if (target.empty()) return false;
  return link.SendLine("PRIVMSG " + target + " :" + line);
}
