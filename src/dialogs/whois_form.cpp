#include "dialogs/whois_form.h"

#include "config/names.h"
#include "irc/event_performer.h"
#include "irc/irc_event.h"
#include "irc/network_numbers.h"
#include "irc/server_link.h"
#include "text/idle_queue.h"
#include "text/time_texts.h"

// Shared between the dialog and its waiter: the waiter holds it weakly, so
// a dialog that went away makes its waiter give up at the next event.
struct TWhoIsForm::TState {
  TWhoIsFields fields;
  bool visible = false;
  std::uint64_t request = 0;
  std::function<void()> onShow;
  std::function<void()> onChanged;

  void Changed() {
    if (onChanged) onChanged();
  }
};

namespace {

using TState = TWhoIsForm::TState;

// Shows the dialog at the idle turn, when it still exists and is hidden.
class TShowWhoisCommand : public TIdleCommand {
 public:
  explicit TShowWhoisCommand(std::weak_ptr<TState> state) : state_(std::move(state)) {}
  void Execute() override {
    std::shared_ptr<TState> state = state_.lock();
    if (state && !state->visible && state->onShow) state->onShow();
  }

 private:
  std::weak_ptr<TState> state_;
};

class TWhoIsPerformer : public TEventPerformer {
 public:
  TWhoIsPerformer(TIRCServerLink& link, const std::string& nick, std::shared_ptr<TState> state)
      : TEventPerformer(link, nullptr, nick), state_(state), request_(state->request) {}

  bool Perform(TIRCEvent& event, bool& continueFlag) override {
    continueFlag = true;
    std::shared_ptr<TState> state = state_.lock();
    if (!state || state->request != request_) {
      Destroy();
      return false;
    }
    if (!Take(event, *state)) return true;
    continueFlag = false;
    state->Changed();
    return true;
  }

 private:
  void QueueShow() { IdleCommands().Add(std::make_unique<TShowWhoisCommand>(state_)); }

  bool Take(TIRCEvent& event, TState& state) {
    TWhoIsFields& f = state.fields;
    const std::string& nick = Key();
    auto param = [&](int n) { return std::string(event.Param(n)); };
    if (event.Matches("318", "* " + nick + " *") || event.Is("369")) {
      Destroy();
      f.closeEnabled = true;
      if (!state.visible) QueueShow();
    } else if (event.Matches("311", "* " + nick + " * * * *") || event.Matches("314", "* " + nick + " * * * *")) {
      f.userName = param(3);
      f.hostName = param(4);
      f.realName = param(6);
      f.identityShown = true;
      f.channels.clear();
    } else if (event.Is("313")) {
      f.ircOp = param(3);
      f.ircOpShown = true;
    } else if (event.Matches("312", "* " + nick + " * *")) {
      f.serverInfo = param(3) + " ( " + param(4) + " )";
      f.serverShown = true;
    } else if (event.Matches("301", "* " + nick + " *")) {
      f.awayText = param(3);
      f.awayShown = true;
    } else if (event.Matches("317", "* " + nick + " * *")) {
      const std::int64_t idle = NetworkNumber(event.Param(3), 0, INT64_MAX, 0);
      f.idleTime = DurationText(SecondsToMilliseconds(idle), false);
      f.idleShown = true;
      if (event.ParamCount() >= 5) {
        f.idleSince = DateTimeText(NetworkNumber(event.Param(4), 0, INT64_MAX / 1000, 0));
        f.idleSinceShown = true;
      }
    } else if (event.Matches("319", "* " + nick + " *")) {
      f.channels.clear();
      for (std::string_view word : SplitWords(event.Param(3))) f.channels += std::string(word) + " ";
      f.channelsShown = true;
    } else if (event.Matches("402", "* " + nick + " *") ||
               event.Matches("431", std::string(link_.CurrentNick()) + " :*")) {
      ShowError(f, param(3));
      if (!state.visible) QueueShow();
    } else if (event.Matches("401", "* " + nick + " *") || event.Matches("406", "* " + nick + " *")) {
      // The end reply that follows shows it.
      ShowError(f, param(3));
    } else {
      return false;
    }
    return true;
  }

  static void ShowError(TWhoIsFields& f, const std::string& text) {
    f.errorText = text;
    f.errorShown = true;
    f.closeEnabled = true;
  }

  std::weak_ptr<TState> state_;
  std::uint64_t request_;
};

}  // namespace

TWhoIsForm::TWhoIsForm() : state_(std::make_shared<TState>()) {
  state_->onShow = [this] {
    if (OnShowRequested) OnShowRequested();
  };
  state_->onChanged = [this] {
    if (OnChanged) OnChanged();
  };
}

TWhoIsForm::~TWhoIsForm() = default;

const TWhoIsFields& TWhoIsForm::Fields() const { return state_->fields; }

void TWhoIsForm::SetVisible(bool visible) { state_->visible = visible; }

void TWhoIsForm::ShowWhois(TIRCServerLink& link, const std::string& nick) {
  if (&link == link_ && nick == nick_) return;
  // A running waiter sees the new request number and gives up.
  ++state_->request;
  link_ = &link;
  nick_ = nick;
  state_->fields.caption = nick.empty() ? "Chi è ?" : "Chi è " + nick + " ?";
  if (!nick.empty()) link.Waiters().Add(std::make_unique<TWhoIsPerformer>(link, nick, state_), true);
  state_->Changed();
}
