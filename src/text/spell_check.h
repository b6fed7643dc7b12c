#pragma once
// One language's dictionary for the spelling of the input line: a Hunspell
// pair (the affix file .aff and the word list .dic) read once, then asked
// about single words. Words come and go as UTF-8, whatever encoding the
// dictionary itself is written in (the SET line of its .aff): older
// dictionaries are ISO 8859 and would reject every accented word typed in
// UTF-8.
//
// Reading a dictionary takes a noticeable moment and tens of megabytes:
// Load runs on a worker thread (see TSpelling), and the loaded checker is
// then used from the interface thread alone.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

class TSpellChecker {
 public:
  // nullptr when either file is missing or cannot be read, or the
  // dictionary names an encoding this system cannot convert.
  static std::unique_ptr<TSpellChecker> Load(const std::string& affPath, const std::string& dicPath);
  ~TSpellChecker();
  TSpellChecker(const TSpellChecker&) = delete;
  TSpellChecker& operator=(const TSpellChecker&) = delete;

  // Whether the dictionary knows the word (UTF-8). A word the dictionary's
  // encoding cannot even write is not judged: true.
  bool IsCorrect(std::string_view word) const;
  // The dictionary's own proposals, best first, at most `max`, as UTF-8.
  std::vector<std::string> Suggest(std::string_view word, std::size_t max) const;
  // The encoding named by the dictionary ("UTF-8", "ISO8859-1"...).
  const std::string& Encoding() const { return encoding_; }

 private:
  class TConverter;
  TSpellChecker();

  std::unique_ptr<Hunspell> hunspell_;
  std::string encoding_;
  // Both empty for a UTF-8 dictionary.
  std::unique_ptr<TConverter> toDictionary_, fromDictionary_;
};
