#include "text/spell_check.h"

#include <hunspell.hxx>
#include <iconv.h>

#include <fstream>
#include <optional>

// A conversion between UTF-8 and the dictionary's encoding through the C
// library's iconv, which knows every encoding a Hunspell dictionary names.
class TSpellChecker::TConverter {
 public:
  TConverter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~TConverter() {
    if (Valid()) iconv_close(cd_);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Nothing when a character has no place in the target encoding.
  std::optional<std::string> Convert(std::string_view text) const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start: the last call may have failed midway
    std::string out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

namespace {

bool Readable(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

// The names Hunspell dictionaries use, as iconv knows them: "ISO8859-1" is
// understood as it is, "microsoft-cp1251" is "CP1251".
std::string IconvName(const std::string& encoding) {
  const std::string microsoft = "microsoft-";
  if (encoding.compare(0, microsoft.size(), microsoft) == 0) return encoding.substr(microsoft.size());
  return encoding;
}

bool IsUtf8Name(const std::string& encoding) { return encoding == "UTF-8" || encoding == "utf-8" || encoding == "UTF8"; }

}  // namespace

TSpellChecker::TSpellChecker() = default;
TSpellChecker::~TSpellChecker() = default;

std::unique_ptr<TSpellChecker> TSpellChecker::Load(const std::string& affPath, const std::string& dicPath) {
  // Hunspell itself only complains on the error output and answers "wrong"
  // to every word when a file is missing.
  if (!Readable(affPath) || !Readable(dicPath)) return nullptr;
  std::unique_ptr<TSpellChecker> checker(new TSpellChecker);
  checker->hunspell_ = std::make_unique<Hunspell>(affPath.c_str(), dicPath.c_str());
  checker->encoding_ = checker->hunspell_->get_dic_encoding();
  if (!IsUtf8Name(checker->encoding_)) {
    const std::string name = IconvName(checker->encoding_);
    checker->toDictionary_ = std::make_unique<TConverter>(name, "UTF-8");
    checker->fromDictionary_ = std::make_unique<TConverter>("UTF-8", name);
    if (!checker->toDictionary_->Valid() || !checker->fromDictionary_->Valid()) return nullptr;
  }
  return checker;
}

bool TSpellChecker::IsCorrect(std::string_view word) const {
  if (!toDictionary_) return hunspell_->spell(std::string(word));
  const std::optional<std::string> written = toDictionary_->Convert(word);
  return !written || hunspell_->spell(*written);
}

std::vector<std::string> TSpellChecker::Suggest(std::string_view word, std::size_t max) const {
  std::vector<std::string> found;
  if (toDictionary_) {
    const std::optional<std::string> written = toDictionary_->Convert(word);
    if (!written) return found;
    found = hunspell_->suggest(*written);
    std::vector<std::string> readable;
    for (const std::string& s : found)
      if (std::optional<std::string> back = fromDictionary_->Convert(s)) readable.push_back(std::move(*back));
    found = std::move(readable);
  } else {
    found = hunspell_->suggest(std::string(word));
  }
  if (found.size() > max) found.resize(max);
  return found;
}
