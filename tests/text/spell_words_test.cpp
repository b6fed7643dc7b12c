// The spelling rule of the input line against the real Italian dictionary
// (Debian's hunspell-it): which words of a typed line are marked, where,
// and what is offered instead; and the dictionary itself, in UTF-8 and in
// an older 8-bit encoding.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "support/test_app.h"
#include "text/spell_check.h"
#include "text/spell_dictionaries.h"
#include "text/spell_words.h"

namespace {

// Loaded once: the dictionary takes a moment to read.
const TSpellChecker* LoadItalian() {
  // The function-local static loads the dictionary on the first call only. It stays owned until
  // the program exits. It is nullptr when no it_IT dictionary is found in the system folders.
  static const std::unique_ptr<TSpellChecker> checker = [] {
    const std::vector<TDictionary> installed = InstalledDictionaries(SystemDictionaryFolders());
    const TDictionary* it = FindDictionary(installed, "it_IT");
    return it ? TSpellChecker::Load(it->affPath, it->dicPath) : nullptr;
  }();
  return checker.get();
}

// Builds the callback MisspeltWords calls to get the window's completion words. The nicks are
// captured by value, so the callback does not depend on the caller's vector. Only nicks are filled
// in.
std::function<TCompletionWords()> Window(std::vector<std::string> nicks) {
  return [nicks] {
    TCompletionWords words;
    words.nicks = nicks;
    return words;
  };
}

// Binary mode writes bytes such as \xE0 and \n exactly as given, with no newline translation.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

class SpellWordsTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp ends the test before its body runs, so Italian() is only dereferenced
  // when the checker loaded.
  void SetUp() override { ASSERT_NE(LoadItalian(), nullptr) << "the Italian dictionary (hunspell-it) is not installed"; }
  static const TSpellChecker& Italian() { return *LoadItalian(); }

  // Collects the word field of each rejected word in line order. This is the form that was
  // checked, so a trailing quote such as the one in "qesto'" stays in it.
  static std::vector<std::string> Marked(const std::string& line, std::vector<std::string> nicks = {}) {
    std::vector<std::string> marked;
    for (const TSpellWord& w : MisspeltWords(line, Italian(), Window(std::move(nicks)))) marked.push_back(w.word);
    return marked;
  }
};

struct MarkCase {
  const char* what;
  std::string line;
  std::vector<std::string> nicks;
  std::vector<std::string> marked;
};

// Words that are skipped include nicks of the window (matched without regard to case), commands,
// channel names, addresses, and words with digits or underscores. A formatting code inside a word
// is dropped, so "que\x02sto" is read as "questo". The digits and comma after \x03 belong to the
// colour, not to the word.
TEST_F(SpellWordsTest, WhichWordsOfATypedLineAreMarked) {
  const MarkCase cases[] = {
      {"a misspelt word", "qesto è sbagliato", {}, {"qesto"}},
      {"several, in line order", "qesto è sbaglaito", {}, {"qesto", "sbaglaito"}},
      {"apostrophes of Italian", "l'altro giorno dell'anno scorso ho mangiato un po' di più", {}, {}},
      {"more elisions", "c'è senz'altro un'altra cosa, d'accordo? anch'io", {}, {}},
      {"the typographic apostrophe", "l’altro giorno, po’ prima", {}, {}},
      {"an elision Italian does not have", "qual'è il problema", {}, {"qual'è"}},
      {"closing quote after a word", "ha detto 'ciao' e 'qesto'", {}, {"qesto'"}},
      {"accents and capitals", "Perché QUESTO è così, città e virtù", {}, {}},
      {"a nick of the channel", "ciao xyzzy, come va?", {"xyzzy"}, {}},
      {"a nick in another case", "XyZZy: ciao", {"xyzzy"}, {}},
      {"a nick with brackets, addressed", "[xyzzy]: vieni", {"[xyzzy]"}, {}},
      {"only nicks of the window", "ciao xyzzy", {"xyzzz"}, {"xyzzy"}},
      {"a command", "/join #canale", {}, {}},
      {"the text after a command", "/me saluta qesto", {}, {"qesto"}},
      {"a channel name", "vieni su #qwerty o &asdfg", {}, {}},
      {"addresses", "guarda https://esempoi.it/pagnia e www.qweasd.org o scrivi a mrio@psta.it o esmpio.org/pgina", {}, {}},
      {"words with digits or underscores", "alle 8am in h24 con qwe_rty", {}, {}},
      {"formatting codes around words", "\x02qesto\x02 è \x03" "4,12sbagliato\x0f", {}, {"qesto"}},
      {"a code inside a word joins it", "que\x02sto va bene, qe\x1fsto no", {}, {"qesto"}},
      {"a colour's digits are not the word's", "\x03" "12qesto \x03" "4,1sbagliato", {}, {"qesto"}},
      {"hyphens part words", "qesto-va", {}, {"qesto"}},
      {"nothing but punctuation", "... !!! ?? -- :) <3", {}, {}},
      {"an empty line", "", {}, {}},
  };
  for (const MarkCase& c : cases) EXPECT_EQ(Marked(c.line, c.nicks), c.marked) << c.what << ": " << c.line;
}

struct PlaceCase {
  std::string line;
  int start, length;
};

// Traced: "\x03" "4,12qesto" takes 1 unit for the code and 4 for "4,12", so the word starts at 5.
// The emoji plus a space gives 3. In "qe\x1fsto" the length 6 includes the code inside the word.
TEST_F(SpellWordsTest, AMarkCoversTheWordInTheFieldsUnits) {
  // The field counts UTF-16 units: "è" is two bytes but one unit, an emoji
  // four bytes but two units, a formatting code one unit.
  const PlaceCase cases[] = {
      {"ciao qesto", 5, 5},
      {"è qesto", 2, 5},
      {"\xF0\x9F\x98\x80 qesto", 3, 5},
      {"qe\x1fsto ok", 0, 6},
      {"\x03" "4,12qesto", 5, 5},
      // The colour grammar reads "\x03" "04" as colour 0 and a shown "4".
      {"\x03" "04 qesto", 4, 5},
      {"«qesto»", 1, 5},
  };
  for (const PlaceCase& c : cases) {
    const std::vector<TSpellWord> marked = MisspeltWords(c.line, Italian(), nullptr);
    ASSERT_EQ(marked.size(), 1u) << c.line;
    EXPECT_EQ(marked[0].start, c.start) << c.line;
    EXPECT_EQ(marked[0].length, c.length) << c.line;
  }
}

// Hostile typed or pasted text: 100 000 characters without a space, words
// of letters among stray bytes, one endless word. Every word is found in its
// place, none carries more than a nick's worth of its piece, and a nick in
// an ordinary piece is still recognised.
TEST_F(SpellWordsTest, LongPastedTextKeepsEachWordSmall) {
  std::string run;
  while (run.size() < 100000) run += "qesto\xC3\xA8\xFF\x80";
  const std::string cases[] = {run, std::string(100000, 'a'), std::string(50000, '\'') + "qesto"};
  for (const std::string& line : cases) {
    SCOPED_TRACE(line.substr(0, 20));
    const std::vector<TSpellWord> words = WordsToCheck(line);
    ASSERT_FALSE(words.empty());
    std::size_t longestPiece = 0, wordBytes = 0;
    for (const TSpellWord& word : words) {
      longestPiece = std::max(longestPiece, word.piece.size());
      wordBytes += word.word.size();
    }
    // No piece may exceed 128 bytes, and all words together may total at most twice the line's
    // bytes. The last case also requires a bracketed nick followed by a colon to still match
    // "[pippo]" regardless of case.
    EXPECT_LE(longestPiece, 128u);
    EXPECT_LE(wordBytes, line.size() * 2);
  }
  const std::vector<TSpellWord> misspelt = MisspeltWords("qesto [Pippo]:", Italian(), [] {
    TCompletionWords words;
    words.nicks = {"[pippo]"};
    return words;
  });
  ASSERT_EQ(misspelt.size(), 1u);
  EXPECT_EQ(misspelt[0].word, "qesto");
}

// The completion-word callback is called lazily: never for a fully correct line, and once for a
// line with two rejected words.
TEST_F(SpellWordsTest, TheWindowIsAskedOnlyWhenAWordWasRejected) {
  int asked = 0;
  auto window = [&] {
    ++asked;
    return TCompletionWords{};
  };
  MisspeltWords("questo va bene", Italian(), window);
  EXPECT_EQ(asked, 0);
  MisspeltWords("qesto e sbaglaito", Italian(), window);
  EXPECT_EQ(asked, 1);
}

// Suggestions are capped at the count given, here 5. The word is checked with a plain apostrophe,
// but the suggestion is written back with the typographic one, as it was typed.
TEST_F(SpellWordsTest, SuggestionsAreTheDictionarysWrittenAsTyped) {
  const std::vector<TSpellWord> plain = MisspeltWords("qesto", Italian(), nullptr);
  ASSERT_EQ(plain.size(), 1u);
  const std::vector<std::string> offered = SpellSuggestions(Italian(), plain[0], 5);
  ASSERT_FALSE(offered.empty());
  EXPECT_LE(offered.size(), 5u);
  EXPECT_EQ(offered[0], "questo");

  // Typed with ’, offered with ’.
  const std::vector<TSpellWord> curly = MisspeltWords("dell’anon", Italian(), nullptr);
  ASSERT_EQ(curly.size(), 1u);
  EXPECT_EQ(curly[0].word, "dell'anon");
  const std::vector<std::string> elided = SpellSuggestions(Italian(), curly[0], 5);
  ASSERT_FALSE(elided.empty());
  EXPECT_EQ(elided[0], "dell’anno");
}

TEST(SpellCheckTest, ADictionaryInAnOlderEncodingReadsUtf8Words) {
  const std::string folder = MakeTempFolder("murmel-spell");
  // "SET ISO8859-1": its words are Latin-1 bytes ("città" is "citt\xE0").
  WriteFile(folder + "/xx_XX.aff", "SET ISO8859-1\nTRY aeioutc\n");
  WriteFile(folder + "/xx_XX.dic", "2\ncitt\xE0\nperch\xE9\n");
  auto checker = TSpellChecker::Load(folder + "/xx_XX.aff", folder + "/xx_XX.dic");
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->Encoding(), "ISO8859-1");
  EXPECT_TRUE(checker->IsCorrect("città"));
  EXPECT_TRUE(checker->IsCorrect("perché"));
  EXPECT_FALSE(checker->IsCorrect("cittá"));
  EXPECT_FALSE(checker->IsCorrect("citta"));
  const std::vector<std::string> offered = checker->Suggest("citta", 5);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "città");
  // A letter Latin-1 cannot write is beyond this dictionary's judgement.
  EXPECT_TRUE(checker->IsCorrect("ŝalom"));
  std::filesystem::remove_all(folder);
}

// A missing .dic, or both files missing, makes Load return nullptr instead of a checker.
TEST(SpellCheckTest, MissingFilesGiveNoChecker) {
  const std::string folder = MakeTempFolder("murmel-spell");
  WriteFile(folder + "/xx_XX.aff", "SET UTF-8\n");
  EXPECT_EQ(TSpellChecker::Load(folder + "/xx_XX.aff", folder + "/xx_XX.dic"), nullptr);
  EXPECT_EQ(TSpellChecker::Load(folder + "/none.aff", folder + "/none.dic"), nullptr);
  std::filesystem::remove_all(folder);
}

// A language is listed only when it has both an .aff and a .dic file, so en_US and the hyphenation
// file are left out. A missing folder is skipped, and a language found twice keeps the first
// folder's files. The expected order puts it_IT and it_CH first, then aa_DJ before de_DE.
TEST(SpellDictionariesTest, EachLanguageOnceItalianFirst) {
  const std::string first = MakeTempFolder("murmel-dicts");
  const std::string second = MakeTempFolder("murmel-dicts");
  for (const char* name : {"de_DE", "it_IT", "en_US"}) WriteFile(first + "/" + name + ".aff", "SET UTF-8\n");
  for (const char* name : {"de_DE", "it_IT"}) WriteFile(first + "/" + name + ".dic", "0\n");  // en_US lacks its words
  WriteFile(first + "/hyph_it_IT.dic", "");  // hyphenation patterns, no affix file
  for (const char* name : {"it_IT", "it_CH", "aa_DJ"}) {
    WriteFile(second + "/" + name + ".aff", "SET UTF-8\n");
    WriteFile(second + "/" + name + ".dic", "0\n");
  }
  const std::vector<TDictionary> found = InstalledDictionaries({first, "/no/such/folder", second});
  std::vector<std::string> languages;
  for (const TDictionary& d : found) languages.push_back(d.language);
  EXPECT_EQ(languages, (std::vector<std::string>{"it_IT", "it_CH", "aa_DJ", "de_DE"}));
  ASSERT_NE(FindDictionary(found, "it_IT"), nullptr);
  EXPECT_EQ(FindDictionary(found, "it_IT")->dicPath, first + "/it_IT.dic") << "the first folder wins";
  EXPECT_EQ(FindDictionary(found, "en_US"), nullptr);
  std::filesystem::remove_all(first);
  std::filesystem::remove_all(second);
}
