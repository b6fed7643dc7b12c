// What the link reads and writes on the wire: received lines are UTF-8 when
// valid and Windows-1252 otherwise, sent lines are in the network's charset.
#include <gtest/gtest.h>


#include "config/global_data.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/test_app.h"
#include "support/view_text.h"
#include "text/conversation_log.h"

namespace {

class WireCharsetTest : public LinkFixture {
 protected:
  // Bytes as the socket delivers them, then the event loop until the
  // windows show `expected`.
  bool ReceiveUntilShown(TIRCView& view, const std::string& bytes, const std::string& expected) {
    link.ReceiveBytes(bytes);
    return platform::RunLoopUntil([&] { return ViewShows(view, expected); }, 3000);
  }
};

}  // namespace

TEST_F(WireCharsetTest, ValidUtf8IsTakenAsItIsAndAnyOtherLineAsWindows1252) {
  GlobalData().WriteLogPath(home.Path() + "logs/");
  GlobalData().Write(settings::AutoChannel, true);
  TChannelForm* w = JoinChannel("#x");
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* name;
    std::string wire;  // the message as the sender's client wrote it
    std::string shown;
  };
  const Case cases[] = {
      {"UTF-8", "perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC", "perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC"},
      {"Windows-1252", "perch\xE9 \xE8 gi\xE0 \x80", "perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC"},
      {"Windows-1252 quotes", "\x93" "ciao\x94", "\xE2\x80\x9C" "ciao\xE2\x80\x9D"},
      // One invalid byte makes the whole line Windows-1252, valid pairs too.
      {"mixed", "\xC3\xA8 e \xE8", "\xC3\x83\xC2\xA8 e \xC3\xA8"},
      {"overlong slash", "a\xC0\xAF" "b", "a\xC3\x80\xC2\xAF" "b"},
      {"overlong three bytes", "a\xE0\x80\xAF", "a\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
      {"surrogate", "a\xED\xA0\x80", "a\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"above U+10FFFF", "a\xF4\x90\x80\x80", "a\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"cut at the end", "caf\xC3", "caf\xC3\x83"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A number per case, so that a line shown by an earlier case cannot count.
    const std::string tag = "<" + std::to_string(++n) + "> ";
    EXPECT_TRUE(ReceiveUntilShown(w->View(), ":bob!b@h PRIVMSG #x :" + tag + c.wire + "\r\n", tag + c.shown));
  }
  // The log holds what the window shows: UTF-8 both times.
  const std::string log = ReadWholeFile(LogFileName("#x", link.NetworkName()));
  EXPECT_NE(log.find("<1> " + cases[0].shown), std::string::npos) << log;
  EXPECT_NE(log.find("<2> " + cases[1].shown), std::string::npos) << log;
}

TEST_F(WireCharsetTest, AccentsReachWindowCaptions) {
  TChannelForm* w = JoinChannel("#x");
  ASSERT_NE(w, nullptr);
  link.ReceiveBytes(":bob!b@h TOPIC #x :Citt\xE0 e perch\xE9\r\n");
  EXPECT_TRUE(platform::RunLoopUntil(
      [&] { return w->BuildCaption().find("Citt\xC3\xA0 e perch\xC3\xA9") != std::string::npos; }, 3000))
      << w->BuildCaption();
  // Some networks allow letters beyond ASCII in nicks; either encoding opens
  // the same query.
  link.ReceiveBytes(":P\xC3\xA8ppe!p@h PRIVMSG me :ciao\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return Window("P\xC3\xA8ppe") != nullptr; }, 3000));
  EXPECT_EQ(Window("P\xC3\xA8ppe")->BuildCaption().rfind("P\xC3\xA8ppe - ", 0), 0u);
  link.ReceiveBytes(":P\xE8ppe!p@h PRIVMSG me :di nuovo\r\n");
  EXPECT_TRUE(platform::RunLoopUntil([&] { return ViewShows(Window("P\xC3\xA8ppe")->View(), "di nuovo"); }, 3000));
}

TEST_F(WireCharsetTest, WhatIsSentGoesOutInTheNetworksCharset) {
  struct Case {
    TWireCharset charset;
    const char* sent;
  };
  const Case cases[] = {
      {TWireCharset::Utf8, "PRIVMSG #x :perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC \xE2\x86\x92"},
      // One byte per letter; an arrow has no place in the code page.
      {TWireCharset::Windows1252, "PRIVMSG #x :perch\xE9 \xE8 gi\xE0 \x80 ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    link.SetCharset(c.charset);
    const std::size_t mark = SentMark();
    ASSERT_TRUE(link.SendLine("PRIVMSG #x :perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC \xE2\x86\x92"));
    const int at = server.WaitForLineAt("PRIVMSG #x", mark, 3000);
    ASSERT_GE(at, 0);
    EXPECT_EQ(server.Lines()[static_cast<std::size_t>(at)], c.sent);
  }
}

// The charset comes from the network's section of the networks table, or of
// the factory table while the user never saved one; a choice made on the
// link wins, and the server's own CHARSET= announcement changes nothing.
TEST(WireCharsetSetting, ReadAtConnectFromTheNetworksTable) {
  struct Case {
    const char* name;
    const char* srv;      // srv.dll, "" for none
    const char* srvzero;  // srvzero.dll
    bool chooseUtf8;      // SetCharset(Utf8) before connecting
    TWireCharset expected;
  };
  const Case cases[] = {
      {"no setting", "", "[%Server%]\r\nNet=IRCNet\r\n", false, TWireCharset::Utf8},
      {"factory table", "", "[TestNet]\r\nCharset=Windows-1252\r\n", false, TWireCharset::Windows1252},
      {"factory table, other network", "", "[AltraRete]\r\nCharset=Windows-1252\r\n", false, TWireCharset::Utf8},
      {"saved table without the key", "[Nets]\r\nCount=1\r\nNet1=TestNet\r\n[TestNet]\r\nNick1=a\r\n",
       "[TestNet]\r\nCharset=Windows-1252\r\n", false, TWireCharset::Utf8},
      {"saved table, any case", "[Nets]\r\nCount=1\r\nNet1=TestNet\r\n[testnet]\r\ncharset= cp1252 \r\n", "",
       false, TWireCharset::Windows1252},
      {"unknown value", "[Nets]\r\nCount=1\r\n[TestNet]\r\nCharset=KOI8-R\r\n", "", false, TWireCharset::Utf8},
      {"chosen on the link", "", "[TestNet]\r\nCharset=Windows-1252\r\n", true, TWireCharset::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    if (*c.srv) home.WriteFile("srv.dll", c.srv);
    home.WriteFile("srvzero.dll", c.srvzero);
    FakeIrcServer server;
    TIRCServerLink link;
    link.SetNetworkName("TestNet");
    link.SetServerPort(server.Port());
    link.SetFirstNick("me");
    link.SetRealName("Niccol\xC3\xB2");
    if (c.chooseUtf8) link.SetCharset(TWireCharset::Utf8);
    link.Connect();
    EXPECT_EQ(link.Charset(), c.expected);
    // Already the registration goes out in it.
    ASSERT_TRUE(server.WaitForLine("NICK me"));
    const std::string user = server.Lines()[1];  // after the capability listing
    EXPECT_TRUE(user.ends_with(c.expected == TWireCharset::Utf8 ? ":Niccol\xC3\xB2" : ":Niccol\xF2")) << user;
    server.Send(":srv 001 me :Welcome\r\n:srv 005 me CHARSET=ISO-8859-15 :are supported\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
    ASSERT_TRUE(link.SendLine("PING :dopo"));
    ASSERT_TRUE(server.WaitForLine("PING :dopo"));
    EXPECT_EQ(link.Charset(), c.expected);
  }
}
