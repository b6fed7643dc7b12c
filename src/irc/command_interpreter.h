#pragma once
// The single entry for slash commands: the user's typed lines, menus and the
// engine's own automatic actions all speak to a link through it.
#include <string>

class TIRCServerLink;

// Answers whether the line was understood. `target` is the channel or nick of
// the window the line was typed in, empty for none.
//
// For now a slash command goes to the server as it is typed (without the
// slash) and plain text to the target as a message; the full command set
// replaces this.
bool ExecuteCommand(TIRCServerLink& link, const std::string& target, const std::string& line);
