#pragma once
// One protocol line, parsed on demand: "@tags :prefix COMMAND param param
// :trailing". The tags are taken off when the event is made; the rest is the
// line the handlers read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TIRCEvents;

class TIRCEvent {
 public:
  TIRCEvent(std::string line, bool selfGenerated);

  // The line without its tags.
  const std::string& Line() const { return line_; }
  // When the line was sent: the server's "time" tag when it has one (never
  // later than its arrival, never before 1970), else when it arrived; in
  // seconds since 1970.
  std::int64_t Time() const { return time_; }
  // The tags as they came, without the "@"; empty for a line without tags.
  const std::string& Tags() const { return tags_; }
  // The value of a tag, unescaped ("" for a tag without a value); nothing
  // when the line has no such tag.
  std::optional<std::string> Tag(std::string_view key) const;
  bool SelfGenerated() const { return selfGenerated_; }
  std::int64_t Sequence() const { return sequence_; }
  TIRCEvents* Pipeline() const { return pipeline_; }
  // Whether the pipeline made this event out of a MODE or a CTCP message.
  // Its command is then one of the pipeline's own words (OP, BAN, CTCP,
  // UMODE...), and those words mean something only here: a server is free
  // to send a line with any of them, which is then an unknown command like
  // any other and must never pass for a mode change or a CTCP request.
  bool Derived() const { return derived_; }
  // A line sent before this session began, replayed by a bouncer: shown, but
  // never answered or acted upon (greetings, automatic modes, requests,
  // CTCP answers belong to the moment, and the moment is gone).
  bool Replayed() const { return replayed_; }
  void MarkReplayed() { replayed_ = true; }
  void SetSequence(std::int64_t sequence) { sequence_ = sequence; }
  void SetPipeline(TIRCEvents* pipeline) { pipeline_ = pipeline; }

  // The text between a leading ":" and the first space; empty without ":".
  std::string_view Prefix() const;
  // The prefix up to its first "!", and what follows that "!".
  std::string_view Nick() const;
  std::string_view UserHost() const;
  // The word after the prefix, also when it ends the line (then with no
  // parameters); empty for a line that is only a prefix.
  std::string_view Command() const;
  // Everything after the command and its space.
  std::string_view Params() const;
  int ParamCount() const;
  // Parameter n, from 1; the trailing one without its ":"; empty when absent.
  std::string_view Param(int n) const;
  // From parameter n to the end of the line, inner colons kept.
  std::string_view ParamsFrom(int n) const;

  bool Is(std::string_view command) const;
  // Is(command) on an event the pipeline derived: the test for the
  // pipeline's own words.
  bool IsDerived(std::string_view command) const { return derived_ && Is(command); }
  // Is(command) and the parameters match the wildcard pattern.
  bool Matches(std::string_view command, std::string_view pattern) const;
  bool MatchesLine(std::string_view pattern) const;

 private:
  // Only the pipeline derives events.
  friend class TIRCEvents;

  // Start of parameter n inside Params(), npos when there are fewer.
  std::size_t ParamStart(int n) const;

  std::string line_;
  std::string tags_;
  std::int64_t time_;
  bool selfGenerated_;
  bool derived_ = false;
  bool replayed_ = false;
  std::int64_t sequence_ = 0;
  TIRCEvents* pipeline_ = nullptr;
  // The last parameter ParamStart found, and where it starts in Params().
  mutable int cachedParam_ = 0;
  mutable std::size_t cachedParamStart_ = 0;
};
