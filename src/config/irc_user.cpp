#include "config/irc_user.h"

#include "config/mask.h"
#include "config/names.h"

bool InChannelList(std::string_view channels, std::string_view channel) {
  const std::string list = Trim(channels);
  return list.empty() || InList(list, Trim(channel));
}

bool TOpVoiceRequestFlags::Allows(std::string_view channel, std::string_view password) const {
  if (!Active) return false;
  if (PasswordNeeded && !SameName(password, Password)) return false;
  return !OnChannels || InChannelList(Channels, channel);
}

TIRCUser::TIRCUser() {
  OpRequest.Password = Name;
  VoiceRequest.Password = Name;
}

void TIRCUser::SetName(std::string_view name) { Name = Trim(name); }

bool TIRCUser::MatchesAddress(std::string_view address) const {
  for (const std::string& mask : Masks)
    if (MatchMask(mask, address)) return true;
  return false;
}

std::string TIRCUser::MasksText() const {
  std::string text;
  for (const std::string& mask : Masks) text += mask + "\r\n";
  return text;
}

// Lines as a memo splits them: CR LF, a lone CR and a lone LF each end one,
// and a last line without an ending still counts. Empty lines in between
// are kept, so that what was written is what is read.
void TIRCUser::SetMasksText(std::string_view text) {
  Masks.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    Masks.emplace_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}
