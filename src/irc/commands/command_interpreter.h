#pragma once
// The single entry for slash commands: the user's typed lines, menus,
// dialogs, playback and the engine's own automatic actions all speak to a
// link through it.
#include <string>
#include <vector>

class TIRCServerLink;

// Runs one slash command on the link. `target` is the channel or nick of the
// window the line was typed in, empty for none. Answers false when the line
// is no command the interpreter knows (shorter than two characters, no
// leading "/", a word outside its vocabulary, or a refused form); true when
// it was handled, which may mean nothing was sent for want of an argument.
// A QUIT takes the link out of the main window; it is freed afterwards.
bool ExecuteCommand(TIRCServerLink& link, const std::string& target, const std::string& line);

// The words of the vocabulary, in capitals, for Tab to complete.
std::vector<std::string> CommandWords();

// How deep commands may run commands (ACHAN in ACHAN, a played file that
// plays files): past this they are refused, so no typed line or file can
// make the interpreter call itself without end.
inline constexpr int kMaxCommandNesting = 8;

// How many commands one outermost command may run in all, itself and the
// nested ones. Depth alone does not bound them: each level of ACHAN or AWIN
// runs its text once per window, and a played file once per line, so a few
// levels multiply into millions. Past this the rest are refused.
inline constexpr int kMaxCommandsPerRun = 1000;
