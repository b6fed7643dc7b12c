/*
 * Shows desktop notices at a limited pace. Offer passes a notice straight through while nothing is
 * held and Room finds fewer than kMostPerSpan shown within kSpanMs; otherwise it counts it, notes
 * its kind and sender, and keeps it as the latest. Flush, due at NextFlushMs, sends the held ones
 * as one notice and resets the held state. shown_ holds the times of shown notices, oldest first.
 */
#include "text/notice_pacer.h"

#include "text/positional_format.h"

namespace {

constexpr const char* kGatheredPrivate = "%0:s messaggi privati da %1:s";
constexpr const char* kGatheredHighlights = "%0:s messaggi in evidenza da %1:s";
constexpr const char* kGatheredOther = "%0:s notifiche da %1:s";

bool IsPrivate(TNoticeKind kind) { return kind == TNoticeKind::PrivateMessage || kind == TNoticeKind::PrivateAction; }

}  // namespace

bool TNoticePacer::Room(std::int64_t nowMs) {
  while (!shown_.empty() && nowMs - shown_.front() >= kSpanMs) shown_.pop_front();
  return shown_.size() < kMostPerSpan;
}

std::optional<TDesktopNotice> TNoticePacer::Offer(TDesktopNotice notice, std::int64_t nowMs) {
  // Nothing overtakes what is held: the gathered notice comes first.
  if (held_ == 0 && Room(nowMs)) {
    shown_.push_back(nowMs);
    return notice;
  }
  ++held_;
  allPrivate_ = allPrivate_ && IsPrivate(notice.kind);
  allHighlights_ = allHighlights_ && notice.kind == TNoticeKind::Highlight;
  // The names are kept few: a flood from thousands of nicks keeps no more.
  if (fromCount_ <= kNamesShown && !notice.from.empty() && fromSet_.insert(notice.from).second) {
    ++fromCount_;
    // fromCount_ can reach kNamesShown + 1: the first surplus distinct sender appends the ellipsis
    // once, and later senders then fail the test above.
    if (fromCount_ <= kNamesShown) fromList_ += (fromList_.empty() ? "" : ", ") + notice.from;
    else fromList_ += "\xE2\x80\xA6";
  }
  latest_ = std::move(notice);
  return std::nullopt;
}

std::optional<TDesktopNotice> TNoticePacer::Flush(std::int64_t nowMs) {
  if (held_ == 0 || !Room(nowMs)) return std::nullopt;
  shown_.push_back(nowMs);
  TDesktopNotice notice = std::move(latest_);
  // A single held notice goes out unchanged.
  if (held_ > 1) {
    const char* format = allPrivate_ ? kGatheredPrivate : allHighlights_ ? kGatheredHighlights : kGatheredOther;
    notice.summary = FormatPositional(format, {std::to_string(held_), fromList_});
    // The body stays the latest message: the one the click brings up.
  }
  held_ = 0;
  allPrivate_ = allHighlights_ = true;
  fromSet_.clear();
  fromList_.clear();
  fromCount_ = 0;
  latest_ = {};
  return notice;
}

std::int64_t TNoticePacer::NextFlushMs() const {
  if (held_ == 0) return -1;
  if (shown_.size() < kMostPerSpan) return 0;
  // The oldest of the last kMostPerSpan leaves the span then: shown at 0, 500 and 900 gives 0 +
  // 2000 = 2000.
  return shown_[shown_.size() - kMostPerSpan] + kSpanMs;
}
