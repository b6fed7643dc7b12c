#include "irc/state/channel_state.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Walks "+ab-c": letters of `allowed` are added with "+" (once, in the order
// received) and removed with "-", without regard to case. Each letter with
// its sign goes to `letter` too, for the ones that carry an argument.
template <typename Letter>
void ApplyModeString(std::string& modes, const std::string& modeString, const std::string& allowed,
                     Letter letter) {
  char sign = '+';
  for (char raw : modeString) {
    if (raw == '+' || raw == '-') {
      sign = raw;
      continue;
    }
    const char c = Lower(raw);
    if (allowed.find(c) == std::string::npos) continue;
    const std::size_t at = modes.find(c);
    if (sign == '+' && at == std::string::npos) modes += c;
    if (sign == '-' && at != std::string::npos) modes.erase(at, 1);
    letter(sign == '+', c);
  }
}

bool HasAllLetters(const std::string& modes, const std::string& letters) {
  if (letters.empty()) return false;
  for (char c : letters)
    if (modes.find(Lower(c)) == std::string::npos) return false;
  return true;
}

}  // namespace

void TChannelState::SetObserver(TChannelObserver* observer) {
  observer_ = observer;
  members_.SetObserver(observer);
}

void TChannelState::ApplyChannelModes(const std::string& modeString, const std::vector<std::string>& arguments) {
  std::size_t next = 0;
  auto take = [&] { return next < arguments.size() ? arguments[next++] : std::string(); };
  ApplyModeString(channelModes_, modeString, "psitmnlk", [&](bool adding, char c) {
    if (c == 'l') limit_ = adding ? take() : std::string();
    // A key is named when it is removed too.
    if (c == 'k') {
      const std::string key = take();
      key_ = adding ? key : std::string();
    }
  });
  if (observer_) observer_->ChannelModesChanged();
}

void TChannelState::ApplyOwnModes(const std::string& modeString) {
  ApplyModeString(ownModes_, modeString, "obv", [](bool, char) {});
  if (ownModes_.find('o') != std::string::npos) {
    const std::size_t v = ownModes_.find('v');
    if (v != std::string::npos) ownModes_.erase(v, 1);
  }
  if (observer_) observer_->OwnModesChanged();
}

bool TChannelState::HasOwnModes(const std::string& letters) const { return HasAllLetters(ownModes_, letters); }

bool TChannelState::HasChannelModes(const std::string& letters) const {
  return HasAllLetters(channelModes_, letters);
}

void TChannelState::SetJoined(bool joined) {
  if (joined == joined_) return;
  joined_ = joined;
  if (!joined) {
    // Nothing the server said about the channel holds once the user is out.
    members_.Clear();
    channelModes_.clear();
    ownModes_.clear();
    limit_.clear();
    key_.clear();
  }
  if (observer_) observer_->JoinedChanged();
}
