#include "text/spelling.h"

#include "config/global_data.h"
#include "config/settings.h"
#include "platform/background_work.h"

TSpelling::TSpelling() : folders_(SystemDictionaryFolders()), alive_(std::make_shared<bool>(true)) {}

TSpelling::~TSpelling() = default;

void TSpelling::ApplySettings() {
  const TGlobalData& g = GlobalData();
  Configure(g.Read(settings::SpellCheck), g.Read(settings::SpellLanguage));
}

void TSpelling::Configure(bool on, const std::string& language) {
  if (on == on_ && language == language_) return;
  on_ = on;
  language_ = language;
  ++generation_;
  loading_ = false;
  // The old dictionary goes at once: the lines must not go on marking in
  // the language the user just left.
  const bool hadChecker = checker_ != nullptr;
  checker_.reset();
  const TDictionary* found = nullptr;
  const std::vector<TDictionary> installed = Installed();
  if (on) found = FindDictionary(installed, language);
  if (found) {
    auto loaded = std::make_shared<std::unique_ptr<TSpellChecker>>();
    const unsigned generation = generation_;
    const std::weak_ptr<bool> alive = alive_;
    loading_ = platform::RunInBackground(
        [loaded, aff = found->affPath, dic = found->dicPath] { *loaded = TSpellChecker::Load(aff, dic); },
        [this, loaded, generation, alive] {
          if (alive.expired() || generation != generation_) return;
          loading_ = false;
          checker_ = std::move(*loaded);
          Notify();
        });
  }
  if (hadChecker) Notify();
}

int TSpelling::Subscribe(std::function<void()> changed) {
  const int key = nextKey_++;
  subscribers_[key] = std::move(changed);
  return key;
}

void TSpelling::Unsubscribe(int key) { subscribers_.erase(key); }

void TSpelling::Notify() {
  // A copy: a line told may close its window, and with it unsubscribe.
  const auto subscribers = subscribers_;
  for (const auto& [key, changed] : subscribers)
    if (subscribers_.count(key)) changed();
}

TSpelling& Spelling() {
  // The dictionary lives as long as the program: every line that checks
  // uses it until the end.
  static TSpelling spelling;
  return spelling;
}
