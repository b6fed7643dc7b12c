// Two users of the program on one real server (ngircd, ircd-irc2): files
// and a chat offered by one and accepted by the other, through the server
// and then past it.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "support/live_server_fixture.h"
#include "support/running_server.h"
#include "support/scripted_dcc_dialogs.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

// Fixture with two program links, anna and bruno, on one live server; each test runs once per
// server kind given to the suite.
class DccServerTest : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    // If the base fixture failed fatally there is no server, so no link is prepared or connected.
    if (HasFatalFailure()) return;
    // The trailing slash lets file names be appended directly; TearDown removes the whole folder.
    folder = MakeTempFolder("murmel-dcc-ngircd") + "/";
    // Both links are told to connect before any waiting, so their registrations run side by side.
    for (auto& [link, nick] : {std::pair{&anna, "anna"}, std::pair{&bruno, "bruno"}}) {
      PrepareLink(*link, nick);
      link->Connect();
    }
    ASSERT_TRUE(WaitFor([&] { return anna.Connected() && bruno.Connected(); }));
  }
  void TearDown() override {
    // DCC windows are closed and the loop is turned first so that their files are shut before the
    // folder is removed.
    CloseAllDccWindows();
    platform::RunLoopUntilIdle(100);
    std::filesystem::remove_all(folder);
    LiveServerTest::TearDown();
  }
  // The program answers queued offers from its idle turn; here, while waiting.
  static bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    return platform::RunLoopUntil(
        [&] {
          IdleCommands().ExecutePending();
          return done();
        },
        ms);
  }

  std::string folder;
  ScriptedDccDialogs dialogs;
  // Built with `dialogs`, which is declared above it and so is constructed first.
  TDccNegotiation negotiation{dialogs, [] { return std::make_unique<TDesktopCallComponent>(); }};
  TIRCServerLink anna, bruno;
};

TEST_P(DccServerTest, FilesArriveByteForByte) {
  struct Case {
    std::size_t size;
    int packet;
  };
  // An empty file, then sizes off the block boundary: 1200 is two blocks of 512 plus 176 bytes,
  // 5000 is nine plus 392, and 64 MiB is exactly 4096 blocks of 16384.
  const Case cases[] = {{0, 512}, {1200, 512}, {5000, 512}, {64u << 20, 16384}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in blocks of " + std::to_string(c.packet));
    // Each case rewrites the settings, so its packet size and receive folder take effect for that
    // transfer only.
    home.WriteFile("prefs.ini", "[DCC]\nPacketSize=" + std::to_string(c.packet) + "\nRecvPath=" + folder + "in\n");
    std::filesystem::create_directories(folder + "in");
    std::string bytes(c.size, '\0');
    // Seeding with the size makes each case's contents reproducible.
    std::mt19937 random(static_cast<unsigned>(c.size));
    for (char& b : bytes) b = static_cast<char>(random());
    const std::string name = "file" + std::to_string(++n) + ".bin";
    FILE* f = std::fopen((folder + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    // The scripted answer to the folder question is the receive folder.
    dialogs.folders = {folder + "in/"};
    ASSERT_TRUE(ExecuteCommand(anna, "", "/SEND bruno " + folder + name));
    // Each offer asks bruno once, so after the nth case there are n questions.
    ASSERT_TRUE(WaitFor([&] { return dialogs.fileQuestions.size() == static_cast<std::size_t>(n); }));
    EXPECT_EQ(dialogs.fileQuestions.back().peer.nick, "anna");
    EXPECT_EQ(dialogs.fileQuestions.back().fileName, name);
    // The transfer counts as done once every DCC window has closed; the large file gets a minute.
    ASSERT_TRUE(WaitFor([&] { return OpenDccWindowCount() == 0; }, 60000)) << "the transfer did not finish";
    // Compares the whole received file with the bytes written, including the empty one.
    EXPECT_TRUE(ReadWholeFile(folder + "in/" + name) == bytes);
    EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
  }
}

TEST_P(DccServerTest, AChatTalksBothWays) {
  ASSERT_TRUE(ExecuteCommand(anna, "", "/CHAT bruno"));
  // One chat window opens on each side.
  ASSERT_TRUE(WaitFor([&] { return OpenDccWindowsOf<TDCCChatForm>().size() == 2; }));
  auto chats = OpenDccWindowsOf<TDCCChatForm>();
  TDCCChatForm& annas = *chats[0];
  TDCCChatForm& brunos = *chats[1];
  EXPECT_EQ(brunos.Target(), "anna");
  ASSERT_TRUE(WaitFor([&] { return annas.IsConnected() && brunos.IsConnected(); }));
  annas.SendText("ciao bruno");
  brunos.SendText("ciao anna, è bello");
  // Nicks appear coloured (code 3, colour 2) and reset by code 15.
  ASSERT_TRUE(WaitFor([&] { return ViewShows(brunos.View(), "<\x03" "2anna\x0F> ciao bruno"); }));
  ASSERT_TRUE(WaitFor([&] { return ViewShows(annas.View(), "<\x03" "2bruno\x0F> ciao anna, è bello"); }));
}

INSTANTIATE_TEST_SUITE_P(Servers, DccServerTest, ::testing::Values(ServerKind::Ngircd, ServerKind::Irc2),
                         [](const auto& info) { return info.param == ServerKind::Ngircd ? "ngircd" : "irc2"; });

}  // namespace
