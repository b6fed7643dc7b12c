#include "irc/protocol/waiters.h"

#include <algorithm>

#include "platform/clock.h"

TEventPerformer::TEventPerformer(TIRCServerLink& link, Handler handler, std::string key)
    : link_(link), handler_(std::move(handler)), key_(std::move(key)), created_(platform::NowUnix()) {}

bool TEventPerformer::Perform(TIRCEvent& event, bool& continueFlag) {
  continueFlag = true;
  if (!handler_) return false;
  handler_(*this, event, continueFlag);
  return true;
}

TEventPerformer& TWaiterList::Add(std::unique_ptr<TEventPerformer> waiter, bool atHead) {
  TEventPerformer& ref = *waiter;
  if (atHead) waiters_.push_front(std::move(waiter));
  else waiters_.push_back(std::move(waiter));
  return ref;
}

void TWaiterList::Expire(std::int64_t now) {
  for (auto& w : waiters_)
    if (w->Expires() && now - w->Created() >= TEventPerformer::kLifetime) w->Destroy();
  Sweep();
}

bool TWaiterList::Offer(TIRCEvent& event) {
  bool consumed = false;
  ++offering_;
  // Ended waiters stay in the list until the offering is over, so a waiter
  // may end itself or another one while the list is being walked; waiters
  // added meanwhile see the next event.
  const std::size_t count = waiters_.size();
  auto it = waiters_.begin();
  for (std::size_t i = 0; i < count && it != waiters_.end() && !consumed; ++i, ++it) {
    TEventPerformer& waiter = **it;
    if (waiter.Ended()) continue;
    bool continueFlag = true;
    waiter.Perform(event, continueFlag);
    consumed = !continueFlag;
  }
  --offering_;
  Sweep();
  return consumed;
}

std::size_t TWaiterList::Count() const {
  return static_cast<std::size_t>(
      std::count_if(waiters_.begin(), waiters_.end(), [](const auto& w) { return !w->Ended(); }));
}

void TWaiterList::Sweep() {
  if (offering_ > 0) return;
  waiters_.remove_if([](const auto& w) { return w->Ended(); });
}
