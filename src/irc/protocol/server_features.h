#pragma once
// What the server says it supports, in the 005 lines of its welcome
// ("PREFIX=(qaohv)~&@%+ CHANTYPES=#& CASEMAPPING=rfc1459 MODES=4 ..."): the
// marks members carry in a channel and their order, how names compare, which
// channel modes take a parameter, how many modes and targets one line may
// hold. Until the server says otherwise, each answers what servers of old
// did, so a server that announces nothing is spoken to as before.
//
// The lines come from the server and are bounded: a set number of tokens is
// kept, a prefix list of at most eight marks, numbers within sane limits.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class TIRCEvent;

// How the server folds letter case in nicks and channel names. Under
// rfc1459 "[]\" are the capitals of "{}|" (and "~" of "^"); strict-rfc1459
// leaves "~" and "^" apart; ascii folds A-Z alone.
enum class TCaseMapping { Ascii, Rfc1459, StrictRfc1459 };

// Equal under the server's case rule.
bool SameNameUnder(TCaseMapping mapping, std::string_view a, std::string_view b);
char FoldCase(TCaseMapping mapping, char c);
// FoldCase under one rule as a plain function, for code that compares
// names byte by byte.
char (*CaseFolder(TCaseMapping mapping))(char);

// What a channel mode letter does with a parameter, from CHANMODES and
// PREFIX: list modes (ban masks) and member modes always take one, a
// setting mode ("k") takes one both ways, a limit-like one only when set,
// a flag never.
enum class TChannelModeKind { Unknown, List, Member, Setting, SetOnly, Flag };

class TServerFeatures {
 public:
  static constexpr std::size_t kMostTokens = 256;
  static constexpr std::size_t kMostPrefixes = 8;

  TServerFeatures() { Reset(); }
  // A new connection: back to what servers of old do.
  void Reset();
  // One 005 line (a 005 of another shape, the old "bounce" one, is left
  // alone: its tokens are not NAME=value words).
  void Take(const TIRCEvent& isupport);

  // The token's value ("" for a token without one); nothing when the server
  // did not announce it.
  std::optional<std::string> Value(std::string_view token) const;

  // Member modes, highest first, and their marks: "qaohv" and "~&@%+".
  const std::string& PrefixModes() const { return prefixModes_; }
  const std::string& PrefixSymbols() const { return prefixSymbols_; }
  // The member mode of a mark, or 0.
  char ModeOfSymbol(char symbol) const;
  char SymbolOfMode(char mode) const;

  TCaseMapping CaseMapping() const { return caseMapping_; }
  bool SameName(std::string_view a, std::string_view b) const { return SameNameUnder(caseMapping_, a, b); }

  // The first characters of channel names. Those of old ("#&!") always
  // count, whatever the server lists, besides any it adds ("+").
  const std::string& ChannelTypes() const { return channelTypes_; }
  bool IsChannel(std::string_view name) const;

  // Longest nick the server takes; 0 when it did not say.
  std::size_t NickLength() const { return nickLength_; }
  // Mode changes with a parameter one MODE line may carry: 3 unless the
  // server says, and never more than 12 (a line must stay under 512 bytes).
  std::size_t ModesPerLine() const { return modesPerLine_; }
  // Targets one command may name (TARGMAX); 1 when the server did not say,
  // 0 when it set no limit for that command.
  std::size_t TargetsPerCommand(std::string_view command) const;
  TChannelModeKind ModeKind(char mode) const;
  // Nicks the server watches for the user (MONITOR); 0 when it offers no
  // such watch, kUnlimited when it set no number.
  static constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);
  std::size_t MonitorLimit() const;

 private:
  // withdrawn: the server took the token back ("-NAME").
  void Apply(const std::string& name, const std::string& value, bool withdrawn);
  void ReadPrefix(std::string_view value);
  void ReadChanModes(std::string_view value);

  std::map<std::string, std::string> tokens_;
  std::string prefixModes_;
  std::string prefixSymbols_;
  TCaseMapping caseMapping_ = TCaseMapping::Rfc1459;
  std::string channelTypes_;
  std::size_t nickLength_ = 0;
  std::size_t modesPerLine_ = 3;
  // CHANMODES' four groups: list, setting, set-only, flag.
  std::string chanModes_[4];
  bool chanModesKnown_ = false;
};
