#pragma once
// The Hunspell dictionaries installed on this system, by language: what the
// options offer under "Lingua" and where TSpelling finds the files of the
// language chosen. A dictionary is a pair of files named after its language
// ("it_IT.aff" and "it_IT.dic") in one of the system's dictionary folders.
#include <string>
#include <vector>

struct TDictionary {
  std::string language;  // "it_IT"
  std::string affPath;
  std::string dicPath;
  bool operator==(const TDictionary&) const = default;
};

// Where Debian's dictionary packages put them (hunspell-it and the others).
std::vector<std::string> SystemDictionaryFolders();

// Each language once (the first folder that has both files wins), Italian
// first, the Italian of Italy before the others, then by name. Only the
// folders' listings are read, never the dictionaries: cheap enough for the
// interface thread.
std::vector<TDictionary> InstalledDictionaries(const std::vector<std::string>& folders);

// The dictionary of `language` among those; nullptr when it is not installed.
const TDictionary* FindDictionary(const std::vector<TDictionary>& installed, const std::string& language);
