#pragma once
// A link registered on a scripted server, for tests that read like
// transcripts: lines from the server go in, and the test looks at what the
// windows show and what the link sent back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/desktop_notices.h"
#include "irc/windows/server_form.h"
#include "support/fake_irc_server.h"
#include "support/shown_lines.h"
#include "support/test_app.h"

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hands one server line to the link's pipeline, as the receive step does.
  void Recv(const std::string& line);
  // Waits until the server got a line containing `text`.
  bool Sent(const std::string& text) { return server.WaitForLine(text, 3000); }
  // The same for lines sent after the mark `first` (SentMark).
  bool SentAfter(std::size_t first, const std::string& text) { return server.WaitForLineAt(text, first, 3000) >= 0; }
  // A mark after everything the link has written so far (through Sync: a
  // line written a moment ago may not have reached the server yet). Lines
  // from the mark on are the ones the link writes from now on.
  std::size_t SentMark() { return static_cast<std::size_t>(Sync() + 1); }
  // Whether the link has sent such a line (after the first `first` ones) up
  // to now. It ends with a round trip, Sync, so that "no" means the line was
  // never written, not that it has not arrived yet.
  bool SentNow(const std::string& text, std::size_t first = 0);
  // Makes the link write a marker line and waits until the server has it:
  // TCP keeps the order, so everything the link wrote before has arrived.
  // Answers the marker's place among the server's lines; a marker that never
  // comes fails the test and answers -1.
  int Sync();
  // Exactly the lines the link wrote from the mark (SentMark) on, up to now,
  // the markers of Sync left out.
  std::vector<std::string> SentSince(std::size_t mark);
  // Hands one server line to the link, as Recv, and answers every line the
  // windows stored because of it, window after window.
  std::vector<TShownLine> RecvShown(const std::string& line);

  TChannelForm* Channel(const std::string& name);
  TChatForm* Window(const std::string& name);
  // Whether a view (or the server window) holds a line containing `text`.
  static bool Shows(TIRCView& view, const std::string& text);
  bool ServerShows(const std::string& text);
  // The nick list as displayed, top to bottom.
  static std::string Names(TChannelForm& window);
  // Makes the user a member (op when asked) of a channel, as a finished JOIN does.
  TChannelForm* JoinChannel(const std::string& channel, bool op = true);

  TempHome home;
  FakeIrcServer server;
  // The link's news goes to the desktop as the main window's links' does.
  TDesktopAttention attention;
  std::unique_ptr<TIRCServerLink> owned = std::make_unique<TIRCServerLink>();
  TIRCServerLink& link = *owned;

 private:
  int syncs_ = 0;
};
