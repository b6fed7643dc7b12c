// Arbitrary bytes as the user database file. Whatever they hold, loading
// keeps only whole entries with valid UTF-8 texts and never allocates more
// than the file holds; a file read completely is saved, read again and must
// come back equal, up to what Windows-1252 cannot hold; a file not read
// completely is left as it was.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "config/users_file.h"
#include "config/users_list.h"
#include "encoding/utf8.h"
#include "fuzz_check.h"
#include "fuzz_files.h"

namespace {

std::string& FilePath() {
  static std::string path;
  return path;
}

std::string FileContent() {
  std::ifstream in(FilePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every text of an entry, masks included.
template <typename Visit>
void ForEachText(TIRCUser& u, Visit visit) {
  std::string* all[] = {&u.Name, &u.NotifyNicks, &u.Description, &u.AutoOpChannels, &u.AutoDeOpChannels,
                        &u.AutoVoiceChannels, &u.AutoDeVoiceChannels, &u.AutoBanChannels, &u.AutoBanMessage,
                        &u.AutoHiChannels, &u.AutoHiMessage, &u.IgnoreChnList, &u.IgnoreQueryReplyText,
                        &u.OpRequest.Password, &u.OpRequest.Channels, &u.VoiceRequest.Password,
                        &u.VoiceRequest.Channels};
  for (std::string* text : all) visit(*text);
  for (std::string& mask : u.Masks) visit(mask);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FilePath() = FuzzHome() + "Murmel.usr";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  ReplaceFuzzFile(FilePath(), content);

  TIRCUsersList list;
  const bool complete = list.Load(FilePath());
  FUZZ_CHECK(complete == DecodeUsersFile(content).Complete());
  for (const auto& user : list.Entries()) {
    ForEachText(*user, [](std::string& text) { FUZZ_CHECK(utf8::IsValid(text)); });
    for (const std::string& mask : user->Masks) FUZZ_CHECK(mask.find_first_of("\r\n") == std::string::npos);
  }

  // The rules over what was read, asked about an entry's own first mask
  // (which need not match itself: "?" before an empty literal does not).
  for (const auto& user : list.Entries()) {
    if (user->Masks.empty()) continue;
    const std::string& address = user->Masks.front();
    list.IndexOfAddress(address);
    list.AutoOp(address, "#c");
    list.AutoBan(address, "#c");
    list.IgnoreQuery(address);
    list.OpRequest(address, "#c", user->OpRequest.Password);
    list.OnNotifyList(address);
  }
  list.NotifyNickFields();

  if (!complete) {
    FUZZ_CHECK(list.Save() == TUsersSaveResult::KeptUnreadFile);
    FUZZ_CHECK(FileContent() == content);
    return 0;
  }
  FUZZ_CHECK(list.Save() == TUsersSaveResult::Saved);
  TIRCUsersList again;
  FUZZ_CHECK(again.Load(FilePath()));
  FUZZ_CHECK(again.Count() == list.Count());
  for (int i = 0; i < list.Count(); ++i) FUZZ_CHECK(*again.At(i) == *list.At(i));
  return 0;
}
