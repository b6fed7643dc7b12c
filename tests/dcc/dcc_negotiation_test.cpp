// Offers made and offers received over a registered link: what goes out,
// which questions open, and which windows come of the answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/global_data.h"
#include "dcc/chat_line_splitter.h"
#include "dcc/dcc_chat_form.h"
#include "dcc/dcc_conference_form.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "irc/commands/command_interpreter.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/byte_peer.h"
#include "support/dcc_test_windows.h"
#include "support/link_fixture.h"
#include "support/scripted_dcc_dialogs.h"
#include "text/message_categories.h"

namespace {

// Fixture for offers over the registered link. Each test gets its own receive folder named in
// prefs.ini and scripted dialogs that record every question and answer. A negotiation is bound to
// those dialogs, and its conference component logs each call into componentCalls.
class DccNegotiationTest : public LinkFixture {
 protected:
  // The folder ends in "/" because the tests build expected paths as folder + name. RecvPath
  // points at it so that a file question proposes this folder.
  void SetUp() override {
    LinkFixture::SetUp();
    folder = MakeTempFolder("murmel-dcc") + "/";
    home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\n");
  }
  // Windows are closed and the loop is drained before the link goes. The folder is removed last,
  // once no receive window can still be writing into it.
  void TearDown() override {
    CloseAllDccWindows();
    platform::RunLoopUntilIdle(100);
    LinkFixture::TearDown();
    std::filesystem::remove_all(folder);
  }

  // Returns the full path of a file holding `size` bytes of 'a'. The size is what the offer then
  // announces, for example 1500 bytes.
  std::string WriteFile(const std::string& name, std::size_t size) {
    const std::string path = folder + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    for (std::size_t i = 0; i < size; ++i) std::fputc('a', f);
    std::fclose(f);
    return path;
  }

  // An offer from bob, answered at the next idle turn.
  void Offered(const std::string& ctcp) {
    // Recv feeds the line as if it came from the server. The question is only queued on the idle
    // commands, so running them here makes each call ask its question before returning.
    Recv(":bob!bob@example.org PRIVMSG me :\x01" + ctcp + "\x01");
    IdleCommands().ExecutePending();
  }

  // bob offers a chat from `peer`, which the window has reached.
  TDCCChatForm& AcceptedChatWith(BytePeer& peer) {
    const int port = peer.Listen();
    Offered("DCC CHAT chat 2130706433 " + std::to_string(port));
    EXPECT_TRUE(peer.Accept());
    return *OpenDccWindowsOf<TDCCChatForm>().at(0);
  }

  std::string folder;
  ScriptedDccDialogs dialogs;
  std::vector<std::string> componentCalls;
  // Declared after dialogs and componentCalls, so both already exist when the negotiation is built
  // with them.
  TDccNegotiation negotiation{dialogs, [this] { return std::make_unique<RecordingConferenceComponent>(componentCalls); }};
};

// The space in "my file.txt" becomes "_" in the offer. Port() is text here, spliced straight into
// the expected line.
TEST_F(DccNegotiationTest, OfferingAFileSendsItsNameAddressPortAndSize) {
  const std::string path = WriteFile("my file.txt", 1500);
  ASSERT_TRUE(ExecuteCommand(link, "", "/SEND bob " + path));
  auto senders = OpenDccWindowsOf<TDCCSendForm>();
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_TRUE(senders[0]->Listening());
  EXPECT_TRUE(Sent("PRIVMSG bob :\x01" "DCC SEND my_file.txt 2130706433 " + senders[0]->Port() + " 1500\x01"));

  // The other side's dialog shows 2 Kbytes.
  Offered("DCC SEND my_file.txt 2130706433 " + senders[0]->Port() + " 1500");
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_EQ(dialogs.fileQuestions[0].kilobytes, 2u);
  EXPECT_EQ(dialogs.fileQuestions[0].fileName, "my_file.txt");
  EXPECT_EQ(dialogs.fileQuestions[0].peer.userHost, "bob@example.org");
  EXPECT_EQ(dialogs.fileQuestions[0].peer.dottedAddress, "127.0.0.1");
  EXPECT_EQ(dialogs.fileQuestions[0].folder, folder);
  EXPECT_TRUE(dialogs.fileQuestions[0].timedCancel);
  EXPECT_EQ(dialogs.fileQuestions[0].cancelSeconds, 60);
}

// A missing file ends in an error box. An empty path opens the file dialog for the nick, and with
// no chosen file nothing is offered. Nothing goes out and no window opens in either case.
TEST_F(DccNegotiationTest, FilesThatCannotBeOfferedSendNothing) {
  const std::size_t mark = SentMark();
  negotiation.OfferDccSend(link, "bob", folder + "missing.txt");
  EXPECT_EQ(RecordedUIServices().errorBoxes, std::vector<std::string>{"File inesistente o in uso"});
  dialogs.chosenFile.reset();
  negotiation.OfferDccSend(link, "bob", "");  // the file dialog cancelled
  EXPECT_EQ(dialogs.fileChoices, std::vector<std::string>{"bob"});
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{});
  EXPECT_EQ(OpenDccWindowCount(), 0);
}

// "/con" in a path once named a device; here it is only a folder's name.
TEST_F(DccNegotiationTest, AFolderNamedLikeADeviceIsNoObstacle) {
  // Only the folder's name starts with "con"; the offer still goes out with the file's bare name.
  std::filesystem::create_directory(folder + "contratti");
  negotiation.OfferDccSend(link, "bob", WriteFile("contratti/firmato.pdf", 10));
  EXPECT_TRUE(Sent("PRIVMSG bob :\x01" "DCC SEND firmato.pdf 2130706433 "));
}

// The remembered nicks drop a repeat that differs only in case and keep the first spelling. So
// "Carla" then "carla" then "dario" leaves two entries in that order. The nick chosen in the
// dialog is the one the offer goes to.
TEST_F(DccNegotiationTest, TheFileDialogRemembersTheNicksFilesWentTo) {
  dialogs.chosenFile = TFileAndNick{WriteFile("a.txt", 3), "Carla"};
  negotiation.OfferDccSend(link, "", "");
  dialogs.chosenFile = TFileAndNick{WriteFile("b.txt", 3), "carla"};
  negotiation.OfferDccSend(link, "", "");
  dialogs.chosenFile = TFileAndNick{WriteFile("c.txt", 3), "dario"};
  negotiation.OfferDccSend(link, "", "");
  EXPECT_EQ(negotiation.RecentNicks(), (std::vector<std::string>{"Carla", "dario"}));
  EXPECT_TRUE(Sent("PRIVMSG dario :\x01" "DCC SEND c.txt 2130706433 "));
}

TEST_F(DccNegotiationTest, OffersThatAreBrokenOrHostileOpenNoDialog) {
  // Refused in turn: address 0, an address that is not a number, port 80 (below 1024), a port that
  // is not a number, the names ".." and "/", a chat at address 0, a chat on port 1023, and a
  // conference whose address is not a number.
  const char* offers[] = {
      "DCC SEND a.txt 0 5000 10",     "DCC SEND a.txt abc 5000 10",   "DCC SEND a.txt 2130706433 80 10",
      "DCC SEND a.txt 2130706433 x 10", "DCC SEND .. 2130706433 5000 10", "DCC SEND / 2130706433 5000 10",
      "DCC CHAT chat 0 5000",         "DCC CHAT chat 2130706433 1023", "DCC CHAT CONFERENCE abc",
  };
  for (const char* offer : offers) Offered(offer);
  EXPECT_TRUE(dialogs.fileQuestions.empty());
  EXPECT_TRUE(dialogs.chatQuestions.empty());
  EXPECT_TRUE(dialogs.conferenceQuestions.empty());

  // A name with folders keeps only its last part, whichever separator.
  Offered("DCC SEND ../../.bashrc 2130706433 5000 10");
  Offered("DCC SEND ..\\..\\win.ini 2130706433 5000 10");
  ASSERT_EQ(dialogs.fileQuestions.size(), 2u);
  EXPECT_EQ(dialogs.fileQuestions[0].fileName, ".bashrc");
  EXPECT_EQ(dialogs.fileQuestions[1].fileName, "win.ini");
}

TEST_F(DccNegotiationTest, ADeviceNameIsRefusedWithTheBusyNotice) {
  // The name's last component is "x", yet the offer is refused outright. No question opens; the
  // only answer is the coloured busy notice sent back to bob.
  Offered("DCC SEND c:/con/x 2130706433 5000 10");
  EXPECT_TRUE(dialogs.fileQuestions.empty());
  EXPECT_TRUE(Sent("NOTICE bob :\x01" "DCC \x03" "5Il sistema è occupato, riprovare più tardi\x01"));
}

// The busy notice is an automatic CTCP answer like any other: a stream of
// such offers gets no more notices than the flood gate lets out, and none
// when the user wants no CTCP answers.
TEST_F(DccNegotiationTest, BusyNoticesPassTheCtcpFloodGate) {
  // Each case sets the [Protections] lines of prefs.ini and the number of busy notices expected
  // out of forty refused offers.
  const struct {
    const char* name;
    const char* protections;
    int notices;
  } cases[] = {
      {"defaults: five in ten seconds", "", 5},
      {"no CTCP answers", "CtcpDontReply=1\n", 0},
      {"answers to PING only", "CtcpOnlyPing=1\n", 0},
  };
  // Each case moves the fake clock 100 seconds on. That puts the notices of the case before well
  // outside the ten-second window, so every case starts with the gate empty.
  std::int64_t seconds = 1'800'000'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\n[Protections]\n" + c.protections);
    platform::SetFakeClock(seconds += 100, 1'000'000);
    const std::size_t mark = SentMark();
    // All forty offers arrive at the same fake instant. With the defaults only the first five
    // notices pass, and with CtcpDontReply or CtcpOnlyPing none do.
    for (int i = 0; i < 40; ++i) Offered("DCC SEND c:/con/x" + std::to_string(i) + " 2130706433 5000 10");
    int notices = 0;
    for (const std::string& line : SentSince(mark)) notices += line.find("NOTICE bob") != std::string::npos;
    EXPECT_EQ(notices, c.notices);
  }
  EXPECT_TRUE(dialogs.fileQuestions.empty());
}

// The file already exists, so accepting into the folder raises the overwrite question about folder
// + "foto.jpg".
TEST_F(DccNegotiationTest, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  WriteFile("foto.jpg", 5);
  dialogs.folders = {folder, folder, folder};
  // "No" leads to a second file question, which takes the next scripted folder. "Cancel" then ends
  // the offer. That is why there are two file questions, two overwrite questions and no window.
  dialogs.overwriteAnswers = {TOverwriteAnswer::No, TOverwriteAnswer::Cancel};
  Offered("DCC SEND foto.jpg 2130706433 5000 100");
  // No asks the whole question again; Cancel ends it without a window.
  EXPECT_EQ(dialogs.fileQuestions.size(), 2u);
  EXPECT_EQ(dialogs.overwriteQuestions, (std::vector<std::string>{folder + "foto.jpg", folder + "foto.jpg"}));
  EXPECT_EQ(OpenDccWindowCount(), 0);

  BytePeer peer;
  const int port = peer.Listen();
  dialogs.folders = {folder};
  // With "Yes" a receive window opens on the existing path with the offered size of 100. It
  // connects to the peer's port straight away.
  dialogs.overwriteAnswers = {TOverwriteAnswer::Yes};
  Offered("DCC SEND foto.jpg 2130706433 " + std::to_string(port) + " 100");
  auto receivers = OpenDccWindowsOf<TDCCRecvForm>();
  ASSERT_EQ(receivers.size(), 1u);
  EXPECT_EQ(receivers[0]->TargetPath(), folder + "foto.jpg");
  EXPECT_EQ(receivers[0]->Size(), 100u);
  EXPECT_TRUE(peer.Accept());  // it connects at once
}

TEST_F(DccNegotiationTest, DeclinedOffersLeaveNoTraceAndSendNothing) {
  // Chats and conferences are refused in the dialog, and the file question is left unanswered.
  // Every kind opens its one question, yet no window and no NOTICE follow.
  dialogs.acceptChats = false;
  dialogs.acceptConferences = false;
  const std::size_t mark = SentMark();
  Offered("DCC SEND foto.jpg 2130706433 5000 100");  // declined, or timed out
  Offered("DCC CHAT chat 2130706433 5000");
  Offered("DCC CHAT conference 2130706433");
  EXPECT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_EQ(dialogs.chatQuestions.size(), 1u);
  EXPECT_EQ(dialogs.conferenceQuestions.size(), 1u);
  EXPECT_EQ(OpenDccWindowCount(), 0);
  for (const std::string& line : SentSince(mark)) EXPECT_EQ(line.find("NOTICE"), std::string::npos) << line;
}

// Twenty offers at once: one question at a time, even when a dialog's own
// event loop reaches the idle turn, and only five wait on the link; the
// others are declined at once, each with a line, and nothing goes back.
TEST_F(DccNegotiationTest, OffersAreAskedOneAtATimeAndOnlySoManyWait) {
  // Running the idle queue from inside an open dialog copies a nested event loop. mostOpenAtOnce
  // then shows whether a second question could open over the first.
  dialogs.whileOpen = [] { IdleCommands().ExecutePending(); };
  const std::size_t mark = SentMark();
  for (int i = 0; i < 20; ++i)
    Recv(":bob!bob@example.org PRIVMSG me :\x01" "DCC SEND f" + std::to_string(i) + " 2130706433 5000 1\x01");
  platform::RunLoopUntilIdle(100);
  // Only five offers wait on the idle queue; the other fifteen were refused on arrival. Running
  // the queue asks them in arrival order, so the fifth question is "f4".
  EXPECT_EQ(IdleCommands().Count(), 5u);
  IdleCommands().ExecutePending();
  ASSERT_EQ(dialogs.fileQuestions.size(), 5u);
  EXPECT_EQ(dialogs.fileQuestions[4].fileName, "f4");
  EXPECT_EQ(dialogs.mostOpenAtOnce, 1);
  int declined = 0;
  TIRCView& server = link.ServerWindow().View();
  // Each refusal leaves one line in the server window; none sends anything to bob.
  for (int i = 0; i < server.Count(); ++i)
    declined += server.Line(i).Text().find("Rifiutata l'offerta di file f") != std::string::npos;
  EXPECT_EQ(declined, 15);
  EXPECT_TRUE(ServerShows("- Rifiutata l'offerta di file f19 da\x03" "2 bob\x0F: ci sono già 5 domande DCC in attesa"));
  for (const std::string& line : SentSince(mark)) EXPECT_EQ(line.find("NOTICE"), std::string::npos) << line;

  // Answered questions make room again, for every kind of offer.
  Offered("DCC CHAT chat 2130706433 5000");
  Offered("DCC CHAT conference 2130706433");
  EXPECT_EQ(dialogs.chatQuestions.size(), 1u);
  EXPECT_EQ(dialogs.conferenceQuestions.size(), 1u);
}

// Chat offers waiting for their question count as file offers do.
TEST_F(DccNegotiationTest, ChatOffersWaitingAreBoundedToo) {
  // The window limit is raised so that only the waiting bound decides which offers are refused.
  home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\n[Query]\nNewWindowsMax=100\n");
  // The seven chat offers come from different nicks, c0 to c6. c0 to c4 fill the five places, so
  // c5, c6 and then bob's conference are refused with a server line.
  for (int i = 0; i < 7; ++i)
    Recv(":c" + std::to_string(i) + "!u@h PRIVMSG me :\x01" "DCC CHAT chat 2130706433 5000\x01");
  Recv(":bob!bob@example.org PRIVMSG me :\x01" "DCC CHAT CONFERENCE 2130706433\x01");
  platform::RunLoopUntilIdle(100);
  EXPECT_EQ(IdleCommands().Count(), 5u);
  EXPECT_TRUE(ServerShows("- Rifiutata l'offerta di chat privata da\x03" "2 c5"));
  EXPECT_TRUE(ServerShows("- Rifiutata l'offerta di chat audio/video da\x03" "2 bob"));
  IdleCommands().ExecutePending();
  EXPECT_EQ(dialogs.chatQuestions.size(), 5u);
  EXPECT_TRUE(dialogs.conferenceQuestions.empty());
}

// The chat and conference questions keep the file question's clock.
TEST_F(DccNegotiationTest, ChatQuestionsDeclineByThemselvesAsFileQuestionsDo) {
  // prefs.ini is rewritten between the two offers and each question reads it when it is asked. The
  // chat gets timed cancel with 15 seconds; the conference, with RecvTimedCancel=0, gets none.
  home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\nRecvCancelTime=15\n");
  Offered("DCC CHAT chat 2130706433 5000");
  home.WriteFile("prefs.ini", "[DCC]\nRecvPath=" + folder + "\nRecvTimedCancel=0\n");
  Offered("DCC CHAT CONFERENCE 2130706433");
  ASSERT_EQ(dialogs.declineTimes.size(), 2u);
  EXPECT_TRUE(dialogs.declineTimes[0].timedCancel);
  EXPECT_EQ(dialogs.declineTimes[0].cancelSeconds, 15);
  EXPECT_FALSE(dialogs.declineTimes[1].timedCancel);
}

// A name with a right-to-left override reads "...exe.txt" on screen while
// it ends in ".exe": invisible characters go before the name is shown or
// saved, and the user is told.
TEST_F(DccNegotiationTest, InvisibleCharactersLeaveOfferedNamesAndTheUserIsTold) {
  BytePeer peer;
  const int port = peer.Listen();
  dialogs.folders = {folder};
  // U+202E is dropped from the name. The question shows "fototxt.exe" with nameCleaned set, and
  // the receive window saves under that same name.
  Offered("DCC SEND foto\u202Etxt.exe 2130706433 " + std::to_string(port) + " 100");
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_EQ(dialogs.fileQuestions[0].fileName, "fototxt.exe");
  EXPECT_TRUE(dialogs.fileQuestions[0].nameCleaned);
  EXPECT_TRUE(ServerShows("- Dal nome del file offerto da\x03" "2 bob\x0F sono stati tolti caratteri invisibili o di "
                          "direzione del testo:\x03" "2 fototxt.exe"));
  auto receivers = OpenDccWindowsOf<TDCCRecvForm>();
  ASSERT_EQ(receivers.size(), 1u);
  EXPECT_EQ(receivers[0]->TargetPath(), folder + "fototxt.exe");

  // A clean name is not flagged, and says nothing.
  Offered("DCC SEND perché.txt 2130706433 5000 100");
  ASSERT_EQ(dialogs.fileQuestions.size(), 2u);
  EXPECT_EQ(dialogs.fileQuestions[1].fileName, "perché.txt");
  EXPECT_FALSE(dialogs.fileQuestions[1].nameCleaned);
  EXPECT_FALSE(ServerShows("perché.txt"));
}

TEST_F(DccNegotiationTest, AChatOfferedAndAcceptedConnectsBothWindows) {
  ASSERT_TRUE(ExecuteCommand(link, "", "/CHAT bob"));
  auto offered = OpenDccWindowsOf<TDCCChatForm>();
  ASSERT_EQ(offered.size(), 1u);
  TDCCChatForm& mine = *offered[0];
  EXPECT_EQ(mine.BuildCaption(), "bob - 127.0.0.1:" + mine.Port());
  EXPECT_EQ(mine.View().Line(0).Text(), "- In ascolto sulla porta\x03" "2 " + mine.Port() + "\x0F ...");
  EXPECT_TRUE(Sent("PRIVMSG bob :\x01" "DCC CHAT chat 2130706433 " + mine.Port() + "\x01"));
  EXPECT_EQ(mine.WaitingText(), "In attesa di connessione...");

  // bob's offer names our own port, so the window that accepts it connects back to the first one
  // inside this process. The newer window comes second in the list.
  Offered("DCC CHAT chat 2130706433 " + mine.Port());
  ASSERT_EQ(dialogs.chatQuestions.size(), 1u);
  EXPECT_EQ(dialogs.chatQuestions[0].nick, "bob");
  auto chats = OpenDccWindowsOf<TDCCChatForm>();
  ASSERT_EQ(chats.size(), 2u);
  TDCCChatForm& theirs = *chats[1];
  EXPECT_EQ(theirs.BuildCaption(), "bob - bob@example.org");
  EXPECT_EQ(theirs.View().Line(0).Text(), "- Connessione all'host\x03" "2 127.0.0.1\x0F sulla porta\x03" "2 " +
                                              mine.Port() + "\x0F in corso ...");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return mine.IsConnected() && theirs.IsConnected(); }, 3000));
  EXPECT_TRUE(Shows(mine.View(), "\x03" "3- Connessione eseguita a\x03" "2 127.0.0.1"));
  EXPECT_TRUE(Shows(theirs.View(), "\x03" "3- Connessione eseguita."));

  // The bold control byte \x02 is kept both in our echo and in what the other window shows. "/me
  // saluta" arrives as an action line.
  mine.SendText("ciao \x02" "bob");
  EXPECT_TRUE(Shows(mine.View(), "<\x03" "2me\x0F> ciao \x02" "bob"));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return Shows(theirs.View(), "<\x03" "2bob\x0F> ciao \x02" "bob"); }, 3000));
  theirs.SendText("/me saluta");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return Shows(mine.View(), "* \x03" "2bob \x0Fsaluta"); }, 3000));

  // Closing one side drops the other's connection, and its waiting text turns to "Disconnesso!".
  theirs.CloseWindow();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !mine.IsConnected(); }, 3000));
  EXPECT_EQ(mine.WaitingText(), "Disconnesso!");
}

TEST_F(DccNegotiationTest, ChatLinesAreCutAtLineEndsWhateverTheReads) {
  BytePeer peer;
  TDCCChatForm& chat = AcceptedChatWith(peer);
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.IsConnected(); }, 3000));
  const int before = chat.View().Count();
  // The 50 ms pause lets "hel" arrive in a read of its own. "hello" is only shown once the rest of
  // the line comes.
  peer.Send("hel");
  platform::RunLoopUntil([] { return false; }, 50);
  // Three new lines result: "hello", "bye" and the action. The empty lines, and the VERSION
  // request, add none to the view.
  peer.Send("lo\r\nbye\n\r\n\r\n\x01" "ACTION waves\x01\r\n\x01VERSION\x01\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.View().Count() == before + 3; }, 3000));
  // Line 0 is the newest.
  EXPECT_EQ(chat.View().Line(2).Text(), "<\x03" "2bob\x0F> hello");
  EXPECT_EQ(chat.View().Line(1).Text(), "<\x03" "2bob\x0F> bye");
  EXPECT_EQ(chat.View().Line(0).Text(), "* \x03" "2bob \x0Fwaves");
  EXPECT_EQ(chat.View().Line(0).Category(), mcAction);

  // Commands go to the server, not to the peer.
  chat.SendText("/whois bob");
  EXPECT_TRUE(Sent("WHOIS bob"));
  EXPECT_EQ(peer.ReceiveFor(50), "");
  chat.SendText("ok");
  EXPECT_EQ(peer.Receive(4), "ok\r\n");
}

// A peer that sends and sends without a line end: the window shows what
// came in pieces of the bound, keeps no more than that waiting, and the
// link goes on meanwhile.
TEST_F(DccNegotiationTest, AChatPeerThatNeverEndsALineIsCutAtTheBound) {
  BytePeer peer;
  TDCCChatForm& chat = AcceptedChatWith(peer);
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.IsConnected(); }, 3000));
  const int before = chat.View().Count();
  // kLongestLine is the most a chat keeps waiting without a line end.
  constexpr std::size_t kBound = TChatLineSplitter::kLongestLine;
  // 4 × kBound + 10 bytes with no line end should give four full lines of kBound bytes each and
  // leave 10 bytes waiting. They are sent in pieces of 100000 bytes.
  const std::string endless(4 * kBound + 10, 'z');
  for (std::size_t at = 0; at < endless.size(); at += 100000) peer.Send(endless.substr(at, 100000));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.View().Count() == before + 4; }, 5000));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(chat.View().Line(i).Text(), "<\x03" "2bob\x0F> " + std::string(kBound, 'z'));
  // The link is not held up.
  const std::size_t mark = SentMark();
  // The PING still goes out while the chat holds the ten bytes, so reading the endless peer did
  // not stop the link.
  EXPECT_TRUE(ExecuteCommand(link, "", "/PING bob"));
  EXPECT_TRUE(SentAfter(mark, "PRIVMSG bob :\x01PING"));
  // The ten bytes left wait for their line end.
  peer.Send("!\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.View().Count() == before + 5; }, 3000));
  EXPECT_EQ(chat.View().Line(0).Text(), "<\x03" "2bob\x0F> zzzzzzzzzz!");
}

TEST_F(DccNegotiationTest, TwoChatsKeepTheirHalfLinesApart) {
  BytePeer first, second;
  const int firstPort = first.Listen(), secondPort = second.Listen();
  // Two chats: bob's through Offered, and carl's, which is only received and then asked by running
  // the idle queue.
  Offered("DCC CHAT chat 2130706433 " + std::to_string(firstPort));
  Recv(":carl!c@h PRIVMSG me :\x01" "DCC CHAT chat 2130706433 " + std::to_string(secondPort) + "\x01");
  IdleCommands().ExecutePending();
  ASSERT_TRUE(first.Accept());
  ASSERT_TRUE(second.Accept());
  auto chats = OpenDccWindowsOf<TDCCChatForm>();
  ASSERT_EQ(chats.size(), 2u);
  // Each peer sends a half line, then, after a pause, its end. Each window joins only its own
  // pieces: bob's shows "uno fine" and nothing of "due".
  first.Send("uno ");
  second.Send("due ");
  platform::RunLoopUntil([] { return false; }, 50);
  first.Send("fine\n");
  second.Send("fine\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return Shows(chats[1]->View(), "due fine"); }, 3000));
  EXPECT_TRUE(Shows(chats[0]->View(), "<\x03" "2bob\x0F> uno fine"));
  EXPECT_FALSE(Shows(chats[0]->View(), "due"));
}

TEST_F(DccNegotiationTest, ConferencesCallTheOffersAddress) {
  // A conference offer carries our address and no port. Opening our window initialises the
  // component once.
  ASSERT_TRUE(ExecuteCommand(link, "", "/CONFERENCE bob"));
  EXPECT_TRUE(Sent("PRIVMSG bob :\x01" "DCC CHAT CONFERENCE 2130706433\x01"));
  auto conferences = OpenDccWindowsOf<TDCCConferenceForm>();
  ASSERT_EQ(conferences.size(), 1u);
  EXPECT_EQ(conferences[0]->Caption(), "bob - 127.0.0.1:Conference");
  EXPECT_EQ(componentCalls, std::vector<std::string>{"Initialize"});

  componentCalls.clear();
  // Accepting bob's offer builds a second component, which is initialised and then asked to call
  // the offer's address as received.
  Offered("DCC CHAT CONFERENCE 2130706433");
  ASSERT_EQ(dialogs.conferenceQuestions.size(), 1u);
  conferences = OpenDccWindowsOf<TDCCConferenceForm>();
  ASSERT_EQ(conferences.size(), 2u);
  EXPECT_EQ(conferences[1]->Caption(), "bob - bob@example.org");
  EXPECT_EQ(componentCalls, (std::vector<std::string>{"Initialize", "CreateCall 2130706433"}));
}

// With the settings of a new installation: the receive folder in the home
// is made when the program starts, and made again if it went meanwhile,
// before the question shows it; the file accepted is written there.
class DccFactoryReceiveTest : public LinkFixture {
 protected:
  // No prefs.ini is written here, so the settings of a new installation apply.
  void TearDown() override {
    CloseAllDccWindows();
    platform::RunLoopUntilIdle(100);
    LinkFixture::TearDown();
  }
};

TEST_F(DccFactoryReceiveTest, AFileAcceptedWithFactorySettingsIsWritten) {
  // The default receive folder is "Archivio Dati/" in the home. It does not exist until a
  // negotiation is built; building one creates it.
  const std::string folder = GlobalData().RecvPath();
  ASSERT_EQ(folder, home.Path() + "Archivio Dati/");
  ASSERT_FALSE(std::filesystem::exists(folder));
  ScriptedDccDialogs dialogs;
  std::vector<std::string> calls;
  TDccNegotiation negotiation{dialogs, [&calls] { return std::make_unique<RecordingConferenceComponent>(calls); }};
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // The folder is removed again, and whileOpen checks it while the file question is open. The
  // negotiation has to make the folder anew before asking.
  std::filesystem::remove_all(folder);
  bool thereWhenAsked = false;
  dialogs.whileOpen = [&] { thereWhenAsked = std::filesystem::is_directory(folder); };
  dialogs.folders = {folder};  // "Accetta" with the folder proposed
  BytePeer sender;
  const int port = sender.Listen();
  Recv(":bob!bob@example.org PRIVMSG me :\x01" "DCC SEND nota.txt 2130706433 " + std::to_string(port) + " 5\x01");
  IdleCommands().ExecutePending();
  ASSERT_EQ(dialogs.fileQuestions.size(), 1u);
  EXPECT_EQ(dialogs.fileQuestions[0].folder, folder);
  EXPECT_TRUE(thereWhenAsked);
  ASSERT_TRUE(sender.Accept());
  // After the five bytes the receiver acknowledges with a four-byte count, 5, most significant
  // byte first. The window then closes by itself with the file written and no error box.
  sender.Send("ciao!");
  EXPECT_EQ(sender.Receive(4), std::string("\0\0\0\5", 4));
  EXPECT_TRUE(platform::RunLoopUntil([] { return OpenDccWindowCount() == 0; }, 3000));
  EXPECT_EQ(ReadWholeFile(folder + "nota.txt"), "ciao!");
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
}

}  // namespace
