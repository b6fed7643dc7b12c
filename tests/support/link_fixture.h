#pragma once
// A link registered on a scripted server, for tests that read like
// transcripts: lines from the server go in, and the test looks at what the
// windows show and what the link sent back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "irc/channel_form.h"
#include "irc/server_form.h"
#include "irc/server_link.h"
#include "irc/ui_services.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"

class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hands one server line to the link's pipeline, as the receive step does.
  void Recv(const std::string& line);
  // Waits until the server got a line containing `text`.
  bool Sent(const std::string& text) { return server.WaitForLine(text, 3000); }
  // Whether the server got such a line in the last moment (no waiting beyond a short settle).
  bool SentNow(const std::string& text);

  TChannelForm* Channel(const std::string& name);
  TChUserForm* Window(const std::string& name);
  // Whether a view (or the server window) holds a line containing `text`.
  static bool Shows(TIRCView& view, const std::string& text);
  bool ServerShows(const std::string& text);
  // The nick list as displayed, top to bottom.
  static std::string Names(TChannelForm& window);
  // Makes the user a member (op when asked) of a channel, as a finished JOIN does.
  TChannelForm* JoinChannel(const std::string& channel, bool op = true);

  TempHome home;
  FakeIrcServer server;
  std::unique_ptr<TIRCServerLink> owned = std::make_unique<TIRCServerLink>();
  TIRCServerLink& link = *owned;
};
