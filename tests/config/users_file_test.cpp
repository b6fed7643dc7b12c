/*
 * Tests the binary user database and the list that keeps it on disk. Hand-built records of format
 * versions 1 to 4 check DecodeUsersFile field by field and EncodeUsersFile byte for byte, and
 * broken, hostile or newer files check the problem each one reports. The TIRCUsersList tests go
 * through a real file: Load reports whether the file was read to its end, and Save keeps a file
 * not read completely until the list changes. Save also leaves the old file when writing fails and
 * stores texts as Windows-1252, or as UTF-8 behind a byte-order mark. The last test covers the
 * program-wide list that UserRules answers from.
 */
#include "config/users_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/user_database.h"
#include "config/users_list.h"
#include "support/test_app.h"

namespace {

// The file's bytes, built by hand from the layout of the format.
struct FileBytes {
  std::string bytes;
  // Four bytes, low byte first. The cast to uint32 makes a negative value write its two's
  // complement: -1 becomes FF FF FF FF, and INT32_MIN becomes 00 00 00 80.
  FileBytes& Int(std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  FileBytes& Bool(bool value) {
    bytes += value ? '\1' : '\0';
    return *this;
  }
  // A length of four bytes, then the raw bytes with no terminator: "Anna" is 04 00 00 00 followed
  // by the four letters.
  FileBytes& Str(const std::string& text) {
    Int(static_cast<std::int64_t>(text.size()));
    bytes += text;
    return *this;
  }
};

// NotDefault flips each flag away from its new-entry value. Alternating sets the flags true,
// false, true and so on, in the order they are written.
enum class Flags { NotDefault, Alternating };

// One record of `version`, field by field in file order, with the entry it
// must read as. Every flag is either the opposite of its new-entry value or
// alternates from one field to the next, so that a flag that is not read, or
// read into its neighbour, shows. Texts name their field.
struct Record {
  std::string bytes;
  TIRCUser user;
};

// Each flag or text step sets the field in the expected entry and appends its bytes in one go, so
// the bytes and the entry stay in step. The order of the calls is the order of the file.
Record MakeRecord(int version, const std::string& name, Flags flags) {
  Record r;
  FileBytes b;
  TIRCUser& u = r.user;
  // One counter runs through the whole record, so the alternation carries on across the sections
  // of each version. Under Alternating, Active is true, Notify false and AutoOp true.
  int index = 0;
  auto flag = [&](bool& field) {
    field = flags == Flags::NotDefault ? !field : (index++ % 2 == 0);
    b.Bool(field);
  };
  auto text = [&](std::string& field, const std::string& value) {
    field = value;
    b.Str(value);
  };
  b.Int(version);
  text(u.Name, name);
  flag(u.Active);
  // The masks are a list in memory but one text in the file, with CRLF after each mask, the last
  // one included.
  u.Masks = {name + "!*@*", "*!~" + name + "@*.example.it"};
  b.Str(u.Masks[0] + "\r\n" + u.Masks[1] + "\r\n");
  flag(u.Notify);
  text(u.NotifyNicks, name + ",alt" + name);
  text(u.Description, "Description of\r\n" + name);
  flag(u.AutoOp);
  text(u.AutoOpChannels, "#AutoOp");
  // Version 3 adds the voice pair, version 4 the de-op and de-voice pairs. Version 2 adds the op
  // and voice request blocks at the end, whose five fields are Active, PasswordNeeded, Password,
  // OnChannels and Channels, the op block first.
  if (version >= 3) {
    flag(u.AutoVoice);
    text(u.AutoVoiceChannels, "#AutoVoice");
  }
  if (version >= 4) {
    flag(u.AutoDeOp);
    text(u.AutoDeOpChannels, "#AutoDeOp");
    flag(u.AutoDeVoice);
    text(u.AutoDeVoiceChannels, "#AutoDeVoice");
  }
  flag(u.AutoBan);
  text(u.AutoBanChannels, "#AutoBan");
  text(u.AutoBanMessage, "AutoBanMessage %s");
  flag(u.AutoHi);
  text(u.AutoHiChannels, "#AutoHi");
  text(u.AutoHiMessage, "AutoHiMessage %s");
  flag(u.IgnoreChannels);
  flag(u.CHN_UserIgnoredAdvise);
  flag(u.CHN_AdviseOnActWnd);
  text(u.IgnoreChnList, "#IgnoreChnList");
  flag(u.IgnoreQuery);
  flag(u.QUERY_UserIgnoredAdvise);
  flag(u.QUERY_AdviseOnActWnd);
  flag(u.IgnoreQueryReply);
  text(u.IgnoreQueryReplyText, "IgnoreQueryReplyText %s");
  flag(u.IgnoreDCCChat);
  flag(u.DCC_Chat_UserIgnoredAdvise);
  flag(u.DCC_Chat_AdviseOnActWnd);
  flag(u.IgnoreDCCFiles);
  flag(u.DCC_Send_UserIgnoredAdvise);
  flag(u.DCC_Send_AdviseOnActWnd);
  if (version >= 2) {
    for (auto [request, label] : {std::pair{&u.OpRequest, "Op"}, std::pair{&u.VoiceRequest, "Voice"}}) {
      flag(request->Active);
      flag(request->PasswordNeeded);
      text(request->Password, std::string(label) + "Password");
      flag(request->OnChannels);
      text(request->Channels, std::string("#") + label + "Channels");
    }
  }
  r.bytes = b.bytes;
  return r;
}

// A four-byte integer on its own, used for the entry count and for a record's version.
std::string Count(std::int64_t n) { return FileBytes().Int(n).bytes; }

// The entries are copied out so that whole lists compare by value with TIRCUser's equality.
std::vector<TIRCUser> Values(const std::vector<std::unique_ptr<TIRCUser>>& users) {
  std::vector<TIRCUser> values;
  for (const auto& u : users) values.push_back(*u);
  return values;
}

class UsersFileTest : public ::testing::Test {
 protected:
  TempHome home;
  // UsersFilePath returns this same path, as the last test checks.
  const std::string path = home.Path() + "Murmel.usr";
};

}  // namespace

TEST(UsersFileFormatTest, EveryVersionReadsItsFieldsAndLeavesTheRestNew) {
  for (int version = 1; version <= 4; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    const Record anna = MakeRecord(version, "Anna", Flags::NotDefault);
    const Record bruno = MakeRecord(version, "Bruno", Flags::Alternating);
    // The file is the entry count followed by the records back to back, each one starting with its
    // own version.
    const TUsersFileContent read = DecodeUsersFile(Count(2) + anna.bytes + bruno.bytes);
    EXPECT_TRUE(read.Complete());
    EXPECT_EQ(Values(read.users), (std::vector<TIRCUser>{anna.user, bruno.user}));
    ASSERT_EQ(read.users.size(), 2u);
    const TIRCUser& a = *read.users[0];
    // Fields the version lacks keep their new-entry values. In version 1 the voice password is
    // "User1", which the test expects for a new entry.
    EXPECT_EQ(a.AutoVoice, version >= 3);
    EXPECT_EQ(a.AutoDeVoiceChannels, version >= 4 ? "#AutoDeVoice" : "");
    EXPECT_EQ(a.VoiceRequest.Password, version >= 2 ? "VoicePassword" : "User1");
  }
}

TEST(UsersFileFormatTest, WritesVersionFourByteForByte) {
  const Record anna = MakeRecord(4, "Anna", Flags::NotDefault);
  const Record bruno = MakeRecord(4, "Bruno", Flags::Alternating);
  std::vector<std::unique_ptr<TIRCUser>> users;
  users.push_back(std::make_unique<TIRCUser>(anna.user));
  users.push_back(std::make_unique<TIRCUser>(bruno.user));
  // Encoding always writes version 4. An empty list is a count of zero and nothing more.
  EXPECT_EQ(EncodeUsersFile(users), Count(2) + anna.bytes + bruno.bytes);
  EXPECT_EQ(EncodeUsersFile({}), Count(0));
}

TEST(UsersFileFormatTest, HostileAndBrokenFiles) {
  const Record anna = MakeRecord(4, "Anna", Flags::NotDefault);
  // The integer 4, used as the header of a crafted record whose name length comes right after it.
  const std::string version4 = Count(4);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t users;
    TUsersFileProblem problem;
  } cases[] = {
      {"empty file", "", 0, TUsersFileProblem::Truncated},
      {"half a count", std::string("\1\0", 2), 0, TUsersFileProblem::Truncated},
      {"nothing", Count(0), 0, TUsersFileProblem::None},
      {"bytes after the last entry", Count(1) + anna.bytes + "junk", 1, TUsersFileProblem::None},
      {"negative count", Count(-1) + anna.bytes, 0, TUsersFileProblem::BadCount},
      {"most negative count", Count(INT32_MIN) + anna.bytes, 0, TUsersFileProblem::BadCount},
      {"huge count", Count(INT32_MAX) + anna.bytes + anna.bytes, 2, TUsersFileProblem::Truncated},
      {"name of 2 GiB", Count(1) + version4 + Count(INT32_MAX) + "Anna", 0, TUsersFileProblem::Truncated},
      {"negative length", Count(1) + version4 + Count(-1) + "Anna", 0, TUsersFileProblem::BadLength},
      {"length longer by one", Count(1) + version4 + Count(5) + "Anna", 0, TUsersFileProblem::Truncated},
      {"second entry of 2 GiB", Count(2) + anna.bytes + version4 + Count(0x7FFFFFF0), 1,
       TUsersFileProblem::Truncated},
  };
  // Bytes after the last entry are no problem. A huge count reads the two entries present and
  // reports Truncated, and a name length of 2 GiB with four bytes behind it is Truncated, not
  // BadLength. Only a negative length is BadLength. Complete() holds exactly when the problem is
  // None.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TUsersFileContent read = DecodeUsersFile(c.bytes);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.Complete(), c.problem == TUsersFileProblem::None);
    ASSERT_EQ(read.users.size(), c.users);
    for (const auto& u : read.users) EXPECT_EQ(*u, anna.user);
  }
}

TEST(UsersFileFormatTest, ANewerVersionStopsReadingAndKeepsWhatCameBefore) {
  const Record anna = MakeRecord(4, "Anna", Flags::NotDefault);
  std::string newer = MakeRecord(4, "Nuovo", Flags::NotDefault).bytes;
  // Only the four bytes of the version header change, to 5. The version-4 entry after it is not
  // read either, since reading stops there.
  newer.replace(0, 4, Count(5));
  const TUsersFileContent read = DecodeUsersFile(Count(3) + anna.bytes + newer + anna.bytes);
  EXPECT_EQ(read.problem, TUsersFileProblem::NewerVersion);
  EXPECT_EQ(Values(read.users), std::vector<TIRCUser>{anna.user});
}

TEST_F(UsersFileTest, TruncatedAtEveryLengthKeepsTheWholeEntries) {
  const Record anna = MakeRecord(4, "Anna", Flags::NotDefault);
  const Record bruno = MakeRecord(2, "Bruno", Flags::Alternating);
  const std::string full = Count(2) + anna.bytes + bruno.bytes;
  // The four bytes of the count, plus Anna's record. Anna is kept from that length on, while
  // Bruno, a version-2 record, needs the whole file. Load returns true only for the full length.
  const std::size_t annaEnd = 4 + anna.bytes.size();
  for (std::size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    home.WriteFile("Murmel.usr", full.substr(0, length));
    TIRCUsersList list;
    const bool complete = list.Load(path);
    EXPECT_EQ(complete, length == full.size());
    std::vector<TIRCUser> expected;
    if (length >= annaEnd) expected.push_back(anna.user);
    if (length == full.size()) expected.push_back(bruno.user);
    ASSERT_EQ(Values(list.Entries()), expected);
  }
}

TEST_F(UsersFileTest, EveryFieldSurvivesSavingAndLoading) {
  TIRCUsersList list;
  // Add(nullptr) appends a new entry with its default values, as the third entry here.
  EXPECT_TRUE(list.Load(path));  // no file yet: an empty database
  list.Add(std::make_unique<TIRCUser>(MakeRecord(4, "Anna", Flags::NotDefault).user));
  list.Add(std::make_unique<TIRCUser>(MakeRecord(4, "Bruno", Flags::Alternating).user));
  list.Add(nullptr);
  ASSERT_EQ(list.Save(), TUsersSaveResult::Saved);

  TIRCUsersList again;
  EXPECT_TRUE(again.Load(path));
  EXPECT_EQ(Values(again.Entries()), Values(list.Entries()));
  // An entry that was just loaded does not count as changed.
  EXPECT_FALSE(again.ChangedSinceLoad());
}

TEST_F(UsersFileTest, TextsAreWindows1252InTheFileWhenItHoldsThemAndUtf8InMemory) {
  TIRCUsersList list;
  list.Load(path);
  TIRCUser& u = list.Add(nullptr);
  u.SetName("Niccolò");
  u.Active = u.AutoHi = true;
  u.Masks = {"perché!*@*", "*!*@città.it"};
  u.Description = "costa 5 € all'anno";
  // The other texts fit Windows-1252: ò is F2, é is E9, à is E0 and € is 80. This one does not, so
  // it is written as UTF-8 after the bytes EF BB BF.
  u.AutoHiMessage = "ciao 世界";  // not in the code page: UTF-8 behind the mark
  ASSERT_EQ(list.Save(), TUsersSaveResult::Saved);

  const std::string bytes = home.ReadFile("Murmel.usr");
  EXPECT_NE(bytes.find("Niccol\xF2"), std::string::npos);
  EXPECT_NE(bytes.find("perch\xE9!*@*\r\n*!*@citt\xE0.it\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("costa 5 \x80 all'anno"), std::string::npos);
  EXPECT_NE(bytes.find("\xEF\xBB\xBF" "ciao 世界"), std::string::npos);

  TIRCUsersList again;
  ASSERT_TRUE(again.Load(path));
  ASSERT_EQ(again.Count(), 1);
  const TIRCUser& read = *again.At(0);
  EXPECT_EQ(read.Name, "Niccolò");
  EXPECT_EQ(read.Masks, u.Masks);
  EXPECT_EQ(read.Description, "costa 5 € all'anno");
  EXPECT_EQ(read.AutoHiMessage, "ciao 世界");
  // The ASCII letters match in another case, while é must match exactly through its conversion
  // from the file.
  EXPECT_TRUE(again.AutoHi("PERCHé!x@y", "#c"));  // found by its non-ASCII mask
}

// Texts the code page cannot hold, or whose Windows-1252 bytes would read
// back as other characters, survive a load and a save with no change by the
// user (what happens at every clean exit), and their masks keep matching
// exactly what they matched: a lost letter would become the wildcard "?".
TEST_F(UsersFileTest, EveryTextSurvivesAnUnchangedSave) {
  struct Case {
    const char* label;
    std::string name;
    std::vector<std::string> masks;
    std::string matching, notMatching;
  };
  // Each case holds a name, its masks, one nick that must match and one that must not. A lost or
  // reread letter would make the matching nick fail or the other one match.
  const Case cases[] = {
      {"Greek", "Ωmega", {"ωmega!*@*"}, "ωmega!u@h", "xmega!u@h"},
      {"UTF-8 look-alike", "Å\u00A0", {"Å\u00A0!*@*"}, "Å\u00A0!u@h", "Š!u@h"},
      // The masks as one text are not valid UTF-8 (é is E9), but the first
      // mask alone is: it must not be read as "Š".
      {"look-alike beside Windows-1252", "misto", {"Å\u00A0!*@*", "é!*@*"}, "Å\u00A0!u@h", "Š!u@h"},
      {"mark-like start", "ï»¿é", {"ï»¿é!*@*"}, "ï»¿é!u@h", "é!u@h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      std::filesystem::remove(path);
      TIRCUsersList list;
      ASSERT_TRUE(list.Load(path));
      TIRCUser& u = list.Add(nullptr);
      u.SetName(c.name);
      u.Active = u.AutoOp = true;
      u.Masks = c.masks;
      u.Description = c.name;
      ASSERT_EQ(list.Save(), TUsersSaveResult::Saved);
    }
    // Two rounds, each a load, a check and an unchanged save. The second round reads what the
    // first round's save wrote, so a text that drifts after one save shows.
    for (int save = 0; save < 2; ++save) {
      TIRCUsersList list;
      ASSERT_TRUE(list.Load(path));
      ASSERT_EQ(list.Count(), 1);
      EXPECT_EQ(list.At(0)->Name, c.name);
      EXPECT_EQ(list.At(0)->Description, c.name);
      EXPECT_EQ(list.At(0)->Masks, c.masks);
      EXPECT_TRUE(list.AutoOp(c.matching, "#c"));
      EXPECT_FALSE(list.AutoOp(c.notMatching, "#c"));
      EXPECT_EQ(list.Save(), TUsersSaveResult::Saved);
    }
  }
}

// A file that was not read to its end (here: an entry of a newer version)
// is kept until the user changes something.
TEST_F(UsersFileTest, AFileNotReadCompletelyIsKeptUntilTheListChanges) {
  const Record anna = MakeRecord(4, "Anna", Flags::NotDefault);
  std::string newer = MakeRecord(4, "Nuovo", Flags::NotDefault).bytes;
  newer.replace(0, 4, Count(5));
  const std::string original = Count(2) + anna.bytes + newer;
  home.WriteFile("Murmel.usr", original);

  TIRCUsersList list;
  // Load returns false for a file that stops at the newer entry, but keeps Anna.
  EXPECT_FALSE(list.Load(path));
  EXPECT_FALSE(list.LoadedCompletely());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Save(), TUsersSaveResult::KeptUnreadFile);
  list.At(0)->Active = !list.At(0)->Active;  // changed and changed back
  list.At(0)->Active = !list.At(0)->Active;
  // Flipping a flag and flipping it back does not count as a change, so Save still keeps the file
  // as it was.
  EXPECT_FALSE(list.ChangedSinceLoad());
  EXPECT_EQ(list.Save(), TUsersSaveResult::KeptUnreadFile);
  EXPECT_EQ(home.ReadFile("Murmel.usr"), original);

  // Once something changes, Save writes the whole list, drops the unread entry, and the file then
  // counts as read completely.
  list.IgnoreNick("molesto");  // an edit in place counts as much as one through the list
  EXPECT_TRUE(list.ChangedSinceLoad());
  EXPECT_EQ(list.Save(), TUsersSaveResult::Saved);
  EXPECT_TRUE(list.LoadedCompletely());
  TIRCUsersList again;
  EXPECT_TRUE(again.Load(path));
  EXPECT_EQ(Values(again.Entries()), Values(list.Entries()));
}

TEST_F(UsersFileTest, AFailedSaveLeavesTheOldFile) {
  TIRCUsersList list;
  list.Load(path);
  list.Add(nullptr);
  ASSERT_EQ(list.Save(), TUsersSaveResult::Saved);
  const std::string before = home.ReadFile("Murmel.usr");
  // With 8192 bytes, the new file must pass the 1 KiB limit.
  list.Add(nullptr).Description = std::string(8192, 'x');

  // A disk that fills up half-way through the new file: the process may
  // not write files past 1 KiB for the length of the save.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process. Both the limit and the handler are restored at once, so the checks and the last save
  // below are not limited.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const TUsersSaveResult result = list.Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, TUsersSaveResult::Failed);
  EXPECT_EQ(home.ReadFile("Murmel.usr"), before);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
    files.push_back(entry.path().filename().string());
  // Only the old file remains, with no temporary file beside it. The next Save, with the limit
  // lifted, succeeds, so a failed save leaves the list able to save again.
  EXPECT_EQ(files, std::vector<std::string>{"Murmel.usr"});  // no temporary file left behind
  EXPECT_EQ(list.Save(), TUsersSaveResult::Saved);
}

TEST_F(UsersFileTest, AFileThatCannotBeReadIsNotReplacedUnasked) {
  // A folder at the path makes Load fail. The unchanged list keeps it, and after a change Save
  // reports Failed and leaves the folder in place.
  std::filesystem::create_directory(path);  // in the way of the file
  TIRCUsersList list;
  EXPECT_FALSE(list.Load(path));
  EXPECT_EQ(list.Save(), TUsersSaveResult::KeptUnreadFile);
  list.Add(nullptr);
  EXPECT_EQ(list.Save(), TUsersSaveResult::Failed);
  EXPECT_TRUE(std::filesystem::is_directory(path));

  TIRCUsersList neverLoaded;
  EXPECT_EQ(neverLoaded.Save(), TUsersSaveResult::Failed);  // it has no file
}

TEST_F(UsersFileTest, TheProgramsDatabaseAnswersTheEngine) {
  TIRCUsersList stored;
  stored.Load(path);
  TIRCUser& u = stored.Add(nullptr);
  u.Active = u.AutoOp = true;
  u.Masks = {"anna!*@*"};
  ASSERT_EQ(stored.Save(), TUsersSaveResult::Saved);

  EXPECT_EQ(UsersFilePath(), path);
  // LoadUsersList reads the file at UsersFilePath into the program's list, and UserRules answers
  // from that list.
  EXPECT_TRUE(LoadUsersList());
  EXPECT_EQ(UsersList().Count(), 1);
  EXPECT_TRUE(UserRules().AutoOp("anna!a@b", "#c"));

  // IgnoreNick on a nick without an entry adds one, so the saved file then holds two.
  UsersList().IgnoreNick("molesto");
  EXPECT_EQ(SaveUsersList(), TUsersSaveResult::Saved);
  TIRCUsersList again;
  again.Load(path);
  EXPECT_EQ(again.Count(), 2);

  auto own = std::make_unique<TIRCUsersList>();
  own->Add(nullptr).Masks = {"x!*@*"};
  own->At(0)->Active = own->At(0)->AutoVoice = true;
  // SetUsersList replaces the list UserRules answers from, so Anna's rule is gone. After
  // SetUsersList(nullptr), no rule matches.
  SetUsersList(std::move(own));
  EXPECT_FALSE(UserRules().AutoOp("anna!a@b", "#c"));
  EXPECT_TRUE(UserRules().AutoVoice("x!y@z", "#c"));
  SetUsersList(nullptr);
  EXPECT_FALSE(UserRules().AutoVoice("x!y@z", "#c"));
}
