#pragma once
// What a window may ask of the link it belongs to, and nothing more: the
// windows never see the link's whole header, so the link can own them
// without the two reaching into each other.
#include <memory>
#include <string>

#include "text/word_completion.h"

class TIRCEvent;

class TLinkContext {
 public:
  virtual const std::string& CurrentNick() const = 0;
  virtual const std::string& NetworkName() const = 0;
  virtual bool Connected() const = 0;
  // Answers true when the line was written.
  virtual bool SendLine(const std::string& text) = 0;
  // Runs a line as typed by the user in a window whose target is `target`
  // (a slash command, or text to say); false when it was not valid.
  virtual bool RunCommand(const std::string& target, const std::string& line) = 0;
  // Hands a received event to the link's pipeline.
  virtual void Post(std::unique_ptr<TIRCEvent> event) = 0;
  // Which connection this is, for telling two of them apart (two windows of
  // one name on two connections log to two files); a context that speaks for
  // a server link answers that link.
  virtual const void* Identity() const { return this; }
  // The network the captions of the link's windows name, so that two
  // windows of one name on two connections can be told apart; empty while
  // the link is the only one.
  virtual std::string CaptionNetwork() const { return {}; }
  // What Tab completes from in the link's windows, nicks aside: its
  // channels, the command words, the server's case rule.
  virtual TCompletionWords CompletionWords() const { return {}; }
  // A channel link was clicked in one of the link's windows: the channel's
  // window comes up when the user is on it, else the channel is joined.
  virtual void OpenChannel(const std::string& name) { RunCommand("", "/JOIN " + name); }

 protected:
  ~TLinkContext() = default;
};
