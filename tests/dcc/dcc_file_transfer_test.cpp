// The receive and send windows over real loopback connections: each against
// the other, and each against a raw peer that shows the acknowledgements,
// cut connections, oversized and garbled traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "dcc/dcc_transfer_text.h"
#include "irc/desktop_port/installed_desktop.h"
#include "platform/event_loop.h"
#include "support/byte_peer.h"
#include "support/test_app.h"

namespace {

std::string Ack(std::uint64_t count) {
  // The running byte count in the four bytes sent on the wire; only four bytes are copied, so a
  // count must fit in 32 bits.
  const auto bytes = DccAcknowledgement(count);
  return std::string(reinterpret_cast<const char*>(bytes.data()), 4);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Each 32-bit random word is narrowed to one char; seeding makes every case's content
  // repeatable.
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class DccFileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    // The trailing slash lets file names be appended directly.
    folder = MakeTempFolder("murmel-dcc") + "/";
  }
  void TearDown() override {
    // Lets pending socket and timer events run out before windows queued for deletion are freed
    // and the folder is removed.
    platform::RunLoopUntilIdle(200);
    ReleaseDeferredDeletes();
    std::filesystem::remove_all(folder);
  }

  std::string WriteSource(const std::string& name, const std::string& bytes) {
    const std::string path = folder + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  std::unique_ptr<TDCCSendForm> Sender(const std::string& path, int packetSize) {
    // The block size reaches the sender through the PacketSize setting in prefs.ini, written here
    // before the form is created.
    home.WriteFile("prefs.ini", "[DCC]\nPacketSize=" + std::to_string(packetSize) + "\n");
    auto sender = std::make_unique<TDCCSendForm>();
    // A readable file plus a nick leave the form listening; the refused-file test shows that
    // SetNick alone does not start it.
    EXPECT_TRUE(sender->SetFile(path));
    sender->SetNick("bob");
    EXPECT_TRUE(sender->Listening());
    return sender;
  }

  std::unique_ptr<TDCCRecvForm> Receiver(std::uint64_t size, int port, const std::string& name = "got.bin") {
    // The receiver connects out to the given port at the loopback offer address and writes into
    // the test folder.
    auto receiver = std::make_unique<TDCCRecvForm>(folder + name, "anna", size, kLoopbackOfferAddress,
                                                   std::to_string(port));
    receiver->Start();
    return receiver;
  }

  TempHome home;
  std::string folder;
};

TEST_F(DccFileTransferTest, TwoWindowsMoveFilesIntactWithEveryBlockSize) {
  struct Case {
    std::size_t size;
    int packet;
  };
  // Sizes cover an empty file, a short last block at 512, a file smaller than one 16384 block, and
  // 64 MiB.
  const Case cases[] = {{0, 512}, {1200, 512}, {5000, 512}, {5000, 16384}, {64u << 20, 16384}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in blocks of " + std::to_string(c.packet));
    const std::string bytes = RandomBytes(c.size, static_cast<unsigned>(c.size));
    auto sender = Sender(WriteSource("sent.bin", bytes), c.packet);
    auto receiver = Receiver(c.size, std::stoi(sender->Port()));
    // Both windows run on the one event loop, which is pumped until both report completion or 60 s
    // pass.
    const bool done = platform::RunLoopUntil([&] { return sender->Complete() && receiver->Complete(); }, 60000);
    ASSERT_TRUE(done) << sender->Sent() << " sent, " << sender->Acknowledged() << " acknowledged, " << receiver->Received() << " received";
    EXPECT_TRUE(sender->Closing());
    EXPECT_TRUE(receiver->Closing());
    EXPECT_EQ(receiver->Received(), c.size);
    EXPECT_TRUE(ReadWholeFile(folder + "got.bin") == bytes);
    EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
  }
}

// A finished transfer is news for the user at both ends: each tells the
// desktop, with the file's name and the other end's nick.
TEST_F(DccFileTransferTest, AFinishedTransferIsToldToTheDesktopAtBothEnds) {
  auto sender = Sender(WriteSource("relazione.pdf", RandomBytes(5000, 7)), 1024);
  auto receiver = Receiver(5000, std::stoi(sender->Port()), "ricevuta.pdf");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return sender->Complete() && receiver->Complete(); }, 10000));
  std::vector<std::string> told;
  for (const TDesktopNotice& notice : RecordedUIServices().notices) told.push_back(notice.summary + " | " + notice.body);
  // The two notices come in no fixed order, so they are sorted before comparing.
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<std::string>{"Trasferimento completato: relazione.pdf | Inviato a bob",
                                            "Trasferimento completato: ricevuta.pdf | Ricevuto da anna"}));
}

// Stop and wait: a block leaves only once everything before it is
// acknowledged, and a partial acknowledgement sends nothing.
TEST_F(DccFileTransferTest, SenderWaitsForTheAcknowledgementOfEachBlock) {
  const std::string bytes = RandomBytes(1200, 7);
  auto sender = Sender(WriteSource("a.bin", bytes), 512);
  EXPECT_EQ(sender->WaitingText(), "In attesa di connessione...");
  BytePeer peer;
  ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
  // On connection the first 512-byte block is sent at once.
  EXPECT_EQ(peer.Receive(512), bytes.substr(0, 512));
  EXPECT_EQ(sender->WaitingText(), "Connesso!");
  EXPECT_FALSE(sender->Listening());
  EXPECT_EQ(peer.ReceiveFor(100), "");
  // 300 is below the 512 sent, so nothing more is released.
  peer.Send(Ack(300));
  EXPECT_EQ(peer.ReceiveFor(100), "");
  // The next acknowledgement arrives in two pieces.
  peer.Send(Ack(512).substr(0, 1));
  EXPECT_EQ(peer.ReceiveFor(50), "");
  peer.Send(Ack(512).substr(1));
  EXPECT_EQ(peer.Receive(512), bytes.substr(512, 512));
  peer.Send(Ack(1024));
  // The last block holds the remaining 176 bytes of 1200.
  EXPECT_EQ(peer.Receive(176), bytes.substr(1024));
  // Progress counts thousandths of the file sent, not acknowledged: 1200 of 1200 gives 1000, while
  // completion still waits for Ack(1200).
  EXPECT_EQ(sender->Progress(), 1000);
  EXPECT_FALSE(sender->Complete());
  peer.Send(Ack(1200));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return sender->Complete(); }, 3000));
  // Once complete, the sender closes the connection.
  EXPECT_TRUE(peer.WaitForClose());
}

TEST_F(DccFileTransferTest, SenderStopsAtAReceiverThatGoesOrTalksNonsense) {
  const std::string bytes = RandomBytes(2000, 8);
  const std::string path = WriteSource("a.bin", bytes);
  {
    auto sender = Sender(path, 512);
    BytePeer peer;
    ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
    EXPECT_EQ(peer.Receive(512).size(), 512u);
    // The peer leaves after one block; the sender turns this into the interrupted text, both as
    // status and as caption.
    peer.Close();
    ASSERT_TRUE(platform::RunLoopUntil([&] { return sender->WaitingText() == "Trasferimento interrotto!!"; }, 3000));
    EXPECT_EQ(sender->Caption(), "Trasferimento interrotto!!");
    EXPECT_FALSE(sender->Closing());  // stays for the user to read
  }
  {
    auto sender = Sender(path, 512);
    BytePeer peer;
    ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
    EXPECT_EQ(peer.Receive(512).size(), 512u);
    peer.Send(Ack(0xFFFFFFFF));  // more than was ever sent
    ASSERT_TRUE(platform::RunLoopUntil([&] { return sender->WaitingText() == "Trasferimento interrotto!!"; }, 3000));
    EXPECT_FALSE(sender->Complete());
    EXPECT_TRUE(peer.WaitForClose());
  }
}

// A receiver whose acknowledgements cannot be true: the sender neither
// hangs nor claims success, and stops the transfer as interrupted; a
// receiver that only repeats itself is waited for, not believed ahead.
TEST_F(DccFileTransferTest, SenderNeverBelievesWrongAcknowledgements) {
  const std::string bytes = RandomBytes(1200, 10);
  const std::string path = WriteSource("a.bin", bytes);
  struct Case {
    const char* name;
    std::vector<std::string> sends;  // what the receiver says after each block it got
    bool closeAfter;
  };
  const Case cases[] = {
      {"one byte more than sent", {Ack(513)}, false},
      {"the whole size before it was sent", {Ack(1200)}, false},
      {"going backwards", {Ack(512), Ack(100)}, false},
      {"going back to zero", {Ack(512), Ack(0)}, false},
      {"garbage", {std::string("\xDE\xAD\xBE\xEF")}, false},
      {"three bytes, then gone", {std::string("\x00\x00\x02")}, true},
      {"everything but the last acknowledgement, then gone", {Ack(512), Ack(1024)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sender = Sender(path, 512);
    BytePeer peer;
    ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
    std::size_t got = 0;
    // Each send follows one 512-byte block. "going backwards", for instance, sends Ack(512) after
    // the first block and Ack(100) after the second.
    for (const std::string& said : c.sends) {
      got += peer.Receive(512).size();
      peer.Send(said);
    }
    if (c.closeAfter) {
      // Peers that then close first take whatever else the sender still sends, at most the
      // 176-byte tail.
      got += peer.Receive(176, 300).size();
      peer.Close();
    }
    ASSERT_TRUE(platform::RunLoopUntil([&] { return sender->WaitingText() == "Trasferimento interrotto!!"; }, 3000))
        << sender->Acknowledged() << " acknowledged";
    EXPECT_FALSE(sender->Complete());
    // The acknowledged count never passes the count sent, whatever the peer claimed.
    EXPECT_LE(sender->Acknowledged(), sender->Sent());
    EXPECT_LE(got, bytes.size());
    EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
  }

  // Repeating the last acknowledgement, however often, only waits.
  auto sender = Sender(path, 512);
  BytePeer peer;
  ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
  EXPECT_EQ(peer.Receive(512), bytes.substr(0, 512));
  std::string zeros;
  // A thousand repeats of an acknowledgement already known, in one write, must only wait.
  for (int i = 0; i < 1000; ++i) zeros += Ack(0);
  peer.Send(zeros);
  EXPECT_EQ(peer.ReceiveFor(100), "");
  EXPECT_EQ(sender->WaitingText(), "Connesso!");
  // Two equal acknowledgements in one write release a single block, not two.
  peer.Send(Ack(512) + Ack(512));
  EXPECT_EQ(peer.Receive(512), bytes.substr(512, 512));
  peer.Send(Ack(1024));
  EXPECT_EQ(peer.Receive(176), bytes.substr(1024));
  peer.Send(Ack(1200));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return sender->Complete(); }, 3000));
}

// A connection that fails under the transfer (here reset by the receiver)
// is no orderly leave: the error box, and the window goes.
TEST_F(DccFileTransferTest, SenderClosesWithTheErrorBoxWhenTheConnectionFails) {
  auto sender = Sender(WriteSource("a.bin", RandomBytes(2000, 9)), 512);
  BytePeer peer;
  ASSERT_TRUE(peer.Connect(std::stoi(sender->Port())));
  EXPECT_EQ(peer.Receive(512).size(), 512u);
  // A reset rather than a close: the sender shows the error box and closes, instead of showing the
  // interrupted text.
  peer.Reset();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !RecordedUIServices().errorBoxes.empty(); }, 3000));
  EXPECT_EQ(RecordedUIServices().errorBoxes, std::vector<std::string>{"Errore nell'apertura del file"});
  EXPECT_TRUE(sender->Closing());
  EXPECT_FALSE(sender->Complete());
  EXPECT_NE(sender->WaitingText(), "Trasferimento interrotto!!");
}

TEST_F(DccFileTransferTest, SenderRefusesWhatItCannotSend) {
  TDCCSendForm sender;
  // A missing file is refused, and the shown name becomes "Error".
  EXPECT_FALSE(sender.SetFile(folder + "missing.bin"));
  EXPECT_EQ(sender.FileName(), "Error");
  EXPECT_EQ(RecordedUIServices().errorBoxes, std::vector<std::string>{"File inesistente o in uso"});
  EXPECT_FALSE(sender.SetFile(folder));  // a folder is no file
  // 4 GiB: its counts would not fit the acknowledgements (a sparse file,
  // nothing is written).
  const std::string huge = folder + "huge.bin";
  // resize_file grows the empty file to 0x100000000 bytes, one more than the largest count that
  // four acknowledgement bytes can carry.
  std::filesystem::resize_file(WriteSource("huge.bin", ""), 0x100000000ull);
  RecordedUIServices().Reset();
  EXPECT_FALSE(sender.SetFile(huge));
  EXPECT_EQ(RecordedUIServices().errorBoxes,
            std::vector<std::string>{"Il file è troppo grande: una DCC porta al massimo 4 GB (4294967295 byte)"});
  sender.SetNick("bob");
  // After the refusals, SetNick starts no listener.
  EXPECT_FALSE(sender.Listening());
}

TEST_F(DccFileTransferTest, ClosingBeforeAnyoneConnectsStopsListening) {
  auto sender = Sender(WriteSource("a.bin", "abc"), 512);
  const int port = std::stoi(sender->Port());
  // Closing the window stops the listener, so a later connect to the same port fails.
  sender->CloseWindow();
  EXPECT_FALSE(sender->Listening());
  BytePeer peer;
  EXPECT_FALSE(peer.Connect(port));
}

// Reads of 2048, 2048 and 904 bytes are acknowledged with 2048, 4096 and
// 5000, and the last one completes the file.
TEST_F(DccFileTransferTest, ReceiverAcknowledgesEveryRead) {
  const std::string bytes = RandomBytes(5000, 9);
  BytePeer peer;
  // Here the test listens and the receiver connects to it.
  const int port = peer.Listen();
  auto receiver = Receiver(5000, port);
  EXPECT_EQ(receiver->Caption(), "Ricezione file da anna");
  ASSERT_TRUE(peer.Accept());
  std::size_t at = 0;
  for (std::size_t piece : {2048u, 2048u, 904u}) {
    peer.Send(bytes.substr(at, piece));
    at += piece;
    // Each acknowledgement is the running total: 2048, 4096, then 5000.
    EXPECT_EQ(peer.Receive(4), Ack(at));
  }
  EXPECT_TRUE(platform::RunLoopUntil([&] { return receiver->Complete(); }, 3000));
  EXPECT_TRUE(receiver->Closing());
  EXPECT_TRUE(ReadWholeFile(folder + "got.bin") == bytes);
  EXPECT_TRUE(peer.WaitForClose());
}

// 40 000 bytes waiting at once: every read is 2048 bytes at most and has its
// own acknowledgement.
TEST_F(DccFileTransferTest, ReceiverAcknowledgesEveryReadOfDataThatCameAtOnce) {
  const std::string bytes = RandomBytes(40000, 10);
  BytePeer peer;
  auto receiver = Receiver(bytes.size(), peer.Listen());
  ASSERT_TRUE(peer.Accept());
  peer.Send(bytes);
  std::string expected;
  // For 40000 bytes read 2048 at a time, 19 full reads acknowledge 2048 up to 38912, and a last
  // read of 1088 bytes acknowledges 40000.
  for (std::uint64_t count = 2048; count < bytes.size(); count += 2048) expected += Ack(count);
  expected += Ack(bytes.size());
  EXPECT_EQ(peer.Receive(expected.size()), expected);
  EXPECT_TRUE(platform::RunLoopUntil([&] { return receiver->Complete(); }, 3000));
  EXPECT_TRUE(ReadWholeFile(folder + "got.bin") == bytes);
}

TEST_F(DccFileTransferTest, ReceiverKeepsWhatArrivedWhenTheSenderMisbehaves) {
  {
    SCOPED_TRACE("the sender stops half-way");
    BytePeer peer;
    auto receiver = Receiver(5000, peer.Listen(), "half.bin");
    ASSERT_TRUE(peer.Accept());
    peer.Send(std::string(1000, 'x'));
    EXPECT_EQ(peer.Receive(4), Ack(1000));
    peer.Close();
    // The partial file stays on disk and the window stays open for the user.
    ASSERT_TRUE(platform::RunLoopUntil([&] { return !receiver->StatusText().empty(); }, 3000));
    EXPECT_EQ(receiver->StatusText(), "Trasferimento interrotto!!");
    EXPECT_FALSE(receiver->Closing());
    EXPECT_EQ(ReadWholeFile(folder + "half.bin"), std::string(1000, 'x'));
  }
  {
    SCOPED_TRACE("the sender sends more than it offered");
    BytePeer peer;
    auto receiver = Receiver(100, peer.Listen(), "more.bin");
    ASSERT_TRUE(peer.Accept());
    peer.Send(std::string(150, 'y'));
    ASSERT_TRUE(platform::RunLoopUntil([&] { return receiver->Complete(); }, 3000));
    // Bytes beyond the offered size are not written: the file holds exactly 100.
    EXPECT_EQ(ReadWholeFile(folder + "more.bin"), std::string(100, 'y'));
  }
  {
    SCOPED_TRACE("the disk is full");
    BytePeer peer;
    // Every write to /dev/full fails, which brings the write error box and closes the window.
    auto receiver = std::make_unique<TDCCRecvForm>("/dev/full", "anna", 100, kLoopbackOfferAddress,
                                                   std::to_string(peer.Listen()));
    receiver->Start();
    ASSERT_TRUE(peer.Accept());
    peer.Send("data");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return !RecordedUIServices().errorBoxes.empty(); }, 3000));
    EXPECT_EQ(RecordedUIServices().errorBoxes,
              std::vector<std::string>{"Errore nella creazione o scrittura del file"});
    EXPECT_TRUE(receiver->Closing());
  }
}

TEST_F(DccFileTransferTest, ReceiverFiguresAndCaptions) {
  BytePeer peer;
  auto receiver = Receiver(10000, peer.Listen());
  ASSERT_TRUE(peer.Accept());
  peer.Send(std::string(2000, 'z'));
  EXPECT_EQ(peer.Receive(4), Ack(2000));
  EXPECT_EQ(receiver->Caption(), "Ricezione file");
  // 2000 of 10000 bytes gives 200 thousandths.
  EXPECT_EQ(receiver->Progress(), 200);
  receiver->SetMinimized(true);
  // When minimized, the caption carries the path and the whole percent.
  EXPECT_EQ(receiver->Caption(), "Ricezione di " + folder + "got.bin [20%]");
  EXPECT_FALSE(receiver->FiguresShown());
  receiver->SpeedTick();  // 2000 bytes in 2 s: 1000 bps, 8000 left
  EXPECT_TRUE(receiver->FiguresShown());
  EXPECT_EQ(receiver->SpeedText(), "Velocità di ricezione: 1000 bps");
  EXPECT_EQ(receiver->TimeText(), "8 secondi alla fine del processo");
}

TEST_F(DccFileTransferTest, ReceivedFilesOpenWhenTheSettingsSaySo) {
  struct Case {
    const char* name;
    const char* prefs;
    bool opened;
  };
  const Case cases[] = {
      {"photo.jpg", "[DCC]\nDCCOpenFiles=1\n", true},
      {"setup.EXE", "[DCC]\nDCCOpenFiles=1\n", false},
      {"photo.jpg", "[DCC]\nDCCOpenFiles=0\n", false},
  };
  // An .EXE is not opened even with the setting on, so the extension check ignores case. A photo
  // opens only with DCCOpenFiles=1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("prefs.ini", c.prefs);
    RecordedUIServices().Reset();
    BytePeer peer;
    auto receiver = Receiver(3, peer.Listen(), c.name);
    ASSERT_TRUE(peer.Accept());
    peer.Send("abc");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return receiver->Complete(); }, 3000));
    EXPECT_EQ(RecordedUIServices().opened,
              c.opened ? std::vector<std::string>{folder + c.name} : std::vector<std::string>{});
  }
}

}  // namespace
