/*
 * Runs one WHOIS query at a time. ShowWhois bumps a request number in shared state and gives the
 * link a performer that reads the replies for that nick into the dialog's fields. The performer
 * holds the state weakly and checks the request number on each event, so a dialog that went away
 * or a newer query makes it stop. When the end reply or certain errors arrive while the dialog is
 * hidden, showing is put off to an idle command. A performer destroyed before queuing that show
 * reports the dialog as abandoned.
 */
#include "dialogs/whois_form.h"

#include "dialogs/dialog_texts.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/server_link.h"
#include "irc/protocol/waiters.h"
#include "irc/protocol/whois_reply.h"
#include "platform/idle_queue.h"
#include "text/positional_format.h"

// Shared between the dialog and its waiter: the waiter holds it weakly, so
// a dialog that went away makes its waiter give up at the next event.
struct TWhoIsForm::TState {
  TWhoIsFields fields;
  bool visible = false;
  std::uint64_t request = 0;
  std::function<void()> onShow;
  std::function<void()> onChanged;
  std::function<void()> onAbandoned;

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
    // The dialog may have been destroyed or shown since the command was queued; only a live,
    // hidden dialog is asked to show.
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

  // Gone without an answer worth showing (expired, or its link went): a
  // dialog that never showed has nothing to wait for any more.
  ~TWhoIsPerformer() override {
    std::shared_ptr<TState> state = state_.lock();
    // Fires only if no show was queued, the request is still current and the dialog never became
    // visible, so a query replaced by a newer one reports nothing.
    if (!showQueued_ && state && state->request == request_ && !state->visible && state->onAbandoned)
      state->onAbandoned();
  }

  bool Perform(TIRCEvent& event, bool& continueFlag) override {
    continueFlag = true;
    std::shared_ptr<TState> state = state_.lock();
    // A dialog that went away, or a newer request, ends this performer at its next event without
    // touching any fields.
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
  void QueueShow() {
    showQueued_ = true;
    IdleCommands().Add(std::make_unique<TShowWhoisCommand>(state_));
  }

  bool Take(TIRCEvent& event, TState& state) {
    TWhoIsFields& f = state.fields;
    const std::string& nick = Key();
    auto param = [&](int n) { return std::string(event.Param(n)); };
    // Either end reply finishes the query: the performer removes itself, Close is enabled and a
    // hidden dialog is queued to show.
    if (event.Matches("318", "* " + nick + " *") || event.Is("369")) {
      Destroy();
      f.closeEnabled = true;
      if (!state.visible) QueueShow();
    } else if (const std::optional<TWhoisReply> reply = ReadWhoisReply(event, nick)) {
      Fill(f, *reply);
    } else if (event.Matches("301", "* " + nick + " *")) {
      f.awayText = param(3);
      f.awayShown = true;
    } else if (event.Matches("402", "* " + nick + " *") ||
               event.Matches("431", std::string(link_.CurrentNick()) + " :*")) {
      // These errors queue a hidden dialog to show at once, while 401 and 406 only set the error
      // text.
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

  static void Fill(TWhoIsFields& f, const TWhoisReply& reply) {
    switch (reply.kind) {
      case TWhoisReply::TKind::Identity:
        f.userName = reply.userName;
        f.hostName = reply.hostName;
        f.realName = reply.realName;
        f.identityShown = true;
        // An identity reply starts the channel text afresh, so channels from an earlier query for
        // the same form are cleared.
        f.channels.clear();
        break;
      case TWhoisReply::TKind::IrcOp:
        f.ircOp = reply.text;
        f.ircOpShown = true;
        break;
      case TWhoisReply::TKind::Server:
        f.serverInfo = reply.text;
        f.serverShown = true;
        break;
      case TWhoisReply::TKind::Idle:
        f.idleTime = reply.text;
        f.idleShown = true;
        // The sign-on time is optional; without it, the "since" field keeps its previous shown
        // state.
        if (reply.signOn) {
          f.idleSince = *reply.signOn;
          f.idleSinceShown = true;
        }
        break;
      case TWhoisReply::TKind::Channels:
        // A long list comes in several replies.
        f.channels += reply.text;
        f.channelsShown = true;
        break;
    }
  }

  static void ShowError(TWhoIsFields& f, const std::string& text) {
    f.errorText = text;
    f.errorShown = true;
    f.closeEnabled = true;
  }

  std::weak_ptr<TState> state_;
  std::uint64_t request_;
  bool showQueued_ = false;
};

}  // namespace

TWhoIsForm::TWhoIsForm() : state_(std::make_shared<TState>()) {
  // The lambdas read the public callbacks when they fire, so the view can set them after
  // construction.
  state_->onShow = [this] {
    if (OnShowRequested) OnShowRequested();
  };
  state_->onAbandoned = [this] {
    if (OnAbandoned) OnAbandoned();
  };
  state_->onChanged = [this] {
    if (OnChanged) OnChanged();
  };
}

TWhoIsForm::~TWhoIsForm() = default;

const TWhoIsFields& TWhoIsForm::Fields() const { return state_->fields; }

void TWhoIsForm::SetVisible(bool visible) { state_->visible = visible; }

void TWhoIsForm::ShowWhois(TIRCServerLink& link, const std::string& nick) {
  // A repeat of the last link and nick does nothing, even after that query has finished.
  if (&link == link_ && nick == nick_) return;
  // A running waiter sees the new request number and gives up.
  ++state_->request;
  link_ = &link;
  nick_ = nick;
  // An empty nick only sets the plain caption and starts no waiter, though the bumped request
  // number still stops any running one.
  state_->fields.caption = nick.empty() ? std::string(dialog_texts::kWhoisCaption) : FormatPositional(dialog_texts::kWhoisCaptionOf, {nick});
  if (!nick.empty()) link.Waiters().Add(std::make_unique<TWhoIsPerformer>(link, nick, state_), true);
  state_->Changed();
}
