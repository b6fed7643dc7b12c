#pragma once
// Playing a text file to a channel or a nick: every line as a message or a
// notice, or run as a command, either all at once or one line per interval,
// so that a long text goes out without the server throwing the user off for
// flooding.
#include <string>
#include <vector>

class TIRCServerLink;

struct TPlayOptions {
  bool asCommands = false;
  bool echo = true;      // show each line sent as the user's own message
  bool asNotice = false;
  int intervalMs = 1000; // 0 or less: every line at once
};

// A text file read whole: its lines without their line ends, or why it
// could not be read (in Italian, for the user).
struct TTextFileLines {
  std::vector<std::string> lines;
  std::string error;
};
TTextFileLines ReadTextFileLines(const std::string& path);

// Where a typed file name points: absolute as it is, "~/" in the user's
// home, anything else in the Murmel home folder.
std::string PlaybackPath(const std::string& fileName);

// Starts the playback; answers false, having said why in the active window,
// when the file cannot be read or too many playbacks are running already.
bool PlayText(TIRCServerLink& link, const std::string& target, const std::string& fileName,
              const TPlayOptions& options);

// Playbacks running at once on one link at most: a file that plays itself
// must not multiply without end.
inline constexpr int kMaxPlaybacksPerLink = 16;
// The largest file that is played.
inline constexpr long long kMaxPlaybackFileSize = 16LL * 1024 * 1024;
