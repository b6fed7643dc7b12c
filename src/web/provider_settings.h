#pragma once
// The provider's settings file: downloaded now and then, it refreshes the
// web settings (Orb.dll) and says which version of the program is current.
#include <string>

class TIniContent;
class TIniManager;

// What a downloaded settings file brought.
struct TProviderUpdate {
  int keysCopied = 0;
  // Its version stamp is later than the installed one.
  bool newerVersion = false;
  // Where the new version is: its Base, with "/" added when it has none,
  // and its GoTo.
  std::string newVersionAddress;
};

// Copies every listed key that is not empty in `downloaded` into `web`
// (the server defaults, the web links and search, the upgrade and message
// addresses, the banner) and compares the version stamps as texts; the
// installed stamp is never changed here.
// The downloaded file comes parsed: a big one is parsed on a worker, not
// on the interface thread.
TProviderUpdate ApplyProviderSettings(const TIniContent& downloaded, TIniManager& web);
TProviderUpdate ApplyProviderSettings(const TIniManager& downloaded, TIniManager& web);

// A page's base address and a name relative to it.
std::string JoinAddress(const std::string& base, const std::string& name);
