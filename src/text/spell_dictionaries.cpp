/*
 * Lists the Hunspell dictionaries found in the given folders. Each folder's `.aff` files with a
 * `.dic` beside them are collected, and each language is kept once, from the first folder that has
 * it. The list is then ordered by `Rank`, then by name.
 */
#include "text/spell_dictionaries.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// The program speaks Italian: its users write Italian first.
int Rank(const std::string& language) {
  if (language == "it_IT") return 0;
  // "it_CH" and a bare "it" both rank 1, so they follow "it_IT".
  if (language.compare(0, 3, "it_") == 0 || language == "it") return 1;
  return 2;
}

}  // namespace

std::vector<std::string> SystemDictionaryFolders() { return {"/usr/share/hunspell", "/usr/share/myspell/dicts"}; }

std::vector<TDictionary> InstalledDictionaries(const std::vector<std::string>& folders) {
  std::vector<TDictionary> found;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<TDictionary> here;
    // A listing error stops this folder's scan but keeps what was already read.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& aff = it->path();
      if (aff.extension() != ".aff") continue;
      fs::path dic = aff;
      dic.replace_extension(".dic");
      std::error_code fileError;
      // Links count: Debian makes it_CH a link to it_IT.
      if (!fs::is_regular_file(aff, fileError) || !fs::is_regular_file(dic, fileError)) continue;
      // The language is the file's stem, so "it_IT.aff" gives "it_IT".
      here.push_back({aff.stem().string(), aff.string(), dic.string()});
    }
    // Deduplicating only after each folder's scan lets earlier folders win over later ones.
    for (TDictionary& d : here)
      if (seen.insert(d.language).second) found.push_back(std::move(d));
  }
  // For example, {"en_US", "it_CH", "it_IT"} sorts to it_IT, it_CH, en_US.
  std::sort(found.begin(), found.end(), [](const TDictionary& a, const TDictionary& b) {
    const int ra = Rank(a.language), rb = Rank(b.language);
    return ra != rb ? ra < rb : a.language < b.language;
  });
  return found;
}

// The pointer points into `installed` and is valid only while that vector lives unchanged.
const TDictionary* FindDictionary(const std::vector<TDictionary>& installed, const std::string& language) {
  for (const TDictionary& d : installed)
    if (d.language == language) return &d;
  return nullptr;
}
