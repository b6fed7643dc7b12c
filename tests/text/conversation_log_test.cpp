#include "text/conversation_log.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "text/message_categories.h"
#include "text/time_texts.h"
#include "text_test_home.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

class LogTest : public TextTestHome {
 protected:
  void SetUp() override {
    TextTestHome::SetUp();
    logs_ = home_ + "logs/";
    GlobalData().WriteLogPath(logs_);
  }
  void TearDown() override {
    platform::ClearFakeClock();
    TextTestHome::TearDown();
  }
  std::string logs_;
};

TEST_F(LogTest, FileNameReplacesWhatAFileNameCannotHold) {
  struct Case {
    const char* window;
    const char* file;
  };
  const Case cases[] = {
      {"#a.b", "#a_b.clf"},
      {"nick\\x", "nick_x.clf"},
      {"chi?", "chi_.clf"},
      {"a|b", "a|b.clf"},  // a vertical bar is fine
      {"\"'*./:?\\", "________.clf"},
      {"..", "__.clf"},
      {"nick\nlf\r\x01", "nicklf.clf"},  // control bytes from the network never reach the disk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(LogFileName(c.window, "IRCNet"), logs_ + c.file);
  }
  // A name longer than a file system takes is cut, never inside a character.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
  };
  const std::string longName = "#" + std::string(150, 'a') + repeat("\xC3\xA8", 100);  // UTF-8 "è"
  const std::string file = LogFileName(longName, "IRCNet").substr(logs_.size());
  EXPECT_EQ(file, "#" + std::string(150, 'a') + repeat("\xC3\xA8", 24) + ".clf");
  GlobalData().Write(settings::PrefixNetName, true);
  EXPECT_EQ(LogFileName("#c", "IRC.Net/x"), logs_ + "(IRC_Net_x)-#c.clf");
}

TEST_F(LogTest, LogLineWithAndWithoutCodes) {
  platform::SetFakeClock(1073052187, 1);
  const std::string join = FormatMessage(mcJoin, {"Pippo", "u@h", "#c"});
  const std::string stamp = "[" + TimeStampText(1073052187) + "]";
  struct Case {
    bool strip, time;
    std::string expected;
  };
  const Case cases[] = {
      {true, false, " *** Pippo (u@h) e' entrato su #c"},
      {true, true, stamp + " *** Pippo (u@h) e' entrato su #c"},
      {false, false, "\x03" "1 " + ColorizeCategory(mcJoin, join)},
      {false, true, "\x03" "1" + stamp + " " + ColorizeCategory(mcJoin, join)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strip) + std::to_string(c.time));
    GlobalData().Write(settings::StripCodes, c.strip);
    GlobalData().Write(settings::MessageTime, c.time);
    EXPECT_EQ(LogLine(mcJoin, join, 1073052187), c.expected);
  }
}

TEST_F(LogTest, WindowLogWritesMarkersAndLinesWithCrLf) {
  platform::SetFakeClock(1073052187, 1);
  GlobalData().Write(settings::StripCodes, true);
  const std::string when = ShortDateTimeText(1073052187);
  {
    TConversationLog log;
    log.SetWindowName("#chat");
    EXPECT_FALSE(log.IsLogging());
    log.Log(mcNormal, "prima");  // not logging yet: nothing
    log.Start();
    log.Start();  // already on: no second marker
    TIRCString line(1073052187);
    line.SetText("ciao \x02" "a tutti");
    log.Log(line);
    log.Stop();
    log.Stop();  // already off: nothing
    log.Log(mcNormal, "dopo");
    log.Toggle();
    log.Log(mcNormal, "ancora");
  }  // the window goes: the log ends with its marker
  EXPECT_EQ(ReadFile(logs_ + "#chat.clf"),
            "*-*-*-* Begin logging at " + when + "\r\n" + " ciao a tutti\r\n" +
                "*-*-*-* End logging at " + when + "\r\n" + "*-*-*-* Begin logging at " + when + "\r\n" +
                " ancora\r\n" + "*-*-*-* End logging at " + when + "\r\n");
}

TEST_F(LogTest, MarkersOnlyWhenAsked) {
  GlobalData().Write(settings::BeginEndTime, false);
  GlobalData().Write(settings::StripCodes, true);
  TConversationLog log;
  log.SetWindowName("Pippo");
  log.Start();
  log.Log(mcNormal, "x");
  log.Stop();
  EXPECT_EQ(ReadFile(logs_ + "Pippo.clf"), " x\r\n");
}

TEST_F(LogTest, ANickChangeMovesTheLog) {
  GlobalData().Write(settings::StripCodes, true);
  GlobalData().Write(settings::BeginEndTime, false);
  TConversationLog log;
  log.SetWindowName("Foo");
  log.Start();
  log.Log(mcNormal, "uno");
  log.SetWindowName("Bar");
  log.Log(mcNormal, "due");
  EXPECT_FALSE(fs::exists(logs_ + "Foo.clf"));
  EXPECT_EQ(ReadFile(logs_ + "Bar.clf"), " uno\r\n due\r\n");
}

TEST(LogFile, RenameRules) {
  char pattern[] = "/tmp/murmel-logfile-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = std::string(pattern) + "/";
  {
    TLogFile log;
    log.SetFileName(dir + "a.clf");
    log.SetLogText("1");
    log.SetFileName(dir + "b.clf");
    EXPECT_FALSE(fs::exists(dir + "a.clf"));
    EXPECT_EQ(ReadFile(dir + "b.clf"), "1\r\n");
    EXPECT_EQ(log.LogText(), "1");

    // An existing file of the new name is not overwritten.
    std::ofstream(dir + "c.clf") << "vecchio\r\n";
    log.SetFileName(dir + "c.clf");
    EXPECT_EQ(ReadFile(dir + "c.clf"), "vecchio\r\n");
    EXPECT_TRUE(fs::exists(dir + "b.clf"));

    // Without the rename flag the old file stays where it is.
    log.RenameOnChange = false;
    log.SetFileName(dir + "d.clf");
    EXPECT_TRUE(fs::exists(dir + "c.clf"));
    EXPECT_FALSE(fs::exists(dir + "d.clf"));

    // An empty name writes nothing and moves nothing.
    log.RenameOnChange = true;
    log.SetFileName("");
    log.SetLogText("perso");
    EXPECT_EQ(log.LogText(), "perso");
    log.SetFileName(dir + "e.clf");
    EXPECT_FALSE(fs::exists(dir + "e.clf"));

    log.Enabled = false;
    log.SetLogText("spento");
    EXPECT_FALSE(fs::exists(dir + "e.clf"));
  }
  fs::remove_all(dir);
}

TEST_F(LogTest, UnwritableFolderIsPassedOverSilently) {
  // A folder below a plain file can be made by nobody, root included.
  std::ofstream(home_ + "blocco") << "x";
  GlobalData().WriteLogPath(home_ + "blocco/sub/");
  TConversationLog log;
  log.SetWindowName("#c");
  EXPECT_NO_THROW({
    log.Start();
    log.Log(mcNormal, "x");
    log.SetWindowName("#d");
    log.Stop();
  });
  EXPECT_EQ(ReadFile(home_ + "blocco"), "x");
}

// A file that takes no more (the null device /dev/full fails as a full
// disk does): the writer stops and says why, once.
TEST(LogFile, AFullDiskDisablesTheWriterAndSaysWhyOnce) {
  TLogFile file;
  file.SetFileName("/dev/full");
  std::vector<std::string> failures;
  file.OnWriteFailed = [&](const std::string& why) { failures.push_back(why); };
  file.SetLogText("prima");
  file.SetLogText("seconda");
  EXPECT_FALSE(file.Enabled);
  EXPECT_EQ(failures, std::vector<std::string>{"spazio su disco esaurito"});
  EXPECT_EQ(file.LogText(), "seconda");
}

// The disk fills in the middle of a line (here: the file size limit, which
// lets a write through in part, as a nearly full disk does): the part that
// went is taken back, so the log ends with the last whole line.
TEST(LogFile, ALineIsWrittenWholeOrNotAtAll) {
  const std::string folder = MakeTempFolder("murmel-log-full");
  TLogFile file;
  file.SetFileName(folder + "/#c.clf");
  std::vector<std::string> failures;
  file.OnWriteFailed = [&](const std::string& why) { failures.push_back(why); };
  file.SetLogText("prima riga");
  const auto before = fs::file_size(folder + "/#c.clf");
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  tight.rlim_cur = before + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  file.SetLogText("una seconda riga che non ci sta");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadFile(folder + "/#c.clf"), "prima riga\r\n");
  EXPECT_FALSE(file.Enabled);
  EXPECT_EQ(failures.size(), 1u);
  fs::remove_all(folder);
}

TEST_F(LogTest, MissingLogFolderIsCreated) {
  GlobalData().WriteLogPath(home_ + "nuova/cartella/");
  TConversationLog log;
  log.SetWindowName("#c");
  log.Start();
  EXPECT_TRUE(fs::exists(home_ + "nuova/cartella/#c.clf"));
}

TEST_F(LogTest, AutomaticStartRules) {
  struct Case {
    bool autoChannel;
    const char* list;
    const char* channel;
    bool expected;
  };
  const Case cases[] = {
      {false, "", "#x", false},
      {true, "", "#qualsiasi", true},
      {true, "#x, #y", "#x", true},
      {true, "#x, #y", "#y", false},  // the blank keeps the item from matching
      {true, "#x,#y", "#Y", true},
      {true, "#x,#y", "#z", false},
      {true, "#[a]", "#{A}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.channel);
    GlobalData().Write(settings::AutoChannel, c.autoChannel);
    GlobalData().Write(settings::AutoChannelsList, c.list);
    EXPECT_EQ(AutoLogChannel(c.channel), c.expected);
  }
  EXPECT_FALSE(AutoLogQuery());
  GlobalData().Write(settings::AutoPrivate, true);
  EXPECT_TRUE(AutoLogQuery());
  EXPECT_FALSE(AutoLogDccChat());
  GlobalData().Write(settings::AutoPrivateDCC, true);
  EXPECT_TRUE(AutoLogDccChat());
}

}  // namespace
