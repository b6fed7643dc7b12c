// The files the program reads at start and when its dialogs open, damaged:
// garbage bytes, absurd counts and values, sections missing or repeated,
// one endless line. Reading them gives the defaults (or the values still
// readable) and never crashes or hangs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/global_data.h"
#include "dialogs/preferences_dlg.h"
#include "dialogs/user_list_form.h"
#include "support/test_app.h"
#include "text/formatting.h"
#include "text/message_categories.h"
#include "web/banner.h"

namespace {

// The colour number a coloured line starts with; -1 when it has none.
int LeadingColor(const std::string& line) {
  if (line.empty() || line[0] != '\x03') return -1;
  int color = 0;
  std::size_t i = 1;
  for (; i < line.size() && i < 3 && line[i] >= '0' && line[i] <= '9'; ++i) color = color * 10 + (line[i] - '0');
  return i > 1 ? color : -1;
}

std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

struct Damage {
  const char* label;
  std::string content;
};

std::vector<Damage> Damages() {
  return {
      {"garbage", Garbage(64 * 1024, 1)},
      {"garbage with brackets and equals", [] {
         std::string g = Garbage(64 * 1024, 2);
         for (std::size_t i = 0; i < g.size(); i += 7) g[i] = "[]=\n"[i % 4];
         return g;
       }()},
      {"absurd numbers",
       "[BanMessages]\nCount=99999999999999999999\n[HiMessages]\nCount=-2147483648\n1=x\n"
       "[Message Colors]\nColor0=99999999999\nColor1=-5\nColor2=$FFFFFFFFFFFF\nColor3=0x\n"
       "[Window Colors]\nColor0=-1\nColor1=999999999999\n[Window Fonts]\nFont0=,\nFont1=A,99999\nFont2=B,-3\n"
       "[Banners]\nInterval=99999999999999\n[Server]\nPort=\n"},
      {"sections missing, keys outside any section", "Count=5\n1=fuori\nColor0=3\n"},
      {"sections repeated", "[HiMessages]\n[HiMessages]\nCount=3\n1=a\n[Message Colors]\n[message colors]\nColor0=2\n"},
      {"one endless line", std::string(4 * 1024 * 1024, 'x')},
      {"only the byte-order mark and a broken sequence", "\xEF\xBB\xBF\xFF\xFE[Server]\nNet=\xC3"},
  };
}

class DamagedFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { RecreateGlobalData(); }
  TempHome home;
};

TEST_F(DamagedFilesTest, StartWithDefaultsAndNeverCrash) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.label);
    for (const char* file : {"storics.ini", "colfonts.ini", "Orb.dll"}) home.WriteFile(file, d.content);
    RecreateGlobalData();
    const TGlobalData& g = GlobalData();

    // The user list dialog's history lines: at most what the file holds.
    for (const char* section : {"BanMessages", "HiMessages"})
      EXPECT_LE(TUserListForm::StoredMessages(section).size(), 1000u);
    EXPECT_TRUE(TUserListForm::StoredMessages("BanMessages").empty());

    // Colours and fonts: whatever was stored, what is shown is a colour of
    // the palette.
    for (int n = 0; n < kMessageCategoryCount; ++n) {
      if (n == mcNormal) continue;
      const int shown = LeadingColor(ColorizeCategory(n, "riga"));
      EXPECT_GE(shown, 0) << n;
      EXPECT_LT(shown, kPaletteSize) << n;
    }
    for (int kind = 0; kind < kWindowKindCount; ++kind) {
      TFontSpec font = TGlobalData::DefaultWindowFont(kind);
      g.WindowColor(kind);
      if (g.WindowFont(kind, font)) {
        EXPECT_LE(font.size, 9999);
      }
    }
    TPreferencesDlgNoProtection preferences;
    preferences.Show();
    for (int n = 0; n < kMessageCategoryCount; ++n) {
      const int shown = LeadingColor(preferences.CategorySample(n));
      EXPECT_GE(shown, 0) << n;
      EXPECT_LT(shown, kPaletteSize) << n;
    }
    preferences.Cancel();

    // The provider's connection defaults: a key that is not there, or empty,
    // gives the built-in value.
    const TServerDefaults server = g.ServerDefaults();
    EXPECT_FALSE(server.net.empty());
    EXPECT_EQ(server.port, provider::kServerPort);
    const TBannerSettings banner = ReadBannerSettings();
    EXPECT_GT(banner.intervalSeconds, 0);
    EXPECT_LE(banner.intervalSeconds, 24 * 60 * 60);
  }
}

}  // namespace
