#include "text/word_completion.h"

#include <gtest/gtest.h>

namespace {

TCompletionWords Words() {
  TCompletionWords words;
  words.nicks = {"marta", "Mario", "[Bob]", "bea"};  // marta spoke last
  words.channels = {"#italia", "#it-aiuto", "&locale"};
  words.commands = {"JOIN", "JOINALL", "ME", "MSG"};
  // rfc1459: the brackets are the capitals of the braces.
  words.fold = [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= ']') return static_cast<char>(b + 32);
    return c;
  };
  return words;
}

// Tab from the caret at the end of `typed`, `tabs` times (a negative count
// is Shift+Tab), and the field afterwards, with "|" where the caret is.
std::string Tabbed(const std::string& typed, int tabs, int caret = -1) {
  TEditState field{typed, caret < 0 ? static_cast<int>(typed.size()) : caret, 0};
  TWordCompletion completion;
  for (int i = 0; i < std::abs(tabs); ++i)
    if (!completion.Complete(field, tabs < 0, Words)) return "(nothing) " + field.text;
  std::string shown = field.text;
  shown.insert(static_cast<std::size_t>(field.selStart), "|");
  return shown;
}

TEST(WordCompletionTest, CompletesCyclesAndGoesBack) {
  const struct {
    const char* typed;
    int tabs;
    int caret;
    const char* shown;
  } cases[] = {
      // A nick that starts the line addresses somebody.
      {"ma", 1, -1, "marta: |"},
      {"ma", 2, -1, "Mario: |"},
      {"ma", 3, -1, "marta: |"},   // around again
      {"ma", -1, -1, "Mario: |"},  // Shift+Tab starts from the last
      {"MA", 1, -1, "marta: |"},   // without regard to case
      {"ciao ma", 1, -1, "ciao marta |"},
      // In the middle of a line, before text that has its space.
      {"ciao ma come va", 1, 7, "ciao marta| come va"},
      // The server's case rule: "{bo" is "[Bo".
      {"{bo", 1, -1, "[Bob]: |"},
      {"b", 2, -1, "bea: |"},
      // Channels after their mark, commands after a "/" that starts the line.
      {"vieni su #it", 1, -1, "vieni su #italia |"},
      {"vieni su #it", 2, -1, "vieni su #it-aiuto |"},
      {"&l", 1, -1, "&locale |"},
      {"/jo", 1, -1, "/join |"},
      {"/jo", 2, -1, "/joinall |"},
      {"/M", 1, -1, "/ME |"},
      {"scrivi /jo", 1, -1, "(nothing) scrivi /jo"},  // not a command there
      {"zz", 1, -1, "(nothing) zz"},
      {"ciao ", 1, -1, "(nothing) ciao "},
      {"", 1, -1, "(nothing) "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Tabbed(c.typed, c.tabs, c.caret), c.shown) << c.typed << " x" << c.tabs;
}

// Typing between two Tabs starts a new completion from the new word.
TEST(WordCompletionTest, AnEditStartsAfresh) {
  TEditState field{"ma", 2, 0};
  TWordCompletion completion;
  ASSERT_TRUE(completion.Complete(field, false, Words));
  EXPECT_EQ(field.text, "marta: ");
  field.text += "ciao b";
  field.selStart = static_cast<int>(field.text.size());
  ASSERT_TRUE(completion.Complete(field, false, Words));
  EXPECT_EQ(field.text, "marta: ciao bea ");
  ASSERT_TRUE(completion.Complete(field, false, Words));
  EXPECT_EQ(field.text, "marta: ciao bea ");  // the only match, again

  // Reset (another key) also starts afresh, even with the field unchanged.
  TEditState other{"ma", 2, 0};
  ASSERT_TRUE(completion.Complete(other, false, Words));
  completion.Reset();
  other = {"ma", 2, 0};
  ASSERT_TRUE(completion.Complete(other, false, Words));
  EXPECT_EQ(other.text, "marta: ");
}

// A channel of 50 000 whose nicks all start alike, each listed twice (a
// speaker, then a member): every nick is offered once, in the list's order.
TEST(WordCompletionTest, ABigChannelOffersEachNickOnce) {
  auto words = [] {
    TCompletionWords big;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 50000; ++i) big.nicks.push_back("utente" + std::to_string(i));
    return big;
  };
  TWordCompletion completion;
  TEditState field{"ut", 2, 0};
  ASSERT_TRUE(completion.Complete(field, false, words));
  EXPECT_EQ(field.text, "utente0: ");
  // Back from the first: the last, once.
  ASSERT_TRUE(completion.Complete(field, true, words));
  EXPECT_EQ(field.text, "utente49999: ");
  ASSERT_TRUE(completion.Complete(field, true, words));
  EXPECT_EQ(field.text, "utente49998: ");
}

}  // namespace
