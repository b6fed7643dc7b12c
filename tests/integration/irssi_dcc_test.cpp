// DCC between Murmel's engine and another client, irssi, over a real ngircd
// on 127.0.0.1: files both ways, byte for byte, and chats offered by either
// side. irssi runs headless in tmux; Murmel's questions are answered by a
// script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "dcc/dcc_chat_form.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/dcc_test_windows.h"
#include "support/irssi_client.h"
#include "support/ngircd_server.h"
#include "support/scripted_dcc_dialogs.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

const std::string kMurmel = "murmelnick";
const std::string kIrssi = "irssinick";

// Slow machines run this under the sanitizers: a transfer of a few MiB in
// small blocks takes its time there.
constexpr int kTimeoutMs = 120000;

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Where the DCC windows stand, for the message of a wait that failed.
std::string DccWindows() {
  std::string text = std::to_string(OpenDccWindowCount()) + " DCC window(s) open";
  for (int i = 0; i < OpenDccWindowCount(); ++i) {
    TDccWindow* window = OpenDccWindow(i);
    if (auto* send = dynamic_cast<TDCCSendForm*>(window))
      text += "; send: " + send->WaitingText() + ", " + std::to_string(send->Sent()) + " sent, " +
              std::to_string(send->Acknowledged()) + " acknowledged";
    if (auto* recv = dynamic_cast<TDCCRecvForm*>(window))
      text += "; receive: '" + recv->StatusText() + "', " + std::to_string(recv->Received()) + " received";
    if (auto* chat = dynamic_cast<TDCCChatForm*>(window))
      text += "; chat: " + std::string(chat->IsConnected() ? "connected" : chat->WaitingText());
  }
  return text;
}

}  // namespace

class IrssiDccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    ASSERT_TRUE(IrssiClient::Available())
        << "irssi and tmux are needed (the test packages of scripts/install-deps.sh)";
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    folder = MakeTempFolder("murmel-dcc") + "/";
    SetPacketSize(16384);

    link.SetNetworkName("Prova");
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(server.Port());
    link.SetFirstNick(kMurmel);
    link.SetSecondNick(kMurmel + "_");
    link.SetUserName("murmel");
    link.Connect();
    ASSERT_TRUE(irssi.Start(server.Port(), kIrssi)) << "tmux did not start irssi";
    ASSERT_TRUE(Until([&] { return link.Connected() && irssi.LogShows("Welcome to the"); }))
        << "Murmel " << (link.Connected() ? "" : "not ") << "registered" << Irssi();
    ASSERT_EQ(link.CurrentNick(), kMurmel);
    EXPECT_FALSE(irssi.LogShows("Unknown settings")) << "irssi did not take its config" << Irssi();
  }

  void TearDown() override {
    CloseAllDccWindows();
    platform::RunLoopUntilIdle(100);
    ReleaseDeferredDeletes();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  void SetPacketSize(int size) {
    home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\nPacketSize=" + std::to_string(size) + "\n");
  }

  // Pumps Murmel's loop, offers from irssi handled at its idle turns as the
  // program does, until `done`.
  bool Until(const std::function<bool()>& done, int timeoutMs = kTimeoutMs) {
    return platform::RunLoopUntil(
        [&] {
          IdleCommands().ExecutePending();
          return done();
        },
        timeoutMs);
  }

  std::string Irssi() { return "\nirssi's log:\n" + irssi.Log() + "\nirssi's screen:\n" + irssi.Screen(); }

  // What irssi's window of the DCC chat with Murmel holds: lines that came
  // over the chat, not over the server.
  std::string IrssiChat() { return irssi.WindowLog("=" + kMurmel); }

  // A line both ways over a connected chat, an action both ways, and each
  // side shows what the other wrote as the other meant it.
  void ExchangeLines(TDCCChatForm& chat) {
    chat.SendText("ciao da Murmel, perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 qui?");
    ASSERT_TRUE(Until([&] { return IrssiChat().find("ciao da Murmel") != std::string::npos; })) << Irssi();
    EXPECT_NE(IrssiChat().find("<" + kMurmel + "> ciao da Murmel, perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 qui?\n"),
              std::string::npos)
        << IrssiChat();

    ASSERT_TRUE(irssi.Type("/msg =" + kMurmel + " cos\xC3\xAC va bene: ciao da irssi"));
    ASSERT_TRUE(Until([&] { return ViewShows(chat.View(), "ciao da irssi"); })) << Irssi();
    EXPECT_TRUE(ViewShows(chat.View(), "<\x03" "2" + kIrssi + "\x0F> cos\xC3\xAC va bene: ciao da irssi"));

    chat.SendText("/me saluta irssi");
    ASSERT_TRUE(Until([&] { return IrssiChat().find("saluta irssi") != std::string::npos; })) << Irssi();
    // irssi's mark of an action over DCC.
    EXPECT_NE(IrssiChat().find("(*dcc*) " + kMurmel + " saluta irssi\n"), std::string::npos) << IrssiChat();

    ASSERT_TRUE(irssi.Type("/action =" + kMurmel + " saluta Murmel"));
    ASSERT_TRUE(Until([&] { return ViewShows(chat.View(), "saluta Murmel"); })) << Irssi();
    EXPECT_TRUE(ViewShows(chat.View(), "* \x03" "2" + kIrssi + " \x0Fsaluta Murmel"));
  }

  TempHome home;
  NgircdServer server;
  std::string folder;
  TIRCServerLink link;
  IrssiClient irssi;
  ScriptedDccDialogs dialogs;
  TDccNegotiation negotiation{dialogs, [] { return std::unique_ptr<TConferenceComponent>(); }};
};

// Murmel sends in blocks and waits for each acknowledgement; irssi
// acknowledges what it reads, and for an empty file connects and goes
// without a word.
TEST_F(IrssiDccTest, IrssiGetsTheFilesMurmelSends) {
  struct Case {
    std::size_t size;
    int packet;
  };
  const Case cases[] = {{0, 512}, {1200, 512}, {5000, 4096}, {3u << 20, 16384}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in blocks of " + std::to_string(c.packet));
    const std::string name = "da-murmel-" + std::to_string(c.size) + ".bin";
    const std::string bytes = RandomBytes(c.size, static_cast<unsigned>(c.size) + 1);
    WriteBytes(folder + name, bytes);
    SetPacketSize(c.packet);

    ASSERT_TRUE(ExecuteCommand(link, "", "/SEND " + kIrssi + " " + folder + name));
    TDCCSendForm* sender = FirstOpenDccWindow<TDCCSendForm>();
    ASSERT_NE(sender, nullptr);
    const std::string offer = "DCC SEND from " + kMurmel + " [127.0.0.1 port " + sender->Port() + "]: " + name;
    ASSERT_TRUE(Until([&] { return irssi.LogShows(offer); })) << Irssi();

    ASSERT_TRUE(irssi.Type("/dcc get " + kMurmel + " " + name));
    // The sending window closes by itself only when the whole file was
    // acknowledged; an interrupted one stays for the user to read.
    ASSERT_TRUE(Until([&] { return irssi.LogShows("DCC received file " + name) && OpenDccWindowCount() == 0; }))
        << DccWindows() << Irssi();
    ASSERT_TRUE(std::filesystem::exists(irssi.Downloads() + name));
    const std::string got = ReadWholeFile(irssi.Downloads() + name);
    EXPECT_EQ(got.size(), c.size);
    EXPECT_TRUE(got == bytes) << "the bytes irssi received differ";
  }
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
}

// irssi sends without waiting for acknowledgements and ends when the last
// one comes back; Murmel writes what it reads and acknowledges each read.
TEST_F(IrssiDccTest, MurmelGetsTheFilesIrssiSends) {
  // irssi sends a name with spaces in double quotes.
  const struct {
    std::size_t size;
    const char* name;
  } cases[] = {{0, "da-irssi-0.bin"}, {1, "da-irssi-1.bin"}, {5000, "da irssi con spazi.bin"}, {3u << 20, "da-irssi-3M.bin"}};
  for (const auto& [size, fileName] : cases) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const std::string name = fileName;
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 2);
    WriteBytes(irssi.Folder() + name, bytes);
    const std::size_t asked = dialogs.fileQuestions.size();
    dialogs.folders = {folder};

    ASSERT_TRUE(irssi.Type("/dcc send " + kMurmel + " \"" + irssi.Folder() + name + "\""));
    ASSERT_TRUE(Until([&] { return dialogs.fileQuestions.size() > asked; })) << Irssi();
    const TDccFileQuestion& question = dialogs.fileQuestions.back();
    EXPECT_EQ(question.fileName, name);
    EXPECT_EQ(question.kilobytes, (size + 1023) / 1024);
    EXPECT_EQ(question.peer.nick, kIrssi);
    EXPECT_EQ(question.peer.dottedAddress, "127.0.0.1");

    ASSERT_TRUE(Until([&] { return irssi.LogShows("DCC sent file " + name) && OpenDccWindowCount() == 0; }))
        << DccWindows() << Irssi();
    ASSERT_TRUE(std::filesystem::exists(folder + name));
    const std::string got = ReadWholeFile(folder + name);
    EXPECT_EQ(got.size(), size);
    EXPECT_TRUE(got == bytes) << "the bytes Murmel received differ";
  }
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
}

TEST_F(IrssiDccTest, ChatOfferedByMurmel) {
  ASSERT_TRUE(ExecuteCommand(link, "", "/CHAT " + kIrssi));
  TDCCChatForm* chat = FirstOpenDccWindow<TDCCChatForm>();
  ASSERT_NE(chat, nullptr);
  const std::string offer = "DCC CHAT from " + kMurmel + " [127.0.0.1 port " + chat->Port() + "]";
  ASSERT_TRUE(Until([&] { return irssi.LogShows(offer); })) << Irssi();
  ASSERT_TRUE(irssi.Type("/dcc chat " + kMurmel));
  ASSERT_TRUE(Until([&] { return chat->IsConnected(); })) << DccWindows() << Irssi();
  ExchangeLines(*chat);

  // irssi ends it: Murmel's window stays, disconnected.
  ASSERT_TRUE(irssi.Type("/dcc close chat " + kMurmel));
  ASSERT_TRUE(Until([&] { return !chat->IsConnected(); })) << Irssi();
  EXPECT_EQ(chat->WaitingText(), "Disconnesso!");
}

TEST_F(IrssiDccTest, ChatOfferedByIrssi) {
  ASSERT_TRUE(irssi.Type("/dcc chat " + kMurmel));
  ASSERT_TRUE(Until([&] { return !dialogs.chatQuestions.empty(); })) << Irssi();
  EXPECT_EQ(dialogs.chatQuestions[0].nick, kIrssi);
  EXPECT_EQ(dialogs.chatQuestions[0].dottedAddress, "127.0.0.1");
  TDCCChatForm* chat = FirstOpenDccWindow<TDCCChatForm>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(Until([&] { return chat->IsConnected(); })) << DccWindows() << Irssi();
  ExchangeLines(*chat);

  // Murmel ends it: irssi sees the chat go.
  chat->CloseWindow();
  ASSERT_TRUE(Until([&] { return irssi.LogShows("DCC lost chat to " + kMurmel); })) << Irssi();
}

