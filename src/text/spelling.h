#pragma once
// The spelling of the input lines as a whole: whether it is on, in which
// language, and that language's dictionary once it is loaded. One for the
// program, like the settings it follows: every input line shares the one
// loaded dictionary (tens of megabytes), and the options switch them all at
// once.
//
// A dictionary is read on a thread of its own and handed back to the
// interface thread as a queued call; until it is there nothing is marked.
// A language with no dictionary installed leaves the spelling off, quietly.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "text/spell_check.h"
#include "text/spell_dictionaries.h"

class TSpelling {
 public:
  TSpelling();
  ~TSpelling();
  TSpelling(const TSpelling&) = delete;
  TSpelling& operator=(const TSpelling&) = delete;

  // On in `language` ("it_IT"), or off. Loading starts when the language's
  // dictionary is not the one already held.
  void Configure(bool on, const std::string& language);
  // As the options say: settings::SpellCheck and settings::SpellLanguage.
  void ApplySettings();

  // What the input lines check with: nullptr while off, while loading, and
  // when the language has no dictionary.
  const TSpellChecker* Checker() const { return checker_.get(); }
  bool Loading() const { return loading_; }
  const std::string& Language() const { return language_; }

  // The dictionaries installed in the folders looked at.
  std::vector<TDictionary> Installed() const { return InstalledDictionaries(folders_); }
  // Where dictionaries are looked for: the system's folders unless set.
  void SetFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }

  // `changed` runs whenever Checker() changes (a dictionary arrived, the
  // spelling went off, the language changed), so that the lines mark their
  // text again. Answers the key to Unsubscribe with.
  int Subscribe(std::function<void()> changed);
  void Unsubscribe(int key);

 private:
  void Notify();

  std::vector<std::string> folders_;
  bool on_ = false;
  std::string language_;
  std::unique_ptr<TSpellChecker> checker_;
  bool loading_ = false;
  // Counts the loads started: a dictionary that arrives after the settings
  // changed again is dropped.
  unsigned generation_ = 0;
  std::map<int, std::function<void()>> subscribers_;
  int nextKey_ = 1;
  // Held by this object alone; a load that ends after it is gone finds it
  // expired (tests make spellings of their own that go before the load ends).
  std::shared_ptr<bool> alive_;
};

TSpelling& Spelling();
