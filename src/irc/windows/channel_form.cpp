/*
 * A channel window's behaviour over a channel state it does not own. It observes the state for its
 * whole life, passing member changes to its user list model and marking the status bar stale. The
 * four status panels are rebuilt only when read, while a fifth holds a hint that a timer clears.
 * It also drives the operator tools panel, routes join, part and quit lines, turns typed text into
 * commands, and orders Tab completion by recent speakers.
 */
#include "irc/windows/channel_form.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/link_context.h"
#include "platform/beep.h"
#include "text/conversation_log.h"
#include "text/message_categories.h"

TChannelForm::TChannelForm(TLinkContext& link, TChannelState& state)
    : TChatForm(link),
      state_(state),
      users_(state.Members()),
      opToolsManual_(GlobalData().Read(settings::OPToolsNoShow)),
      opToolsOnTop_(GlobalData().Read(settings::OPToolsOnTop)) {
  // The hint timer fires once: its handler disables it and clears the hint panel (index 4).
  hintTimer_.SetEnabled(false);
  hintTimer_.SetInterval(5000);
  hintTimer_.SetOnTimer([this](TTimerEx& timer) {
    timer.SetEnabled(false);
    status_[4].clear();
    if (OnStatusChanged) OnStatusChanged();
  });
  // The list starts from the state's current moderation; later changes arrive through
  // ChannelModesChanged and JoinedChanged.
  users_.SetModerated(state_.Moderated());
  state_.SetObserver(this);
  UpdateStatusBar();
}

// Unregisters so the state, which outlives the window, no longer calls into this form.
TChannelForm::~TChannelForm() { state_.SetObserver(nullptr); }

void TChannelForm::MemberInserted(int row) {
  users_.MemberInserted(row);
  UpdateStatusBar();
}

void TChannelForm::MemberRemoved(int row, std::uint32_t id) {
  users_.MemberRemoved(row, id);
  UpdateStatusBar();
}

void TChannelForm::MemberChanged(int row) {
  users_.MemberChanged(row);
  UpdateStatusBar();
}

void TChannelForm::MemberMoved(int from, int to) {
  users_.MemberMoved(from, to);
  UpdateStatusBar();
}

// Only the list is told here; the status bar is refreshed in MembersMerged.
void TChannelForm::MembersMerging() { users_.MembersMerging(); }

void TChannelForm::MembersMerged() {
  users_.MembersMerged();
  UpdateStatusBar();
}

void TChannelForm::MembersCleared() {
  users_.MembersCleared();
  UpdateStatusBar();
}

// The operator tools panel follows the user's op status, unless the user
// showed or hid it by hand.
void TChannelForm::OwnModesChanged() {
  // Example: tools hidden and the user gains +o, so HasOwnModes("o") is true, differs from the
  // hidden flag, and the panel is shown and its listener told.
  if (!opToolsManual_ && opToolsVisible_ != state_.HasOwnModes("o")) {
    opToolsVisible_ = !opToolsVisible_;
    if (OnOpToolsChanged) OnOpToolsChanged();
  }
  UpdateStatusBar();
}

void TChannelForm::ChannelModesChanged() {
  users_.SetModerated(state_.Moderated());
  UpdateStatusBar();
}

// Leaving clears the channel's modes with its members: the panels say so.
void TChannelForm::JoinedChanged() {
  users_.SetModerated(state_.Moderated());
  UpdateStatusBar();
}

void TChannelForm::UpdateStatusBar() {
  // Only marks the panels stale; StatusText rebuilds them on the next read, so a burst of member
  // changes costs one rebuild.
  statusStale_ = true;
  if (OnStatusChanged) OnStatusChanged();
}

const std::string& TChannelForm::StatusText(int panel) const {
  // Panels 0 to 3 are recomputed together when stale, panel 4 being the hint; panel 0 shows the
  // modes while joined, else whether the link is connected.
  if (statusStale_ && panel < 4) {
    using namespace irc_texts;
    status_[0] = state_.Joined()     ? kChannelModes + state_.ChannelModes()
                 : Link().Connected() ? std::string(kNotInChannel)
                                      : std::string(kNotConnected);
    status_[1] = Link().CurrentNick() + kOwnModesSeparator + state_.OwnModes();
    status_[2] = kMembers + std::to_string(state_.Members().Count());
    status_[3] = kOps + std::to_string(state_.Members().OpCount());
    statusStale_ = false;
  }
  return status_[panel];
}

void TChannelForm::ShowHintFor(const std::string& text, int ms) {
  status_[4] = text;
  // Disabling first restarts the countdown; an empty text clears the hint and leaves no timer
  // running.
  hintTimer_.SetEnabled(false);
  if (!text.empty()) {
    hintTimer_.SetInterval(ms);
    hintTimer_.SetEnabled(true);
  }
  if (OnStatusChanged) OnStatusChanged();
}

void TChannelForm::ToggleOpTools() {
  opToolsManual_ = opToolsVisible_;  // hidden by hand stays hidden; shown again follows op status
  opToolsVisible_ = !opToolsVisible_;
  if (OnOpToolsChanged) OnOpToolsChanged();
}

void TChannelForm::MoveOpTools() {
  opToolsOnTop_ = !opToolsOnTop_;
  if (OnOpToolsChanged) OnOpToolsChanged();
}

void TChannelForm::ClearViews() {
  joinPartView_.Clear();
  View().Clear();
}

void TChannelForm::ApplyChannelOptions(const TChannelOptionsResult& o) {
  if (o.topic != o.topicAtOpening) SendText("/TOPIC " + Target() + " " + o.topic);
  // The topic is sent by anyone; modes only when the user holds op in the channel.
  if (!state_.HasOwnModes("o")) return;
  std::string modes;
  const std::pair<bool, char> flags[] = {{o.inviteOnly, 'i'}, {o.limited, 'l'},   {o.privateCh, 'p'},
                                         {o.secret, 's'},     {o.keyAccess, 'k'}, {o.moderated, 'm'},
                                         {o.noExternalMsgs, 'n'}, {o.opTopic, 't'}};
  // Every flag is sent, set or cleared, as in "+i-l-p-s-k+m+n+t"; the limit and then the key
  // follow, matching the order of l and k.
  for (const auto& [on, letter] : flags) {
    modes += on ? '+' : '-';
    modes += letter;
  }
  std::string line = "/MODE " + Target() + " " + modes;
  if (o.limited) line += " " + o.limitNum;
  if (o.keyAccess) line += " " + o.key;
  SendText(line);
}

bool TChannelForm::Matches(const TChannelUser& user, const std::string& nickMask,
                           const std::string& addressMask) const {
  // Without an address mask only the nick is matched; otherwise the combined mask is matched
  // against nick!address.
  if (addressMask.empty()) return MatchMask(nickMask, user.Nick);
  return MatchMask(nickMask + "!" + addressMask, user.Nick + "!" + user.Address);
}

void TChannelForm::ForEachSelectedUser(const std::string& nickMask, const std::string& addressMask,
                                       const std::string& argument, const UserAction& action) const {
  // A copy: the action may change the list (a kick, a mode).
  std::vector<TChannelUser> members;
  for (int n = 0; n < users_.SelCount(); ++n) {
    const TChannelUser* u = users_.SelectedItem(n);
    if (u && Matches(*u, nickMask, addressMask)) members.push_back(*u);
  }
  for (const TChannelUser& u : members) action(u.Nick, u.Address, argument, u.Voice, u.Op);
}

bool TChannelForm::AutoLogWanted() const { return AutoLogChannel(Target()); }

void TChannelForm::AddToView(int category, const std::string& text) {
  const bool joinPartQuit = category == mcJoin || category == mcPart || category == mcQuit;
  if (!joinPartQuit) {
    TChatForm::AddToView(category, text);
    return;
  }
  // Join, part and quit go to the main view only when shown without separate messages; otherwise
  // they are stored in the join-part view, whose panel is visible only when they are shown.
  const TGlobalData& g = GlobalData();
  const bool show = g.Read(settings::ShowJoinPartQuit);
  if (show && !g.Read(settings::SeparateMsgs)) {
    joinPartPanelVisible_ = false;
    TChatForm::AddToView(category, text);
    return;
  }
  if (show) joinPartPanelVisible_ = true;
  // Hidden lines still land in joinPartView_, and lastStored_ points at the stored line.
  lastStored_ = &joinPartView_.AddLine(category, text);
}

void TChannelForm::LineArrived(bool active, bool) {
  // Beeps for a line in a window that is not active, when the setting asks for it.
  if (!active && GlobalData().Read(settings::BeepOnChannelMessages)) platform::Beep();
}

std::string TChannelForm::PrepareText(const std::string& text) {
  std::string prepared = TChatForm::PrepareText(text);
  if (prepared.empty()) return prepared;
  if (prepared[0] == '/') {
    // A bare /PART in any case gets the channel name; other commands pass unchanged, and plain
    // text becomes /SAY to the channel.
    if (IRCUpperCase(Trim(prepared)) == "/PART") return "/PART " + Target();
    return prepared;
  }
  return "/SAY " + Target() + " :" + prepared;
}

// The target goes when the server confirms the part; the window goes now.
bool TChannelForm::CloseAction() {
  // A channel the user was kicked from has nothing to leave.
  if (!state_.Joined()) return false;
  SendText("/PART");
  return true;
}

TCompletionWords TChannelForm::CompletionWords() const {
  // Starts from the link's own words and adds this channel's nicks, the user's own excluded, each
  // once.
  TCompletionWords words = Link().CompletionWords();
  const TChannelMembers& members = state_.Members();
  const std::string& me = Link().CurrentNick();
  // Those who spoke, the latest first, then the others in the list's order.
  std::vector<const TChannelUser*> speakers;
  for (int i = 0; i < members.Count(); ++i)
    if (members.Item(i).LastSpoke > 0) speakers.push_back(&members.Item(i));
  // Equal LastSpoke keeps list order: with LastSpoke 5, 9, 5 for a, b, c the offer is b, a, c,
  // then the silent members.
  std::stable_sort(speakers.begin(), speakers.end(),
                   [](const TChannelUser* a, const TChannelUser* b) { return a->LastSpoke > b->LastSpoke; });
  // The set keeps the second loop from offering a speaker again.
  std::unordered_set<std::string> offered;
  auto offer = [&](const std::string& nick) {
    if (nick != me && offered.insert(nick).second) words.nicks.push_back(nick);
  };
  for (const TChannelUser* speaker : speakers) offer(speaker->Nick);
  for (int i = 0; i < members.Count(); ++i) offer(members.Item(i).Nick);
  return words;
}
