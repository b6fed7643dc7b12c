#pragma once
// A link's event pipeline: every received line and every echo of the user's
// own actions is numbered, kept in a history of the last 2000 events, has
// channel mode changes and CTCP messages turned into simpler synthetic
// events (marked as derived, see TIRCEvent::Derived), and is then handed to
// the dispatcher.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "irc/protocol/irc_event.h"

class TIRCServerLink;
class TServerFeatures;

class TIRCEvents {
 public:
  static constexpr std::size_t kHistorySize = 2000;

  // The features are what the link's server announced: they say which mode
  // letters take a parameter and which names are channels.
  TIRCEvents(TIRCServerLink& link, const TServerFeatures& features) : link_(link), features_(features) {}

  TIRCServerLink& Link() { return link_; }
  void Post(std::unique_ptr<TIRCEvent> event);

  bool translate = true;
  std::function<void(TIRCEvent&)> handler;

  const std::deque<std::unique_ptr<TIRCEvent>>& History() const { return history_; }
  std::int64_t LastSequence() const { return sequence_; }

 private:
  // Posts the synthetic events of a MODE, CTCP or CTCP reply; answers
  // whether there were any (the incoming event then goes no further).
  bool TranslateEvent(const TIRCEvent& event);
  bool TranslateChannelMode(const TIRCEvent& event);
  void PostSynthetic(const TIRCEvent& from, const std::string& keywordAndArguments);

  TIRCServerLink& link_;
  const TServerFeatures& features_;
  std::deque<std::unique_ptr<TIRCEvent>> history_;
  std::int64_t sequence_ = 0;
  int posting_ = 0;
};
