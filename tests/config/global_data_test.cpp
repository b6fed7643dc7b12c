/*
 * Tests the global settings against a temporary home folder: every default when no file exists,
 * and how prefs.ini values are read and written. It also checks folder paths, window fonts and
 * colours from colfonts.ini, and server defaults merged key by key from srvzero.dll and Orb.dll.
 */
#include "config/global_data.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

class GlobalDataTest : public ::testing::Test {
 protected:
  TempHome home;
};

TEST_F(GlobalDataTest, NoFilesAtAllGivesEveryDefault) {
  TGlobalData& g = GlobalData();
  EXPECT_EQ(g.Read(settings::FirstNick), "Nick1");
  EXPECT_EQ(g.Read(settings::SecondNick), "Nick2");
  EXPECT_EQ(g.Read(settings::RealName), "Il mio nome");
  EXPECT_TRUE(g.Read(settings::ShowJoinPartQuit));
  EXPECT_FALSE(g.Read(settings::RejoinWhenKicked));
  EXPECT_TRUE(g.Read(settings::OPToolsNoShow));
  EXPECT_EQ(g.Read(settings::BanTimeLimit), 3600);
  EXPECT_EQ(g.Read(settings::PacketSize), 512);
  EXPECT_EQ(g.Read(settings::OpenExcludeExts), "exe,com,bat");
  EXPECT_EQ(g.Read(settings::FastKickMsg), "Pedata veloce!");
  EXPECT_EQ(g.Read(settings::AwayMsg), "Away!");
  EXPECT_EQ(g.Read(settings::Finger), "?");
  EXPECT_EQ(g.Read(settings::CtcpFloodLimitMsgs), 5);
  EXPECT_EQ(g.FastQuitMsg(), provider::kDefaultQuitMessage);
  EXPECT_EQ(g.LogPath(), home.Path() + "Registrazioni Dialoghi/");
  EXPECT_EQ(g.RecvPath(), home.Path() + "Archivio Dati/");
  EXPECT_EQ(g.LogDrive(), 'C');
  EXPECT_EQ(g.WindowColor(3), 0xFFFFFFu);
  for (int n = 0; n < kMessageCategoryCount; ++n) EXPECT_EQ(g.MessageColor(n), kDefaultMessageColors[n]);
  TServerDefaults d = g.ServerDefaults();
  EXPECT_EQ(d.net, "IRCNet");
  EXPECT_EQ(d.name, "Orb");
  EXPECT_EQ(d.port, "6669");
  EXPECT_EQ(d.address, provider::kServerHost);
  EXPECT_EQ(d.userName, provider::kDomain);
}

TEST_F(GlobalDataTest, QuitMessageStoredEmptyStaysEmpty) {
  // An empty stored value is taken as it is, not replaced by kDefaultQuitMessage as when the key
  // is missing.
  home.WriteFile("prefs.ini", "[Prefs]\nFastQuitMsg=\n");
  EXPECT_EQ(GlobalData().FastQuitMsg(), "");
  GlobalData().WriteFastQuitMsg("Ciao a tutti");
  EXPECT_EQ(GlobalData().FastQuitMsg(), "Ciao a tutti");
}

TEST_F(GlobalDataTest, BooleansReadLikeNumbers) {
  // A value of 2 counts as true, a value that is no number falls back to the default, and a write
  // stores true as 1.
  home.WriteFile("prefs.ini", "[Channels]\nRejoinWhenKicked=2\nShowJoinPartQuit=yes\nSeparateMsgs=0\n");
  EXPECT_TRUE(GlobalData().Read(settings::RejoinWhenKicked));
  EXPECT_TRUE(GlobalData().Read(settings::ShowJoinPartQuit));  // "yes" is no number: the default
  EXPECT_FALSE(GlobalData().Read(settings::SeparateMsgs));
  GlobalData().Write(settings::SeparateMsgs, true);
  EXPECT_NE(home.ReadFile("prefs.ini").find("SeparateMsgs=1"), std::string::npos);
}

TEST_F(GlobalDataTest, FoldersAlwaysEndInASlash) {
  // A folder without its final slash gets one on reading; a folder that has it is left as it is.
  home.WriteFile("prefs.ini", "[Logging]\nPath=/tmp/logs\n[DCC]\nRecvPath=/tmp/recv/\n");
  EXPECT_EQ(GlobalData().LogPath(), "/tmp/logs/");
  EXPECT_EQ(GlobalData().RecvPath(), "/tmp/recv/");
}

TEST_F(GlobalDataTest, WindowFonts) {
  // Font0 has a size that is no number and still yields Courier at 9. Font1 has no comma, so the
  // read returns false and leaves the passed font untouched.
  home.WriteFile("colfonts.ini", "[Window Fonts]\nFont0=Courier,big\nFont1=NoComma\nFont2=DejaVu Sans,11\n");
  TGlobalData& data = GlobalData();
  TFontSpec font{"Keep", 3};
  ASSERT_TRUE(data.WindowFont(0, font));
  EXPECT_EQ(font, (TFontSpec{"Courier", 9}));
  font = {"Keep", 3};
  EXPECT_FALSE(data.WindowFont(1, font));
  EXPECT_EQ(font, (TFontSpec{"Keep", 3}));
  ASSERT_TRUE(data.WindowFont(2, font));
  EXPECT_EQ(font, (TFontSpec{"DejaVu Sans", 11}));
  // Font5 was absent from the file, so reading it back shows that the write took effect.
  data.WriteWindowFont(5, {"Mono", 10});
  ASSERT_TRUE(data.WindowFont(5, font));
  EXPECT_EQ(font, (TFontSpec{"Mono", 10}));
  EXPECT_EQ(TGlobalData::DefaultWindowFont(2), (TFontSpec{"Fixedsys", 9}));
  EXPECT_EQ(TGlobalData::DefaultWindowFont(0), (TFontSpec{"MS Sans Serif", 8}));
}

TEST_F(GlobalDataTest, ColoursAreWrittenThrough) {
  home.WriteFile("colfonts.ini", "[Message Colors]\nColor2=9\n");
  TGlobalData& data = GlobalData();
  EXPECT_EQ(data.MessageColor(2), 9);
  data.WriteMessageColor(4, 13);
  EXPECT_EQ(data.MessageColor(4), 13);
  data.WriteWindowColor(1, 0x123456);
  EXPECT_EQ(data.WindowColor(1), 0x123456u);
  // RecreateGlobalData builds the object anew, so the colour read after it comes from the file,
  // not from memory.
  RecreateGlobalData();
  EXPECT_EQ(GlobalData().MessageColor(4), 13);
}

TEST_F(GlobalDataTest, ServerDefaultsFallBackKeyByKey) {
  home.WriteFile("srvzero.dll", "[%Server%]\nNet=LocalNet\nAddress=127.0.0.1\nPort=7000\n");
  // Orb.dll wins for Port only; Net and Address come from srvzero.dll, and Name, absent from both,
  // keeps its default.
  home.WriteFile("Orb.dll", "[Server]\nPort=7001\n");
  TServerDefaults d = GlobalData().ServerDefaults();
  EXPECT_EQ(d.net, "LocalNet");
  EXPECT_EQ(d.name, "Orb");
  EXPECT_EQ(d.address, "127.0.0.1");
  EXPECT_EQ(d.port, "7001");
}
