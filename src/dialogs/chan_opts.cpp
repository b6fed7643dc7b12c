#include "dialogs/chan_opts.h"

#include <charconv>

#include "config/mask.h"
#include "config/names.h"
#include "dialogs/dialog_texts.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/server_link.h"
#include "irc/protocol/waiters.h"
#include "irc/state/target_list.h"
#include "irc/windows/irc_form_base.h"
#include "irc/windows/window_link.h"
#include "text/time_texts.h"

namespace {

constexpr const char* kWaiting = "Attendere...";

// The numerics of one mask list: an entry, the end of the list; the mode
// letter that sets and removes its masks; the channel events that report
// additions and removals.
struct ListKind {
  const char* entry;
  const char* end;
  char letter;
  const char* added;
  const char* removed;
};
constexpr ListKind kKinds[] = {{"367", "368", 'b', "BAN", "UNBAN"},
                               {"348", "349", 'e', "EXCEPTBAN", "UNEXCEPTBAN"},
                               {"346", "347", 'I', "PERMINVITE", "UNPERMINVITE"}};

}  // namespace

// Offers the link's events to the dialog for as long as it is open. The
// dialog may be gone by the time an event comes (it ends this waiter when it
// hides, but the link could be in the middle of offering), hence the weak
// reference.
class TChanOptsPerformer : public TEventPerformer {
 public:
  TChanOptsPerformer(TIRCServerLink& link, const std::string& channel, std::weak_ptr<TChanOpts*> dialog)
      : TEventPerformer(link, nullptr, channel), dialog_(std::move(dialog)) {}

  bool Perform(TIRCEvent& event, bool& continueFlag) override {
    continueFlag = true;
    std::shared_ptr<TChanOpts*> dialog = dialog_.lock();
    if (!dialog) {
      Destroy();
      return false;
    }
    if ((*dialog)->Take(event)) continueFlag = false;
    return true;
  }
  // The dialog stays open as long as the user likes, and its lists must
  // follow the server all that time.
  bool Expires() const override { return false; }

 private:
  std::weak_ptr<TChanOpts*> dialog_;
};

std::string MaskEntryTimeText(const std::string& unixSeconds) {
  std::int64_t seconds = 0;
  const char* end = unixSeconds.data() + unixSeconds.size();
  const auto read = std::from_chars(unixSeconds.data(), end, seconds);
  if (unixSeconds.empty() || read.ec != std::errc() || read.ptr != end || seconds < 1) return dialog_texts::kMaskTimeUnknown;
  return DateTimeText(seconds);
}

TChanOpts::TChanOpts() = default;

TChanOpts::~TChanOpts() { Hide(); }

void TChanOpts::Open(TIRCFormBase& window) {
  Hide();
  TChannelForm* channel = AsChannelForm(window.AsConversation());
  TIRCServerLink* link = ServerLinkOf(window);
  if (!channel || !link) return;
  link_ = link;
  linkAlive_ = link->AliveToken();
  channel_ = channel->Target();
  const TChannelState* state = link->Targets().ChannelState(channel_);
  op_ = state && state->HasOwnModes("o");
  userModeText_ = kWaiting;
  userModeWarning_ = false;
  userModeBold_ = false;

  topic_ = kWaiting;
  topicAtOpening_.clear();
  topicKnown_ = false;
  whoTopic_.clear();
  whenTopic_.clear();
  topicEnabled_ = whoWhenEnabled_ = opControlsEnabled_ = false;
  modes_.clear();
  limitNum_.clear();
  key_.clear();
  for (ListState& list : lists_) {
    list = ListState();
    list.pending = true;
  }
  modesPending_ = topicPending_ = true;

  self_ = std::make_shared<TChanOpts*>(this);
  performer_ = static_cast<TChanOptsPerformer*>(
      &link->Waiters().Add(std::make_unique<TChanOptsPerformer>(*link, channel_, self_), true));
  Send("/MODE " + channel_);
  Send("/TOPIC " + channel_);
  for (const ListKind& kind : kKinds) Send("/MODE " + channel_ + " +" + kind.letter);
}

void TChanOpts::Hide() {
  // The waiter never expires and only ends itself once the dialog is gone,
  // so it is there as long as its link is.
  if (performer_ && !linkAlive_.expired()) performer_->Destroy();
  performer_ = nullptr;
  self_.reset();
  link_ = nullptr;
}

bool TChanOpts::Mode(char letter) const { return modes_.find(letter) != std::string::npos; }

void TChanOpts::SetMode(char letter, bool on) {
  const std::size_t at = modes_.find(letter);
  if (on && at == std::string::npos) modes_ += letter;
  if (!on && at != std::string::npos) modes_.erase(at, 1);
}

void TChanOpts::Select(TMaskList which, int index) {
  ListState& list = lists_[Index(which)];
  if (index < 0 || static_cast<std::size_t>(index) >= list.entries.size()) return ClearSelection(list);
  list.selected = index;
  list.setByText = list.entries[static_cast<std::size_t>(index)].setBy;
  list.setTimeText = MaskEntryTimeText(list.entries[static_cast<std::size_t>(index)].setTime);
}

void TChanOpts::AddMask(TMaskList list, const std::string& mask) {
  Send("/MODE " + channel_ + " +" + kKinds[Index(list)].letter + " " + mask);
}

void TChanOpts::RemoveSelected(TMaskList which) {
  const ListState& list = lists_[Index(which)];
  if (list.selected < 0) return;
  Send("/MODE " + channel_ + " -" + kKinds[Index(which)].letter + " " +
       list.entries[static_cast<std::size_t>(list.selected)].mask);
}

TChannelOptionsResult TChanOpts::Result() const {
  TChannelOptionsResult r;
  r.topicAtOpening = topicAtOpening_;
  r.topic = topicKnown_ ? topic_ : topicAtOpening_;
  r.inviteOnly = Mode('i');
  r.limited = Mode('l');
  r.privateCh = Mode('p');
  r.secret = Mode('s');
  r.keyAccess = Mode('k');
  r.moderated = Mode('m');
  r.noExternalMsgs = Mode('n');
  r.opTopic = Mode('t');
  r.limitNum = limitNum_;
  r.key = key_;
  return r;
}

void TChanOpts::ApplyOp() {
  userModeText_ = op_ ? dialog_texts::kYouAreOperator : dialog_texts::kYouAreNotOperator;
  userModeWarning_ = !op_;
  userModeBold_ = op_;
  topicEnabled_ = op_ || !Mode('t');
  opControlsEnabled_ = op_;
}

void TChanOpts::Send(const std::string& line) {
  if (link_ && !linkAlive_.expired()) link_->RunCommand(channel_, line);
}

bool TChanOpts::Take(const TIRCEvent& event) {
  if (!link_) return false;
  auto param = [&](int n) { return std::string(event.Param(n)); };
  bool consumed = true;
  // Only the replies to this dialog's own requests are its: a list asked
  // for by a timed ban meanwhile still reaches the ban's waiter.
  const bool ours = SameName(event.Param(2), channel_);
  if (ours && topicPending_ && event.Is("331")) {
    topic_.clear();
    topicAtOpening_.clear();
    topicKnown_ = true;
    topicPending_ = false;
  } else if (ours && topicPending_ && event.Is("332")) {
    topic_ = topicAtOpening_ = param(3);
    topicKnown_ = true;
  } else if (ours && topicPending_ && event.Is("333")) {
    whoTopic_ = param(3);
    whenTopic_ = MaskEntryTimeText(param(4));
    whoWhenEnabled_ = true;
    topicPending_ = false;
  } else if (ours && modesPending_ && event.Is("324")) {
    TakeModes(event);
    modesPending_ = false;
  } else if (ours && event.Is("329")) {
  } else {
    consumed = false;
    for (std::size_t i = 0; i < lists_.size() && !consumed; ++i) {
      ListState& list = lists_[i];
      if (!ours || !list.pending) continue;
      if (event.Is(kKinds[i].entry)) {
        list.entries.push_back({param(3), param(4), param(5)});
        consumed = true;
      } else if (event.Is(kKinds[i].end)) {
        list.pending = false;
        ClearSelection(list);
        ApplyOp();
        consumed = true;
      }
    }
  }
  if (!consumed) {
    ChannelEvent(event);
    return false;
  }
  if (OnChanged) OnChanged();
  return true;
}

void TChanOpts::TakeModes(const TIRCEvent& event) {
  int next = 4;
  for (char letter : event.Param(3)) {
    if (letter == 'k' || letter == 'l') {
      SetMode(letter, true);
      if (next <= event.ParamCount()) (letter == 'k' ? key_ : limitNum_) = std::string(event.Param(next++));
    } else if (std::string_view("aimnprst").find(letter) != std::string_view::npos) {
      SetMode(letter, true);
    }
  }
}

// Op changes and list changes come as the pipeline's own words, which a
// server line carrying them must not pass for.
void TChanOpts::ChannelEvent(const TIRCEvent& event) {
  if (!event.Derived() || !SameName(event.Param(1), channel_)) return;
  const int count = event.ParamCount();
  bool changed = false;
  if (event.Is("OP") || event.Is("DEOP")) {
    for (int i = 2; i <= count; ++i) {
      if (!SameName(event.Param(i), link_->CurrentNick())) continue;
      op_ = event.Is("OP");
      ApplyOp();
      changed = true;
    }
  }
  for (std::size_t k = 0; k < lists_.size(); ++k) {
    ListState& list = lists_[k];
    if (event.Is(kKinds[k].added)) {
      for (int i = 2; i <= count; ++i) list.entries.push_back({std::string(event.Param(i)), "", ""});
      changed = true;
    } else if (event.Is(kKinds[k].removed)) {
      for (int i = 2; i <= count; ++i) RemoveMatching(list, std::string(event.Param(i)));
      changed = true;
    }
  }
  if (changed && OnChanged) OnChanged();
}

void TChanOpts::RemoveMatching(ListState& list, const std::string& pattern) {
  for (std::size_t i = list.entries.size(); i-- > 0;) {
    if (!MatchMask(pattern, list.entries[i].mask)) continue;
    list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
    const int index = static_cast<int>(i);
    if (list.selected == index) ClearSelection(list);
    else if (list.selected > index) --list.selected;
  }
}

void TChanOpts::ClearSelection(ListState& list) {
  list.selected = -1;
  list.setByText.clear();
  list.setTimeText.clear();
}
