/*
 * Keeps a channel window's state and turns it into output. Member changes go to the TIRCUserList,
 * and mode strings from the server are folded into ownModes_ and channelModes_. Each change ends
 * in UpdateStatusBar, which only marks the panels stale; StatusText composes them when they are
 * read. The user's own op status drives the operator tools panel unless the user set it by hand.
 * Typed text and dialog results become commands through SendText, and join, part and quit lines
 * are routed between the main view and joinPartView_.
 */
#include "irc/channel_form.h"

#include <algorithm>
#include <utility>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "irc/irc_texts.h"
#include "irc/link_context.h"
#include "platform/beep.h"
#include "text/conversation_log.h"
#include "text/message_categories.h"

namespace {

// Lowers ASCII only; every other byte, UTF-8 ones included, passes unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Walks "+ab-c": letters of `allowed` are added with "+" (once, in the order
// received) and removed with "-", without regard to case.
void ApplyModeString(std::string& modes, const std::string& modeString, const std::string& allowed) {
  // A string that begins with a letter counts as adding it.
  char sign = '+';
  for (char raw : modeString) {
    if (raw == '+' || raw == '-') {
      sign = raw;
      continue;
    }
    const char c = Lower(raw);
    if (allowed.find(c) == std::string::npos) continue;
    // Example: modes "nt" with "+m-t" become "nm". A "+" for a letter already held adds nothing,
    // and letters outside `allowed` are skipped.
    const std::size_t at = modes.find(c);
    if (sign == '+' && at == std::string::npos) modes += c;
    if (sign == '-' && at != std::string::npos) modes.erase(at, 1);
  }
}

bool HasAllLetters(const std::string& modes, const std::string& letters) {
  // Asking for no letters is never a match, so HasOwnModes("") is false.
  if (letters.empty()) return false;
  for (char c : letters)
    if (modes.find(Lower(c)) == std::string::npos) return false;
  return true;
}

}  // namespace

TChannelForm::TChannelForm(TLinkContext& link)
    : TChUserForm(link),
      opToolsManual_(GlobalData().Read(settings::OPToolsNoShow)),
      opToolsOnTop_(GlobalData().Read(settings::OPToolsOnTop)) {
  // The timer stays off until a hint is shown. Firing clears only the hint panel and stops the
  // timer, so each hint is cleared once.
  hintTimer_.SetEnabled(false);
  hintTimer_.SetInterval(5000);
  hintTimer_.SetOnTimer([this](TTimerEx& timer) {
    timer.SetEnabled(false);
    status_[4].clear();
    if (OnStatusChanged) OnStatusChanged();
  });
  // Marks the panels stale, so the first read composes them.
  UpdateStatusBar();
}

TChannelForm::~TChannelForm() = default;

void TChannelForm::AddUser(const std::string& nick, const std::string& address, bool voiced, bool op) {
  // An empty nick is dropped before it reaches the list.
  if (nick.empty()) return;
  users_.Add(nick, address, voiced, op);
  UpdateStatusBar();
}

void TChannelForm::AddUsers(const std::vector<TChannelUser>& users) {
  users_.AddMany(users);
  UpdateStatusBar();
}

bool TChannelForm::RemoveUser(const std::string& nick) {
  const bool removed = users_.Remove(nick);
  UpdateStatusBar();
  return removed;
}

void TChannelForm::ClearUsers() {
  users_.Clear();
  UpdateStatusBar();
}

bool TChannelForm::SetUserOp(const std::string& nick, bool op) {
  if (!users_.Find(nick)) return false;
  // The status bar is marked only when the list reports a change. The result only says whether the
  // nick is present.
  if (users_.SetOp(nick, op)) UpdateStatusBar();
  return true;
}

bool TChannelForm::SetUserVoice(const std::string& nick, bool voice) {
  if (!users_.Find(nick)) return false;
  if (users_.SetVoice(nick, voice)) UpdateStatusBar();
  return true;
}

bool TChannelForm::IsUserOp(const std::string& nick) const {
  const TChannelUser* u = users_.Find(nick);
  return u && u->Op;
}

bool TChannelForm::IsUserVoiced(const std::string& nick) const {
  const TChannelUser* u = users_.Find(nick);
  return u && u->Voice;
}

bool TChannelForm::HasUser(const std::string& nick) const { return users_.Find(nick) != nullptr; }

void TChannelForm::SetUserAddress(const std::string& nick, const std::string& address) {
  users_.SetAddress(nick, address);
}

std::string TChannelForm::UserAddress(const std::string& nick) const {
  const TChannelUser* user = users_.Find(nick);
  return user ? user->Address : std::string();
}

bool TChannelForm::RenameUser(const std::string& oldNick, const std::string& newNick, const std::string& line) {
  const bool existed = users_.Rename(oldNick, newNick);
  // The line is written only when the old nick was a member here, so renames of other people leave
  // this view alone.
  if (existed) AddLine(mcNick, line);
  UpdateStatusBar();
  return existed;
}

void TChannelForm::ApplyOwnModes(const std::string& modeString) {
  ApplyModeString(ownModes_, modeString, "obv");
  // Op and voice are never both held. After "+o" any v is dropped, and a later "+v" is dropped
  // again while o is held.
  if (ownModes_.find('o') != std::string::npos) {
    const std::size_t v = ownModes_.find('v');
    if (v != std::string::npos) ownModes_.erase(v, 1);
  }
  // The panel follows o only when it was not set by hand. Flipping only on a mismatch raises
  // OnOpToolsChanged once for each change of op status.
  if (!opToolsManual_ && opToolsVisible_ != HasOwnModes("o")) {
    opToolsVisible_ = !opToolsVisible_;
    if (OnOpToolsChanged) OnOpToolsChanged();
  }
  UpdateStatusBar();
}

void TChannelForm::ApplyChannelModes(const std::string& modeString) {
  ApplyModeString(channelModes_, modeString, "psitmnlk");
  // Tells the list whether the channel is moderated (+m).
  users_.ModeratedChn = channelModes_.find('m') != std::string::npos;
  UpdateStatusBar();
}

bool TChannelForm::HasOwnModes(const std::string& letters) const { return HasAllLetters(ownModes_, letters); }

bool TChannelForm::HasChannelModes(const std::string& letters) const {
  return HasAllLetters(channelModes_, letters);
}

void TChannelForm::UpdateStatusBar() {
  statusStale_ = true;
  if (OnStatusChanged) OnStatusChanged();
}

const std::string& TChannelForm::StatusText(int panel) const {
  // Panel 4 is never composed here; it holds the hint as ShowHintFor left it. panel must be 0-4.
  if (statusStale_ && panel < 4) {
    using namespace irc_texts;
    status_[0] = joined_ ? kChannelModes + channelModes_ : std::string(kNotInChannel);
    status_[1] = Link().CurrentNick() + kOwnModesSeparator + ownModes_;
    status_[2] = kMembers + std::to_string(users_.Count());
    status_[3] = kOps + std::to_string(users_.OpCount());
    // The flag is cleared only after all four panels are composed, so a burst of changes costs one
    // composition at the next read.
    statusStale_ = false;
  }
  return status_[panel];
}

void TChannelForm::ShowHintFor(const std::string& text, int ms) {
  status_[4] = text;
  // The timer is restarted so that a new hint gets its full time. An empty text clears the hint
  // and leaves the timer off.
  hintTimer_.SetEnabled(false);
  if (!text.empty()) {
    hintTimer_.SetInterval(ms);
    hintTimer_.SetEnabled(true);
  }
  if (OnStatusChanged) OnStatusChanged();
}

void TChannelForm::ToggleOpTools() {
  // Example: hiding a shown panel sets manual, so gaining op no longer shows it. Showing it again
  // clears manual, so losing op hides it.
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
  // Anyone may send an edited topic; the mode command goes out only from an op.
  if (o.topic != o.topicAtOpening) SendText("/TOPIC " + Target() + " " + o.topic);
  if (!HasOwnModes("o")) return;
  std::string modes;
  const std::pair<bool, char> flags[] = {{o.inviteOnly, 'i'}, {o.limited, 'l'},   {o.privateCh, 'p'},
                                         {o.secret, 's'},     {o.keyAccess, 'k'}, {o.moderated, 'm'},
                                         {o.noExternalMsgs, 'n'}, {o.opTopic, 't'}};
  // Every box is sent as + or -. With only n and t checked this gives "-i-l-p-s-k-m+n+t".
  for (const auto& [on, letter] : flags) {
    modes += on ? '+' : '-';
    modes += letter;
  }
  std::string line = "/MODE " + Target() + " " + modes;
  // The limit and key arguments follow in the order l, k, which matches the order of those letters
  // in the mode string.
  if (o.limited) line += " " + o.limitNum;
  if (o.keyAccess) line += " " + o.key;
  SendText(line);
}

bool TChannelForm::Matches(const TChannelUser& user, const std::string& nickMask,
                           const std::string& addressMask) const {
  // With no address mask only the nick is matched; otherwise both are matched as "nick!address".
  if (addressMask.empty()) return MatchMask(nickMask, user.Nick);
  return MatchMask(nickMask + "!" + addressMask, user.Nick + "!" + user.Address);
}

void TChannelForm::ForEachUser(const std::string& nickMask, const std::string& addressMask,
                               const std::string& argument, const UserAction& action) const {
  // A copy: the action may change the list (a kick, a mode).
  std::vector<TChannelUser> members;
  for (int i = 0; i < users_.Count(); ++i)
    if (Matches(users_.Item(i), nickMask, addressMask)) members.push_back(users_.Item(i));
  // Each action gets the member as it was copied, whatever earlier actions changed.
  for (const TChannelUser& u : members) action(u.Nick, u.Address, argument, u.Voice, u.Op);
}

void TChannelForm::ForEachSelectedUser(const std::string& nickMask, const std::string& addressMask,
                                       const std::string& argument, const UserAction& action) const {
  std::vector<TChannelUser> members;
  for (int n = 0; n < users_.SelCount(); ++n) {
    const TChannelUser* u = users_.SelectedItem(n);
    // A null selected entry is skipped.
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
  const TGlobalData& g = GlobalData();
  // Join, part and quit lines go to the main view only when they are shown and not kept separate.
  // Otherwise they are stored in joinPartView_, which shows as a panel when they are shown. When
  // ShowJoinPartQuit is off they are still stored, and the panel flag keeps its last value.
  const bool show = g.Read(settings::ShowJoinPartQuit);
  if (show && !g.Read(settings::SeparateMsgs)) {
    joinPartPanelVisible_ = false;
    TChatForm::AddToView(category, text);
    return;
  }
  if (show) joinPartPanelVisible_ = true;
  lastStored_ = &joinPartView_.AddLine(category, text);
}

void TChannelForm::LineArrived(bool active, bool) {
  // Beeps only when the window is not active and the setting asks for it.
  if (!active && GlobalData().Read(settings::BeepOnChannelMessages)) platform::Beep();
}

std::string TChannelForm::PrepareText(const std::string& text) {
  std::string prepared = TChatForm::PrepareText(text);
  // Empty text stays empty.
  if (prepared.empty()) return prepared;
  if (prepared[0] == '/') {
    // Only a bare "/PART", trimmed and in any case, gets the channel appended: "/part " becomes
    // "/PART #chan". Other commands go as typed.
    if (IRCUpperCase(Trim(prepared)) == "/PART") return "/PART " + Target();
    return prepared;
  }
  // Plain text goes to this channel: "hi" becomes "/SAY #chan :hi".
  return "/SAY " + Target() + " :" + prepared;
}

// The target goes when the server confirms the part; the window goes now.
bool TChannelForm::CloseAction() {
  // A channel the user was kicked from has nothing to leave.
  if (!joined_) return false;
  SendText("/PART");
  return true;
}

void TChannelForm::SetJoined(bool joined) {
  // Setting the state it already has does nothing.
  if (joined == joined_) return;
  joined_ = joined;
  if (!joined) {
    // Leaving drops the members and both mode sets, which describe a channel the user is no longer
    // in.
    ClearUsers();
    channelModes_.clear();
    ownModes_.clear();
  }
  UpdateStatusBar();
}
