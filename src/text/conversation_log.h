#pragma once
// Logging of one conversation window (channel, query, DCC chat): the log
// file's name from the window's name, the log line of a displayed line, the
// begin and end markers, and the settings that start logging by themselves.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/irc_string.h"
#include "text/log_file.h"

// The log folder, "(" network ")-" when the network prefix is on, the window
// name with each of " ' * . / : ? \ made "_", and ".clf".
// `withNetwork` puts the network in front whatever the setting says.
std::string LogFileName(std::string_view windowName, std::string_view networkName = {}, bool withNetwork = false);

// One log line for a displayed line of a category with its time: plain text
// after a blank when codes are stripped, else black, the stamp, a blank and
// the line in its category colour. The stamp "[hh:nn]" only with message
// times on.
std::string LogLine(int category, std::string_view text, std::int64_t lineUnixTime);

// "*-*-*-* Begin logging at " / "*-*-*-* End logging at " and the date and time.
std::string BeginLoggingMarker(std::int64_t unixTime);
std::string EndLoggingMarker(std::int64_t unixTime);

// Whether a window starts logging when it gets its name.
bool AutoLogChannel(std::string_view channel);
bool AutoLogQuery();
bool AutoLogDccChat();

class TConversationLog {
 public:
  TConversationLog();
  // A window that goes away stops its log, with the end marker.
  ~TConversationLog();
  TConversationLog(const TConversationLog&) = delete;
  TConversationLog& operator=(const TConversationLog&) = delete;

  // Called whenever the window's name changes; an open log follows the
  // name (the file is moved). `owner` tells the connections apart: a window
  // of another connection whose log has that name already (the same channel
  // on two networks) makes this one take the network into its file name,
  // and a number after it when even that is taken, so that no file gets two
  // conversations' lines.
  void SetWindowName(std::string_view windowName, std::string_view networkName = {}, const void* owner = nullptr);

  // The logging switches of the preferences changed: a window they want
  // logged starts, one that logged only because of them stops.
  void ApplySettings(bool wanted);

  void Start();
  void Stop();
  void Toggle();
  bool IsLogging() const { return file_.Enabled; }

  // Appends the log line of a line the view stored (its category, text and
  // time); nothing while not logging.
  void Log(const TIRCString& line);
  // For a window whose view stored nothing: the current time.
  void Log(int category, std::string_view text);

  const TLogFile& File() const { return file_; }

  // Logging stopped by itself: the file takes no more (why, in Italian).
  std::function<void(const std::string& why)> OnPaused;

 private:
  TLogFile file_;
  const void* owner_ = nullptr;
  bool startedBySettings_ = false;
};
