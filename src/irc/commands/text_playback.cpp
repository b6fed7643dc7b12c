/*
 * Reads a text file whole, splits it into lines and sends them to a target, either all before
 * returning or one per tick of an every-timer of the link. Each TPlayTextTimed holds the lines
 * still to go and counts itself among the link's running playbacks from its construction to its
 * destruction. PlayText checks that count against kMaxPlaybacksPerLink before it starts a timed
 * playback. The file's status and size are checked before it is opened, so each failure reaches
 * the user as its own text.
 */
#include "irc/commands/text_playback.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "config/home.h"
#include "encoding/utf8.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "text/message_categories.h"

namespace {

namespace fs = std::filesystem;

// One playback: the lines still to go, sent one per tick of its timer.
class TPlayTextTimed {
 public:
  TPlayTextTimed(TIRCServerLink& link, std::string target, std::vector<std::string> lines,
                 const TPlayOptions& options)
      : link_(link), target_(std::move(target)), lines_(lines.begin(), lines.end()), options_(options) {
    link_.Limits().CountPlayback(+1);
  }
  ~TPlayTextTimed() { link_.Limits().CountPlayback(-1); }
  // Copying is deleted because each object counts up once and down once; a copy would count down a
  // second time when destroyed.
  TPlayTextTimed(const TPlayTextTimed&) = delete;
  TPlayTextTimed& operator=(const TPlayTextTimed&) = delete;

  // Sends the next line; answers true when none is left.
  bool Tick() {
    // The timer callback in PlayText returns this answer as it stands, so an empty playback
    // answers true on its first tick.
    if (lines_.empty()) return true;
    const std::string line = std::move(lines_.front());
    lines_.pop_front();
    if (options_.asCommands) {
      ExecuteCommand(link_, target_, line);
    } else {
      // A long line goes in as many as it takes, each shown as the user's
      // own words in the target's window, by the same path as a received
      // line, once the work at hand is done.
      const char* command = options_.asNotice ? "NOTICE" : "PRIVMSG";
      // One echo event is made for each part that SendMessageText splits the line into, and only
      // when the server does not echo the user's messages itself; otherwise the line would show
      // twice.
      std::vector<std::unique_ptr<TIRCEvent>> echo;
      link_.SendMessageText(command, target_, line, [&](const std::string& part) {
        if (options_.echo && !link_.EchoesOwnMessages()) echo.push_back(std::make_unique<TIRCEvent>(link_.OwnEcho(command, target_, part), true));
      });
      if (!echo.empty()) link_.PostEvents(std::move(echo));
    }
    return lines_.empty();
  }

 private:
  TIRCServerLink& link_;
  std::string target_;
  std::deque<std::string> lines_;
  TPlayOptions options_;
};

std::string ReadError(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return irc_texts::kFileMissing;
  if (fs::is_directory(status)) return irc_texts::kFileIsFolder;
  if (!fs::is_regular_file(status)) return irc_texts::kFileNotText;
  // A size that cannot be read counts as unreadable. With the 16 MiB limit, a file of 16777216
  // bytes plays and one of 16777217 does not.
  const auto size = fs::file_size(path, ec);
  if (ec) return irc_texts::kFileUnreadable;
  if (size > static_cast<std::uintmax_t>(kMaxPlaybackFileSize)) return irc_texts::kFileTooBig;
  return {};
}

}  // namespace

TTextFileLines ReadTextFileLines(const std::string& path) {
  TTextFileLines result;
  result.error = ReadError(path);
  if (!result.error.empty()) return result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The errno left by the failed open tells a permission refusal apart from any other failure.
    result.error = errno == EACCES ? irc_texts::kFileAccessDenied : irc_texts::kFileUnopenable;
    return result;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  // Lines end at LF, with or without CR; a last line without its end counts.
  std::size_t start = 0;
  // For "a\r\nb", the first pass finds '\n' at 2, drops the '\r' and gives "a"; the next finds no
  // '\n' and gives "b". An empty file gives no lines, and "a\n" gives exactly one.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    result.lines.push_back(utf8::FromBytes(std::string_view(text).substr(start, end - start)));
    start = next;
  }
  return result;
}

std::string PlaybackPath(const std::string& fileName) {
  if (!fileName.empty() && fileName[0] == '/') return fileName;
  if (fileName.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    // substr(1) keeps the slash: "~/x" with HOME "/home/u" gives "/home/u/x". With HOME unset or
    // empty, "~/x" is appended to the home folder as typed.
    if (home && *home) return std::string(home) + fileName.substr(1);
  }
  return HomeFolder() + fileName;
}

bool PlayText(TIRCServerLink& link, const std::string& target, const std::string& fileName,
              const TPlayOptions& options) {
  using namespace irc_texts;
  const std::string path = PlaybackPath(fileName);
  TTextFileLines file = ReadTextFileLines(path);
  if (!file.error.empty()) {
    link.Routing().ShowInActiveWindow(mcError, Text(etPlayCannotRead, {path, file.error}), false);
    return false;
  }
  if (options.intervalMs <= 0) {
    TPlayTextTimed play(link, target, std::move(file.lines), options);
    std::weak_ptr<int> alive = link.AliveToken();
    // The loop stops as soon as the link's alive token expires, even when lines are left.
    while (!play.Tick() && !alive.expired()) {
    }
    return true;
  }
  // Only timed playbacks meet this limit; an untimed one has ended before PlayText returns.
  if (link.Limits().RunningPlaybacks() >= kMaxPlaybacksPerLink) {
    link.Routing().ShowInActiveWindow(mcError, kTooManyPlaybacks, false);
    return false;
  }
  auto play = std::make_shared<TPlayTextTimed>(link, target, std::move(file.lines), options);
  TEveryTimer& timer = link.Timers().NewEveryTimer();
  timer.SetInterval(options.intervalMs);
  // The callback holds the shared pointer, so the playback lives as long as the timer keeps this
  // callback.
  timer.OnTimer = [play](TBaseTimer&, std::int64_t, int) { return play->Tick(); };
  timer.SetEnabled(true);
  return true;
}
