#include "text/conversation_log.h"

#include <algorithm>
#include <vector>

#include "config/global_data.h"
#include "config/names.h"
#include "platform/clock.h"
#include "text/formatting.h"
#include "text/italian_texts.h"
#include "text/line_time.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

namespace {

// Characters a file name cannot hold (or that would make it a hidden file,
// a relative path or another folder).
// Names come from the network: control bytes (CR, LF, ...) never reach a
// file name, and a name too long for the file system is cut, at a
// character boundary.
std::string SafeFileName(std::string_view name) {
  constexpr std::size_t kMaxBytes = 200;
  std::string out;
  out.reserve(std::min(name.size(), kMaxBytes));
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) continue;
    out += std::string_view("\"'*./:?\\").find(c) != std::string_view::npos ? '_' : c;
  }
  if (out.size() > kMaxBytes) {
    std::size_t cut = kMaxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

}  // namespace

std::string LogFileName(std::string_view windowName, std::string_view networkName, bool withNetwork) {
  std::string name = GlobalData().LogPath();
  // The network is part of the file name too, so it gets the same treatment.
  if (withNetwork || GlobalData().Read(settings::PrefixNetName)) name += "(" + SafeFileName(networkName) + ")-";
  name += SafeFileName(windowName);
  name += ".clf";
  return name;
}

std::string LogLine(int category, std::string_view text, std::int64_t lineUnixTime) {
  const TGlobalData& data = GlobalData();
  std::string stamp;
  if (data.Read(settings::MessageTime)) stamp = "[" + TimeStampText(lineUnixTime) + "]";
  if (data.Read(settings::StripCodes)) return stamp + " " + StripFormatting(text);
  return std::string(1, fmt_code::Color) + "1" + stamp + " " + ColorizeCategory(category, text);
}

std::string BeginLoggingMarker(std::int64_t unixTime) {
  return it_text::kBeginLogging + ShortDateTimeText(unixTime);
}

std::string EndLoggingMarker(std::int64_t unixTime) { return it_text::kEndLogging + ShortDateTimeText(unixTime); }

bool AutoLogChannel(std::string_view channel) {
  const TGlobalData& data = GlobalData();
  if (!data.Read(settings::AutoChannel)) return false;
  std::string list = data.Read(settings::AutoChannelsList);
  if (list.empty()) return true;
  // Items are compared as written: a blank after a comma is part of the
  // item, which then names no channel.
  std::string_view items(list);
  std::size_t start = 0;
  while (start <= items.size()) {
    std::size_t comma = items.find(',', start);
    if (comma == std::string_view::npos) comma = items.size();
    if (SameName(items.substr(start, comma - start), channel)) return true;
    start = comma + 1;
  }
  return false;
}

bool AutoLogQuery() { return GlobalData().Read(settings::AutoPrivate); }
bool AutoLogDccChat() { return GlobalData().Read(settings::AutoPrivateDCC); }

namespace {

// Every conversation log of the process, to keep their files apart.
std::vector<const TConversationLog*>& Logs() {
  static std::vector<const TConversationLog*> logs;
  return logs;
}

}  // namespace

TConversationLog::TConversationLog() {
  file_.Enabled = false;
  file_.RenameOnChange = true;
  file_.OnWriteFailed = [this](const std::string& why) {
    // Paused, not ended: no end marker goes to a file that takes nothing.
    startedBySettings_ = false;
    if (OnPaused) OnPaused(why);
  };
  Logs().push_back(this);
}

TConversationLog::~TConversationLog() {
  Stop();
  std::erase(Logs(), this);
}

void TConversationLog::SetWindowName(std::string_view windowName, std::string_view networkName, const void* owner) {
  owner_ = owner;
  auto takenByAnother = [this](const std::string& name) {
    for (const TConversationLog* log : Logs())
      if (log != this && log->owner_ != owner_ && log->file_.FileName() == name) return true;
    return false;
  };
  std::string name = LogFileName(windowName, networkName);
  if (owner && takenByAnother(name)) name = LogFileName(windowName, networkName, true);
  const std::string stem = name.substr(0, name.size() - 4);  // without ".clf"
  for (int n = 2; owner && takenByAnother(name); ++n) name = stem + "-" + std::to_string(n) + ".clf";
  file_.SetFileName(name);
}

void TConversationLog::ApplySettings(bool wanted) {
  if (wanted && !IsLogging()) {
    Start();
    startedBySettings_ = true;
  } else if (!wanted && IsLogging() && startedBySettings_) {
    Stop();
  }
}

void TConversationLog::Start() {
  if (file_.Enabled) return;
  file_.Enabled = true;
  if (GlobalData().Read(settings::BeginEndTime)) file_.SetLogText(BeginLoggingMarker(platform::NowUnix()));
}

void TConversationLog::Stop() {
  startedBySettings_ = false;
  if (!file_.Enabled) return;
  if (GlobalData().Read(settings::BeginEndTime)) file_.SetLogText(EndLoggingMarker(platform::NowUnix()));
  file_.Enabled = false;
}

void TConversationLog::Toggle() {
  if (file_.Enabled)
    Stop();
  else
    Start();
}

void TConversationLog::Log(const TIRCString& line) {
  if (file_.Enabled) file_.SetLogText(LogLine(line.Category(), line.Text(), line.Created()));
}

void TConversationLog::Log(int category, std::string_view text) {
  if (file_.Enabled) file_.SetLogText(LogLine(category, text, LineTimeNow()));
}
