#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "config/file_text.h"
#include "platform/clock.h"
#include "support/test_app.h"

class IniFileTest : public ::testing::Test {
 protected:
  TempHome home;
  TIniManager ini{ilApplication, "test.ini"};
};

TEST_F(IniFileTest, ProfileSemantics) {
  home.WriteFile("test.ini",
                 "; a comment=not a key\r\n"
                 "[Prefs]\r\n"
                 "  Name  =  spaced value  \r\n"
                 "NAME=second occurrence\r\n"
                 "Number=42\r\n"
                 "Hex=$1F\r\n"
                 "Bad=12abc\r\n"
                 "Two=2\r\n"
                 "Yes=yes\r\n"
                 "Char=x\r\n"
                 "Chars=xy\r\n"
                 "[prefs]\r\n"
                 "Other=from the second section\r\n");
  EXPECT_EQ(ini.ReadString("PREFS", "name", "d"), "spaced value");
  EXPECT_EQ(ini.ReadString("Prefs", "Other", "d"), "d");  // only the first section counts
  EXPECT_EQ(ini.ReadString("Prefs", "; a comment", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("Prefs", "Number", 0), 42);
  EXPECT_EQ(ini.ReadInteger("Prefs", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Prefs", "Bad", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Prefs", "Two", false));
  EXPECT_FALSE(ini.ReadBool("Prefs", "Yes", false));
  EXPECT_TRUE(ini.ReadBool("Prefs", "Yes", true));
  EXPECT_EQ(ini.ReadChar("Prefs", "Char", '?'), 'x');
  EXPECT_EQ(ini.ReadChar("Prefs", "Chars", '?'), '?');
  EXPECT_EQ(ini.ReadString("Missing", "Key", "default"), "default");
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndWriteCreatesIt) {
  EXPECT_EQ(ini.ReadInteger("S", "K", 5), 5);
  EXPECT_TRUE(ini.WriteInteger("S", "K", 9));
  EXPECT_EQ(ini.ReadInteger("S", "K", 5), 9);
  EXPECT_EQ(home.ReadFile("test.ini"), "[S]\nK=9\n");
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  home.WriteFile("test.ini", "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  ini.WriteString("a", "X", "changed");
  ini.WriteString("A", "z", "new");
  ini.WriteString("C", "w", "3");
  EXPECT_EQ(home.ReadFile("test.ini"),
            "; keep me\r\n[A]\r\nX=changed\r\nz=new\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=3\r\n");
  ini.DeleteKey("A", "z");
  ini.EraseSection("B");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ini.ReadSectionKeys("a"), (std::vector<std::string>{"X"}));
}

// Only the first section of a name counts, for reads and for writes; a
// write into it goes before the next header, whatever section that opens.
TEST_F(IniFileTest, ASectionThatAppearsTwiceIsReadAndWrittenWhereItFirstAppears) {
  home.WriteFile("test.ini", "[A]\nx=1\nX=2\ny=3\n\n[B]\nz=1\n[a]\nw=4\nx=5\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ini.ReadSectionKeys("a"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ini.ReadString("a", "X", "d"), "1");
  EXPECT_FALSE(ini.ValueExists("A", "w"));
  ASSERT_TRUE(ini.WriteString("a", "new", "n"));
  ASSERT_TRUE(ini.WriteString("A", "X", "9"));
  EXPECT_EQ(home.ReadFile("test.ini"), "[A]\nX=9\nX=2\ny=3\nnew=n\n\n[B]\nz=1\n[a]\nw=4\nx=5\n");
  EXPECT_EQ(ini.ReadSectionKeys("A"), (std::vector<std::string>{"X", "y", "new"}));
  ASSERT_TRUE(ini.DeleteKey("A", "x"));
  EXPECT_EQ(ini.ReadString("A", "x", "d"), "2");  // the next one of that name
  // With the first one gone, the later one counts.
  ASSERT_TRUE(ini.EraseSection("A"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "a"}));
  EXPECT_EQ(ini.ReadString("A", "w", "d"), "4");
  EXPECT_EQ(home.ReadFile("test.ini"), "[B]\nz=1\n[a]\nw=4\nx=5\n");
}

TEST_F(IniFileTest, ChangesMadeOutsideAreSeenWithinAFewMilliseconds) {
  platform::SetFakeClock(1700000000, 5000);
  auto writeOutside = [&](const char* content) { std::ofstream(home.Path() + "test.ini") << content; };
  writeOutside("[S]\nK=1\n");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
  writeOutside("[S]\nK=22\n");
  platform::AdvanceFakeClock(19);
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);  // not looked at again yet
  platform::AdvanceFakeClock(1);
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 22);
  std::filesystem::remove(home.Path() + "test.ini");
  NoteIniFileChanged(home.Path() + "test.ini");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 0);
  platform::ClearFakeClock();
}

TEST_F(IniFileTest, WritesInQuickSuccessionKeepEachOther) {
  platform::SetFakeClock(1700000000, 5000);  // the clock stands still: no time to look again
  ini.WriteString("A", "one", "1");
  TIniManager other(ilApplication, "test.ini");
  other.WriteString("A", "two", "2");
  ini.WriteString("B", "three", "3");
  EXPECT_EQ(home.ReadFile("test.ini"), "[A]\none=1\ntwo=2\n\n[B]\nthree=3\n");
  EXPECT_EQ(other.ReadString("B", "three", ""), "3");
  platform::ClearFakeClock();
}

TEST_F(IniFileTest, AWriteIsSeenAtOnceByEveryAccessorOfTheFile) {
  TIniManager other(ilApplication, "test.ini");
  EXPECT_EQ(other.ReadInteger("S", "K", 0), 0);
  ini.WriteInteger("S", "K", 7);
  EXPECT_EQ(other.ReadInteger("S", "K", 0), 7);
}

TEST_F(IniFileTest, WriteReplacesTheFileWithoutLeavingTemporaries) {
  home.WriteFile("test.ini", "[S]\nK=1\n");
  ::chmod((home.Path() + "test.ini").c_str(), 0600);
  ini.WriteString("S", "K", "2");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(home.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  struct stat st;
  ASSERT_EQ(::stat((home.Path() + "test.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's file permissions survive
}

TEST_F(IniFileTest, WritingTheValueAlreadyStoredLeavesTheFileAlone) {
  home.WriteFile("test.ini", "[S]\nK=1\n");
  struct stat before, after;
  ASSERT_EQ(::stat((home.Path() + "test.ini").c_str(), &before), 0);
  EXPECT_TRUE(ini.WriteString("s", "k", "1"));
  ASSERT_EQ(::stat((home.Path() + "test.ini").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  ini.WriteString("S", "K", "2");
  ASSERT_EQ(::stat((home.Path() + "test.ini").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
}

// A secret makes the file the owner's, even one that was readable by all or
// that already held the same value; later plain writes keep it so.
TEST_F(IniFileTest, ASecretMakesTheFileTheOwnersOnlyAndLaterWritesKeepItSo) {
  const std::string path = home.Path() + "test.ini";
  auto mode = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  home.WriteFile("test.ini", "[S]\nK=1\nPassword=vecchia\n");
  ::chmod(path.c_str(), 0644);
  EXPECT_TRUE(ini.WriteSecret("S", "Password", "vecchia"));
  EXPECT_EQ(mode(), 0600);
  EXPECT_TRUE(ini.WriteString("S", "K", "2"));
  EXPECT_EQ(mode(), 0600);
  EXPECT_TRUE(ini.WriteSecret("Altro", "Password", "nuova"));
  EXPECT_EQ(ini.ReadString("altro", "password", ""), "nuova");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "2");
  EXPECT_EQ(mode(), 0600);
  // A file that never held a secret is made as readable as before.
  TIniManager plain{ilApplication, "plain.ini"};
  EXPECT_TRUE(plain.WriteString("S", "K", "1"));
  struct stat st {};
  ASSERT_EQ(::stat((home.Path() + "plain.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(IniFileTest, UnwritableFolderFailsQuietly) {
  TIniManager nowhere(ilAbsolute, "/proc/murmel-cannot-write/x.ini");
  EXPECT_FALSE(nowhere.WriteString("S", "K", "v"));
  EXPECT_EQ(nowhere.ReadString("S", "K", "d"), "d");
}

TEST_F(IniFileTest, PathFollowsLocation) {
  EXPECT_EQ(ini.IniCompletePath(), home.Path() + "test.ini");
  ini.SetIniLocation(ilAbsolute);
  EXPECT_EQ(ini.IniCompletePath(), "test.ini");
}

// Values come out as UTF-8 whatever the file holds. A write leaves the file in
// Windows-1252, which older copies read, while the code page holds every
// text; a text it cannot hold turns the whole file into UTF-8 behind a
// byte-order mark, and every value reads back as it was written.
TEST_F(IniFileTest, FilesStayWindows1252WhileTheyCanAndBecomeMarkedUtf8Otherwise) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"Windows-1252", "[Rete]\r\nNome=perch\xE9 \x80\r\n"},
      {"UTF-8", "[Rete]\r\nNome=perch\xC3\xA9 \xE2\x82\xAC\r\n"},
      {"marked UTF-8", "\xEF\xBB\xBF[Rete]\r\nNome=perch\xC3\xA9 \xE2\x82\xAC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("test.ini", c.file);
    NoteIniFileChanged(home.Path() + "test.ini");
    EXPECT_EQ(ini.ReadString("Rete", "Nome", ""), "perch\xC3\xA9 \xE2\x82\xAC");
    ASSERT_TRUE(ini.WriteString("Rete", "Citt\xC3\xA0", "gi\xC3\xA0"));
    EXPECT_EQ(home.ReadFile("test.ini"), "[Rete]\r\nNome=perch\xE9 \x80\r\nCitt\xE0=gi\xE0\r\n");
    // "→" is not in the code page.
    ASSERT_TRUE(ini.WriteString("Rete", "Freccia", "\xE2\x86\x92"));
    EXPECT_EQ(home.ReadFile("test.ini"),
              "\xEF\xBB\xBF[Rete]\r\nNome=perch\xC3\xA9 \xE2\x82\xAC\r\nCitt\xC3\xA0=gi\xC3\xA0\r\n"
              "Freccia=\xE2\x86\x92\r\n");
    // What the program sees after its write is what a fresh read of the file gives.
    const TIniContent fresh(filetext::Decode(home.ReadFile("test.ini")));
    for (const TIniContent* read : {&fresh, &ini.Content()}) {
      EXPECT_EQ(read->ReadString("Rete", "Nome", ""), "perch\xC3\xA9 \xE2\x82\xAC");
      EXPECT_EQ(read->ReadString("Rete", "Citt\xC3\xA0", ""), "gi\xC3\xA0");
      EXPECT_EQ(read->ReadString("Rete", "Freccia", ""), "\xE2\x86\x92");
    }
    // Once the last such text is gone, the file is Windows-1252 again.
    ASSERT_TRUE(ini.DeleteKey("Rete", "Freccia"));
    EXPECT_EQ(home.ReadFile("test.ini"), "[Rete]\r\nNome=perch\xE9 \x80\r\nCitt\xE0=gi\xE0\r\n");
  }
}

// The examples of texts that used to be lost: a letter outside the code page
// (which became "?", a wildcard in masks) and Windows-1252 bytes that form
// UTF-8 ("Å" and a no-break space, C5 A0, read back as "Š").
TEST_F(IniFileTest, EveryValueReadsBackAsWritten) {
  const std::string values[] = {"\xCE\xA9mega", "\xCF\x89mega!*@*", "\xC3\x85\xC2\xA0", "x\xC3\x85\xC2\xA0y",
                                "\xC3\xAF\xC2\xBB\xC2\xBF", "plain"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    std::filesystem::remove(home.Path() + "test.ini");
    ASSERT_TRUE(ini.WriteString("S", "K", value));
    const TIniContent fresh(filetext::Decode(home.ReadFile("test.ini")));
    EXPECT_EQ(fresh.ReadString("S", "K", ""), value);
  }
  // A first line kept by the write whose Windows-1252 bytes would begin
  // with the mark.
  home.WriteFile("test.ini", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9 appunti\n[S]\nK=1\n");
  NoteIniFileChanged(home.Path() + "test.ini");
  ASSERT_TRUE(ini.WriteString("S", "K", "2"));
  const TIniContent fresh(filetext::Decode(home.ReadFile("test.ini")));
  EXPECT_EQ(fresh.Line(0), "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9 appunti");
  EXPECT_EQ(fresh.ReadString("S", "K", ""), "2");
}
