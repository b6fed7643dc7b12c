#pragma once
// How often the desktop is told. A burst of private messages (a flood, or
// a friend pasting a page) would raise a notification each, more than the
// desktop shows or the user reads: the first few of a burst pop up as they
// come, the rest are held and become one notice ("12 messaggi privati da
// anna, bob") when the burst has had its share of the time.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "text/desktop_notice.h"

class TNoticePacer {
 public:
  // At most this many notifications in any such span.
  static constexpr std::size_t kMostPerSpan = 3;
  static constexpr std::int64_t kSpanMs = 2000;
  // Names a gathered notice lists before "…".
  static constexpr std::size_t kNamesShown = 3;

  // The notice to show now, or nothing while it is held for a gathered one.
  std::optional<TDesktopNotice> Offer(TDesktopNotice notice, std::int64_t nowMs);
  // What was held, as one notice, once its turn has come (nothing before,
  // or when nothing is held).
  std::optional<TDesktopNotice> Flush(std::int64_t nowMs);
  // When Flush will have something; -1 while nothing is held.
  std::int64_t NextFlushMs() const;
  std::size_t Held() const { return held_; }

 private:
  // Whether one more may be shown at `nowMs`; forgets what left the span.
  bool Room(std::int64_t nowMs);

  std::deque<std::int64_t> shown_;
  // What is held: how many, of which kinds, from whom (the first few),
  // and the latest one, whose window a click brings up.
  std::size_t held_ = 0;
  bool allPrivate_ = true, allHighlights_ = true;
  std::set<std::string> fromSet_;
  std::string fromList_;
  std::size_t fromCount_ = 0;
  TDesktopNotice latest_;
};
