/*
 * Holds the client's conversation targets, one per channel or query partner, each with an optional
 * window and view. Channel targets also own a TChannelState. Names are matched with the server's
 * SameName. Most list methods route a server event by name: channel-only updates go through
 * ChannelState and are dropped for unknown names, while TrafficTarget may open a query window but
 * never creates a channel. Targets are moved out of the vector before they are destroyed. After a
 * lost connection, KeepWindowsAfterDrop marks channels for rejoin, and TakeChannelsToRejoin hands
 * each one out once.
 */
#include "irc/state/target_list.h"

#include <algorithm>

#include "config/global_data.h"
#include "config/names.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/conversation_windows.h"
#include "platform/beep.h"
#include "text/message_categories.h"
#include "text/message_categories.h"

bool IsChannelTarget(const std::string& name) {
  // A lone "#" is not a channel; other prefixes the server declares are checked separately through
  // Features().IsChannel.
  return name.size() > 1 && (name[0] == '!' || name[0] == '#' || name[0] == '&');
}

namespace {

// Lets callers pass the result of Find or TrafficTarget directly, with no separate null check.
TChannelState* StateOf(TIRCCommChanUser* target) { return target ? target->State() : nullptr; }

}  // namespace

// Whether a target is a channel is settled when it is made: a query target
// that takes its partner's new nick never turns into one.
TIRCCommChanUser::TIRCCommChanUser(TIRCCommList& list, const std::string& name)
    : list_(list),
      name_(name),
      state_(IsChannelTarget(name) || list.Link().Features().IsChannel(name) ? std::make_unique<TChannelState>()
                                                                             : nullptr) {
  // The prefix marks and case mapping come from the server's features at creation; ClearUsersOf
  // refreshes them on a later join.
  if (state_) {
    const TServerFeatures& features = list_.Link().Features();
    state_->Members().SetPrefixes(features.PrefixModes(), features.PrefixSymbols());
    state_->Members().SetAsciiCase(features.CaseMapping() == TCaseMapping::Ascii);
  }
}

void TIRCCommChanUser::SetStoredText(const std::string& text) {
  // A channel keeps its text as the state's topic; a query keeps it in storedText_.
  if (state_) state_->SetTopic(text);
  else storedText_ = text;
}

TIRCCommChanUser::~TIRCCommChanUser() {
  // The closing handler captures this, so it is cleared before the window is freed along with the
  // target.
  if (window_) window_->SetHandlers(nullptr, nullptr);
  DiscardWindow();
}

void TIRCCommChanUser::DiscardWindow() {
  view_.reset();
  window_.reset();
  hidden_ = false;
}

void TIRCCommChanUser::HideWindow() {
  if (!window_) return;
  hidden_ = true;
  // hidden_ is set even without a view; ShowHiddenWindow acts only when it is set.
  if (view_) view_->HideWindow();
}

void TIRCCommChanUser::ShowHiddenWindow() {
  if (!hidden_ || !window_) return;
  hidden_ = false;
  if (view_) view_->ShowWindow(false, true);
}

void TIRCCommChanUser::RestoreWindow() {
  if (!window_) return;
  hidden_ = false;
  // Unlike ShowHiddenWindow, this also un-minimizes and works whether or not the window was
  // hidden.
  window_->SetMinimized(false);
  if (view_) view_->ShowWindow(false, true);
}

bool TIRCCommChanUser::CreateWindow(const std::string& subtitle) {
  TNewWindow made = MakeConversationWindow(list_.Link(), state_.get());
  if (!made.window) return false;
  window_ = std::move(made.window);
  view_ = std::move(made.view);
  // A null handler still installs the closing callback, so the window can close itself from the
  // start; EnsureTarget installs the list's input handler afterwards.
  SetTypedTextHandler(nullptr);
  window_->SetTarget(name_);
  window_->SetSubtitle(subtitle);
  // Only query windows can start minimized, and only when IconizeNews is set.
  const bool minimized = !state_ && GlobalData().Read(settings::IconizeNews);
  window_->SetMinimized(minimized);
  // Channel windows come from the user's own joins; a private window may be
  // a stranger's doing, and is activated only when the user opens it.
  if (view_) view_->ShowWindow(minimized, state_ != nullptr);
  return true;
}

void TIRCCommChanUser::SetTypedTextHandler(const TConversationWindow::TypedTextHandler& handler) {
  if (window_)
    window_->SetHandlers(handler, [this](TConversationWindow&, bool keepTarget) { WindowClosing(keepTarget); });
}

// The window closes itself: it is freed here, from inside its own close;
// the target goes with it unless it waits for the server (a channel's part).
void TIRCCommChanUser::WindowClosing(bool keepTarget) {
  // For a removal, RemoveTarget frees this target and its window, so nothing here may be touched
  // after that call.
  window_->SetHandlers(nullptr, nullptr);
  if (keepTarget) DiscardWindow();
  else list_.RemoveTarget(name_);
}

bool TIRCCommChanUser::NickChanged(const std::string& oldNick, const std::string& newNick,
                                   const std::string& line) {
  if (state_) {
    // A channel that does not have the old nick among its members shows no line and reports false.
    if (!state_->Members().Rename(oldNick, newNick)) return false;
  } else {
    // A query follows only its own partner, and only while it has a window.
    if (!window_ || !Knows(oldNick)) return false;
    // The window follows its partner: caption and log name.
    name_ = newNick;
    window_->SetTarget(newNick);
  }
  if (window_) window_->AddLine(mcNick, line);
  return true;
}

bool TIRCCommChanUser::Knows(const std::string& nick) const {
  if (state_) return state_->Members().Find(nick) != nullptr;
  // A query knows only its partner, compared with StripNickPrefix applied to the nick.
  return SameName(StripNickPrefix(nick), name_);
}

std::string TIRCCommChanUser::LookUpNick(const std::string& nick) const {
  const TChannelUser* member = state_ ? state_->Members().Find(nick) : nullptr;
  // Empty for a query target or for a nick that is not a member.
  return member ? member->Address : std::string();
}

TIRCCommList::TIRCCommList(TIRCServerLink& link) : link_(link) {}

TIRCCommList::~TIRCCommList() { RemoveAll(); }

void TIRCCommList::SetInputHandler(InputHandler handler) {
  inputHandler_ = std::move(handler);
  // Existing targets get the new handler here; later ones get it in EnsureTarget.
  for (auto& t : targets_) t->SetTypedTextHandler(inputHandler_);
}

int TIRCCommList::IndexOf(const std::string& name) const {
  // Linear scan that returns the first match under the server's case rules, or -1 if there is
  // none.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (link_.Features().SameName(targets_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

TIRCCommChanUser* TIRCCommList::Find(const std::string& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : targets_[static_cast<std::size_t>(i)].get();
}

TConversationWindow* TIRCCommList::TargetWindow(const std::string& name) const { return ExistingWindow(name); }

TConversationWindow* TIRCCommList::ExistingWindow(const std::string& name) const {
  TIRCCommChanUser* t = Find(name);
  return t ? t->Window() : nullptr;
}

TConversationWindow* TIRCCommList::ChannelWindow(const std::string& name) const {
  TConversationWindow* w = ExistingWindow(name);
  return w && w->IsChannelWindow() ? w : nullptr;
}

TChannelState* TIRCCommList::ChannelState(const std::string& name) const { return StateOf(Find(name)); }

TChannelState* TIRCCommList::OpenChannelState(const std::string& name) const {
  TIRCCommChanUser* t = Find(name);
  // Unlike ChannelState, this yields null for a channel that has no window.
  return t && t->Window() ? t->State() : nullptr;
}

TIRCCommChanUser* TIRCCommList::TargetOf(const TConversationWindow& window) const {
  for (const auto& t : targets_)
    if (t->Window() == &window) return t.get();
  return nullptr;
}

bool TIRCCommList::EnsureTarget(const std::string& name) {
  if (name.empty()) return false;
  // An existing name gets no second target.
  if (TIRCCommChanUser* existing = Find(name)) {
    // A channel window hidden by a part the server never confirmed comes
    // back when the user joins again.
    existing->ShowHiddenWindow();
    return true;
  }
  auto target = std::make_unique<TIRCCommChanUser>(*this, name);
  // After a failure the target is discarded, yet the result is still true; TrafficTarget's second
  // Find then returns null.
  if (!target->CreateWindow("")) {
    UIServices().ErrorBox(irc_texts::kWindowCreationFailed);
    return true;
  }
  target->SetTypedTextHandler(inputHandler_);
  targets_.push_back(std::move(target));
  return true;
}

// Every window the network makes appear passes here: a stranger's message,
// action or CTCP, and any line naming a nick where a channel belongs.
TIRCCommChanUser* TIRCCommList::TrafficTarget(const std::string& name) {
  if (TIRCCommChanUser* t = Find(name)) return t;
  // An existing target, channel included, is returned first. Otherwise only a query name within
  // the window limit gets a new target.
  if (name.empty() || IsChannelTarget(name) || link_.Features().IsChannel(name) || !link_.Limits().MayOpenQueryWindow() ||
      !EnsureTarget(name))
    return nullptr;
  // Looked up again because EnsureTarget moved the new target into the list.
  return Find(name);
}

bool TIRCCommList::AdmitQuery(const std::string& nick) { return TrafficTarget(nick) != nullptr; }

bool TIRCCommList::ShowInTarget(const std::string& name, int category, const std::string& text) {
  if (name.empty()) return false;
  TIRCCommChanUser* target = TrafficTarget(name);
  if (!target) {
    // A channel the user is not in, or a window the bound refused.
    link_.Routing().ShowInServerWindow(category, text);
    // True as well in this case, since the line was shown somewhere.
    return true;
  }
  if (TConversationWindow* w = target->Window()) w->AddLine(category, text);
  return true;
}

bool TIRCCommList::ShowHintInTarget(const std::string& name, const std::string& text) {
  TIRCCommChanUser* t = Find(name);
  if (!t) return false;
  TConversationWindow* w = t->Window();
  if (w && w->IsChannelWindow()) w->ShowHint(text);
  // Whether or not it is a channel window, an inactive or minimized window is raised to news level
  // 2 and beeps.
  if (w && (!w->IsActive() || w->IsMinimized())) {
    w->SetNewsLevel(2);
    platform::Beep();
  }
  return true;
}

void TIRCCommList::SetTargetText(const std::string& name, const std::string& text) {
  TIRCCommChanUser* t = TrafficTarget(name);
  if (!t) return;
  if (TConversationWindow* w = t->Window()) w->SetSubtitle(text);
  t->SetStoredText(text);
}

void TIRCCommList::SetTargetTextIfEmpty(const std::string& name, const std::string& text) {
  TIRCCommChanUser* t = TrafficTarget(name);
  if (!t || !t->Window()) return;
  // The subtitle is set only when empty, but the stored text (a channel's topic) is always
  // replaced.
  if (t->Window()->Subtitle().empty()) t->Window()->SetSubtitle(text);
  t->SetStoredText(text);
}

bool TIRCCommList::AddUserTo(const std::string& name, const std::string& nick, const std::string& address,
                             bool voiced, bool op) {
  // For an unknown query name, TrafficTarget may open a window, but there is no state, so the
  // result is false.
  TChannelState* state = StateOf(TrafficTarget(name));
  if (!state) return false;
  state->Members().Add(nick, address, voiced, op);
  return true;
}

bool TIRCCommList::AddUsersTo(const std::string& name, const std::vector<TChannelUser>& users) {
  // Unlike AddUserTo, this never creates a target.
  TChannelState* state = ChannelState(name);
  if (!state) return false;
  state->Members().AddMany(users);
  return true;
}

void TIRCCommList::SetUserAddressIn(const std::string& name, const std::string& nick, const std::string& address) {
  // An empty name applies the address to every channel target.
  if (!name.empty()) {
    if (TChannelState* state = StateOf(TrafficTarget(name))) state->Members().SetAddress(nick, address);
    return;
  }
  for (auto& t : targets_)
    if (TChannelState* state = t->State()) state->Members().SetAddress(nick, address);
}

void TIRCCommList::ApplyChannelModesTo(const std::string& name, const std::string& modes,
                                       const std::vector<std::string>& arguments) {
  if (TChannelState* state = ChannelState(name)) state->ApplyChannelModes(modes, arguments);
}

void TIRCCommList::ApplyOwnModesTo(const std::string& name, const std::string& modes) {
  if (TChannelState* state = ChannelState(name)) state->ApplyOwnModes(modes);
}

bool TIRCCommList::RemoveUserFrom(const std::string& name, const std::string& nick) {
  TChannelState* state = ChannelState(name);
  // True whenever the channel exists, whatever Remove found.
  return state && (state->Members().Remove(nick), true);
}

void TIRCCommList::RemoveUserFromUnshownChannels(const std::string& nick) {
  // Only channels without a window; shown channels are left to their own events.
  for (auto& t : targets_)
    if (t->State() && !t->Window()) t->State()->Members().Remove(nick);
}

bool TIRCCommList::SetUserOpIn(const std::string& name, const std::string& nick, bool op) {
  TChannelState* state = ChannelState(name);
  return state && state->Members().SetOp(nick, op);
}

bool TIRCCommList::SetUserVoiceIn(const std::string& name, const std::string& nick, bool voice) {
  TChannelState* state = ChannelState(name);
  return state && state->Members().SetVoice(nick, voice);
}

void TIRCCommList::NoteSpeakerIn(const std::string& name, const std::string& nick) {
  if (TChannelState* state = ChannelState(name)) state->NoteSpeaker(nick);
}

bool TIRCCommList::SetUserRankIn(const std::string& name, const std::string& nick, char mode, bool on) {
  TChannelState* state = ChannelState(name);
  return state && state->Members().SetRank(nick, mode, on);
}

void TIRCCommList::SetUserAwayIn(const std::string& name, const std::string& nick, bool away) {
  if (!name.empty()) {
    if (TChannelState* state = ChannelState(name)) state->Members().SetAway(nick, away);
    return;
  }
  for (auto& t : targets_)
    if (TChannelState* state = t->State()) state->Members().SetAway(nick, away);
}

void TIRCCommList::SetUserAccountIn(const std::string& name, const std::string& nick, const std::string& account) {
  if (!name.empty()) {
    if (TChannelState* state = ChannelState(name)) state->Members().SetAccount(nick, account);
    return;
  }
  for (auto& t : targets_)
    if (TChannelState* state = t->State()) state->Members().SetAccount(nick, account);
}

bool TIRCCommList::ClearUsersOf(const std::string& name) {
  TChannelState* state = ChannelState(name);
  if (!state) return false;
  // The list is emptied first, then the marks are re-read from the current server.
  state->Members().Clear();
  // Joined anew, perhaps on another server after a reconnect: the marks
  // are that server's.
  const TServerFeatures& features = link_.Features();
  state->Members().SetPrefixes(features.PrefixModes(), features.PrefixSymbols());
  state->Members().SetAsciiCase(features.CaseMapping() == TCaseMapping::Ascii);
  return true;
}

bool TIRCCommList::SetJoinedIn(const std::string& name, bool joined) {
  TChannelState* state = ChannelState(name);
  return state && (state->SetJoined(joined), true);
}

bool TIRCCommList::IsUserOpIn(const std::string& name, const std::string& nick) const {
  const TChannelState* state = ChannelState(name);
  const TChannelUser* member = state ? state->Members().Find(nick) : nullptr;
  return member && member->Op;
}

bool TIRCCommList::IsUserVoicedIn(const std::string& name, const std::string& nick) const {
  const TChannelState* state = ChannelState(name);
  const TChannelUser* member = state ? state->Members().Find(nick) : nullptr;
  return member && member->Voice;
}

std::string TIRCCommList::LookUpUser(const std::string& name, const std::string& nick) const {
  TIRCCommChanUser* t = Find(name);
  return t ? t->LookUpNick(nick) : std::string();
}

void TIRCCommList::RenameUserEverywhere(const std::string& oldNick, const std::string& newNick,
                                        const std::string& text) {
  const std::string from = StripNickPrefix(oldNick), to = StripNickPrefix(newNick);
  // Both nicks are stripped once here; each target decides for itself whether the rename concerns
  // it.
  for (auto& t : targets_) t->NickChanged(from, to, text);
}

bool TIRCCommList::RemoveTarget(const std::string& name) {
  int i = IndexOf(name);
  if (i < 0) return false;
  // Taken out of the list first: the window may look the list up while it goes.
  std::unique_ptr<TIRCCommChanUser> gone = std::move(targets_[static_cast<std::size_t>(i)]);
  targets_.erase(targets_.begin() + i);
  return true;
}

void TIRCCommList::RemoveAll() {
  while (!targets_.empty()) {
    // Popped from the back, so the list never holds a target that is being destroyed.
    std::unique_ptr<TIRCCommChanUser> gone = std::move(targets_.back());
    targets_.pop_back();
  }
}

void TIRCCommList::RemoveChannelTargets() {
  // Walking backwards keeps the indices not yet visited valid across erase.
  for (int i = Count() - 1; i >= 0; --i) {
    if (!targets_[static_cast<std::size_t>(i)]->IsChannel()) continue;
    std::unique_ptr<TIRCCommChanUser> gone = std::move(targets_[static_cast<std::size_t>(i)]);
    targets_.erase(targets_.begin() + i);
  }
}

void TIRCCommList::KeepWindowsAfterDrop(const std::string& channelLine, const std::string& queryLine) {
  for (int i = Count() - 1; i >= 0; --i) {
    TIRCCommChanUser& target = *targets_[static_cast<std::size_t>(i)];
    TConversationWindow* window = target.Window();
    if (!target.IsChannel()) {
      // Query targets stay in the list and only get the notice.
      if (window) window->AddLine(mcError, queryLine);
      continue;
    }
    // Channels with no window, or with a hidden one, are dropped outright.
    if (!window || target.WindowHidden()) {
      std::unique_ptr<TIRCCommChanUser> gone = std::move(targets_[static_cast<std::size_t>(i)]);
      targets_.erase(targets_.begin() + i);
      continue;
    }
    TChannelState& state = *target.State();
    // A window the user was kicked from waits for the user, not for the
    // next connection.
    if (state.Joined() || target.RejoinPending()) {
      // A channel the user is still in keeps its current key; one already pending keeps its
      // earlier key. A channel the user was kicked from, and not pending, gets no line and no
      // rejoin.
      target.SetRejoinPending(true, state.Joined() ? state.Key() : target.RejoinKey());
      window->AddLine(mcError, channelLine);
    }
    // This also empties the members and modes of every channel kept in the list.
    state.SetJoined(false);
  }
}

std::vector<std::pair<std::string, std::string>> TIRCCommList::TakeChannelsToRejoin() {
  std::vector<std::pair<std::string, std::string>> channels;
  for (auto& target : targets_) {
    if (!target->RejoinPending()) continue;
    channels.emplace_back(target->Name(), target->RejoinKey());
    // Cleared as it is taken, so each pending channel is returned once.
    target->SetRejoinPending(false);
  }
  return channels;
}

void TIRCCommList::RestoreTargetWindow(const std::string& name) {
  if (TIRCCommChanUser* target = Find(name)) target->RestoreWindow();
}
