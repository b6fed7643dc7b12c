// The spelling's switch and language: dictionaries loaded off the caller's
// thread and handed back through the event loop, the lines told, a language
// with no dictionary leaving the spelling off, and a load overtaken by a
// newer choice dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/global_data.h"
#include "platform/event_loop.h"
#include "support/test_app.h"
#include "text/spelling.h"

namespace {

// Two tiny dictionaries that know one word each, so that which one is
// loaded shows.
class SpellingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    folder_ = MakeTempFolder("murmel-dicts");
    Write("aa_AA", "alfa");
    Write("bb_BB", "beta");
    spelling_.SetFolders({folder_});
    spelling_.Subscribe([this] { ++told_; });
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& language, const std::string& word) {
    std::ofstream(folder_ + "/" + language + ".aff") << "SET UTF-8\n";
    std::ofstream(folder_ + "/" + language + ".dic") << "1\n" << word << "\n";
  }

  // Until no load is under way and what it queued has run.
  void Settle() {
    ASSERT_TRUE(platform::RunLoopUntil([this] { return !spelling_.Loading(); }, 10000));
    platform::RunLoopUntilIdle(200);
  }

  std::string folder_;
  TSpelling spelling_;
  int told_ = 0;
};

TEST_F(SpellingTest, TheDictionaryArrivesLaterAndTheLinesAreTold) {
  spelling_.Configure(true, "aa_AA");
  EXPECT_EQ(spelling_.Checker(), nullptr) << "nothing is checked before the dictionary is there";
  EXPECT_TRUE(spelling_.Loading());
  Settle();
  ASSERT_NE(spelling_.Checker(), nullptr);
  EXPECT_TRUE(spelling_.Checker()->IsCorrect("alfa"));
  EXPECT_EQ(told_, 1);

  // The same choice again loads nothing.
  spelling_.Configure(true, "aa_AA");
  EXPECT_FALSE(spelling_.Loading());

  spelling_.Configure(false, "aa_AA");
  EXPECT_EQ(spelling_.Checker(), nullptr);
  EXPECT_EQ(told_, 2);
}

TEST_F(SpellingTest, ALanguageWithNoDictionaryLeavesTheSpellingOff) {
  spelling_.Configure(true, "aa_AA");
  Settle();
  ASSERT_NE(spelling_.Checker(), nullptr);
  spelling_.Configure(true, "zz_ZZ");
  EXPECT_FALSE(spelling_.Loading());
  EXPECT_EQ(spelling_.Checker(), nullptr) << "the old language's marks must go";
  EXPECT_EQ(told_, 2);

  spelling_.SetFolders({folder_ + "/nothing-here"});
  EXPECT_TRUE(spelling_.Installed().empty());
  spelling_.Configure(true, "aa_AA");
  Settle();
  EXPECT_EQ(spelling_.Checker(), nullptr);
}

TEST_F(SpellingTest, ALoadOvertakenByANewerChoiceIsDropped) {
  spelling_.Configure(true, "aa_AA");
  spelling_.Configure(true, "bb_BB");
  Settle();
  ASSERT_NE(spelling_.Checker(), nullptr);
  EXPECT_TRUE(spelling_.Checker()->IsCorrect("beta"));
  EXPECT_FALSE(spelling_.Checker()->IsCorrect("alfa"));

  spelling_.Configure(true, "aa_AA");
  spelling_.Configure(false, "aa_AA");
  Settle();
  EXPECT_EQ(spelling_.Checker(), nullptr) << "switched off while loading stays off";
}

TEST_F(SpellingTest, ASpellingGoneBeforeItsLoadEndsIsLeftAlone) {
  {
    TSpelling gone;
    gone.SetFolders({folder_});
    gone.Configure(true, "aa_AA");
  }
  spelling_.Configure(true, "bb_BB");
  Settle();  // the first load's hand-back runs here and must touch nothing
  EXPECT_NE(spelling_.Checker(), nullptr);
}

TEST_F(SpellingTest, TheSettingsSayOnInItalianUnlessChanged) {
  TempHome home;
  EXPECT_TRUE(GlobalData().Read(settings::SpellCheck));
  EXPECT_EQ(GlobalData().Read(settings::SpellLanguage), "it_IT");
  GlobalData().Write(settings::SpellLanguage, std::string("bb_BB"));
  spelling_.ApplySettings();
  Settle();
  ASSERT_NE(spelling_.Checker(), nullptr);
  EXPECT_EQ(spelling_.Language(), "bb_BB");
  GlobalData().Write(settings::SpellCheck, false);
  spelling_.ApplySettings();
  EXPECT_EQ(spelling_.Checker(), nullptr);
}

}  // namespace
