#pragma once
// Waiters for server replies. Code that sends a request registers a waiter on
// the link; every incoming event is offered to the waiters, head first,
// before the dispatcher sees it. A waiter picks the replies that belong to
// its request, may keep them from the dispatcher, and ends itself when its
// request is complete. Waiters that never see their end go after 120 s.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

class TIRCEvent;
class TIRCServerLink;

class TEventPerformer {
 public:
  // (waiter, event, continue): clearing continue keeps the event from the
  // dispatcher and from the waiters after this one.
  using Handler = std::function<void(TEventPerformer&, TIRCEvent&, bool& continueFlag)>;
  static constexpr std::int64_t kLifetime = 120;

  TEventPerformer(TIRCServerLink& link, Handler handler, std::string key);
  virtual ~TEventPerformer() = default;

  // Answers whether a handler ran.
  virtual bool Perform(TIRCEvent& event, bool& continueFlag);
  // Ends the waiter; it may call this from inside its own Perform.
  void Destroy() { ended_ = true; }
  bool Ended() const { return ended_; }
  // A waiter that belongs to something open on the screen lives as long as
  // that does, however long the user keeps it open; the others go after
  // their lifetime.
  virtual bool Expires() const { return true; }

  TIRCServerLink& Link() { return link_; }
  const std::string& Key() const { return key_; }
  std::int64_t Created() const { return created_; }

 protected:
  TIRCServerLink& link_;

 private:
  Handler handler_;
  std::string key_;
  std::int64_t created_;
  bool ended_ = false;
};

class TWaiterList {
 public:
  // Registration is the whole interface: from now on the waiter sees events.
  TEventPerformer& Add(std::unique_ptr<TEventPerformer> waiter, bool atHead);
  // Drops every waiter aged 120 seconds or more.
  void Expire(std::int64_t now);
  // Answers true when a waiter consumed the event.
  bool Offer(TIRCEvent& event);
  std::size_t Count() const;
  void Clear() { waiters_.clear(); }

 private:
  void Sweep();

  std::list<std::unique_ptr<TEventPerformer>> waiters_;
  int offering_ = 0;
};
