#include "irc/protocol/irc_event.h"

#include <algorithm>

#include "config/mask.h"
#include "config/names.h"
#include "irc/protocol/message_tags.h"
#include "platform/clock.h"

TIRCEvent::TIRCEvent(std::string line, bool selfGenerated)
    : line_(std::move(line)), time_(platform::NowUnix()), selfGenerated_(selfGenerated) {
  if (line_.empty() || line_[0] != '@') return;
  tags_ = TakeTagSection(line_);
  // A time from the future would put the line after lines still to come; one
  // before 1970 is no time at all.
  if (const std::optional<std::string> sent = Tag("time"))
    if (const std::optional<std::int64_t> seconds = ParseServerTime(*sent)) time_ = std::clamp<std::int64_t>(*seconds, 0, time_);
}

std::optional<std::string> TIRCEvent::Tag(std::string_view key) const {
  if (tags_.empty()) return std::nullopt;
  return FindTag(tags_, key);
}

namespace {
constexpr auto npos = std::string_view::npos;
}

std::string_view TIRCEvent::Prefix() const {
  std::string_view line = line_;
  if (line.empty() || line[0] != ':') return {};
  std::size_t space = line.find(' ');
  return line.substr(1, space == npos ? npos : space - 1);
}

std::string_view TIRCEvent::Nick() const {
  std::string_view prefix = Prefix();
  return prefix.substr(0, prefix.find('!'));
}

std::string_view TIRCEvent::UserHost() const {
  std::string_view prefix = Prefix();
  std::size_t bang = prefix.find('!');
  return bang == npos ? std::string_view() : prefix.substr(bang + 1);
}

namespace {

// Where the command starts, npos for a line that is only a prefix.
std::size_t CommandStart(std::string_view line) {
  if (line.empty() || line[0] != ':') return 0;
  std::size_t space = line.find(' ');
  return space == npos ? npos : space + 1;
}

}  // namespace

std::string_view TIRCEvent::Command() const {
  std::string_view line = line_;
  std::size_t start = CommandStart(line);
  if (start == npos) return {};
  std::size_t end = line.find(' ', start);
  // A command that ends the line (":nick!u@h AWAY") is a command with no
  // parameters.
  return end == npos ? line.substr(start) : line.substr(start, end - start);
}

std::string_view TIRCEvent::Params() const {
  std::string_view line = line_;
  std::size_t start = CommandStart(line);
  if (start == npos) return {};
  std::size_t end = line.find(' ', start);
  return end == npos ? std::string_view() : line.substr(end + 1);
}

// Handlers walk the parameters in order (a MODE line may carry thousands),
// so the walk resumes from the last parameter found instead of starting over:
// reading every parameter of a line costs one pass over it.
std::size_t TIRCEvent::ParamStart(int n) const {
  std::string_view params = Params();
  int i = 1;
  std::size_t pos = 0;
  if (cachedParam_ > 0 && cachedParam_ <= n) {
    i = cachedParam_;
    pos = cachedParamStart_;
  }
  for (; pos < params.size(); ++i) {
    if (i == n) {
      cachedParam_ = i;
      cachedParamStart_ = pos;
      return pos;
    }
    if (params[pos] == ':') return npos;  // the trailing parameter was the last one
    std::size_t space = params.find(' ', pos);
    if (space == npos) return npos;
    pos = space + 1;
  }
  return npos;
}

int TIRCEvent::ParamCount() const {
  std::string_view params = Params();
  int count = 0;
  std::size_t pos = 0;
  while (pos < params.size()) {
    ++count;
    if (params[pos] == ':') break;
    std::size_t space = params.find(' ', pos);
    if (space == npos) break;
    pos = space + 1;
  }
  return count;
}

std::string_view TIRCEvent::Param(int n) const {
  if (n < 1) return {};
  std::size_t start = ParamStart(n);
  if (start == npos) return {};
  std::string_view params = Params();
  if (params[start] == ':') return params.substr(start + 1);
  std::size_t space = params.find(' ', start);
  return params.substr(start, space == npos ? npos : space - start);
}

std::string_view TIRCEvent::ParamsFrom(int n) const {
  if (n < 1) return {};
  std::size_t start = ParamStart(n);
  if (start == npos) return {};
  std::string_view params = Params();
  return params.substr(params[start] == ':' ? start + 1 : start);
}

bool TIRCEvent::Is(std::string_view command) const { return SameName(Command(), command); }

bool TIRCEvent::Matches(std::string_view command, std::string_view pattern) const {
  return Is(command) && MatchMask(pattern, Params());
}

bool TIRCEvent::MatchesLine(std::string_view pattern) const { return MatchMask(pattern, line_); }
