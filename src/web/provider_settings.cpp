/*
 * Merges a downloaded provider file into the web settings. Only the listed section/key pairs are
 * copied, and only when they are not empty. Each copied pair is counted. The ProgDate stamps are
 * then compared to decide whether a newer program is offered and where to find it.
 */
#include "web/provider_settings.h"

#include "config/ini_file.h"

namespace {

struct TCopiedKey {
  const char* section;
  const char* key;
};

// What the provider may change; nothing else of the downloaded file is read.
constexpr TCopiedKey kCopied[] = {
    {"Server", "Net"},         {"Server", "Name"},       {"Server", "Address"},         {"Server", "Port"},
    {"Server", "UserName"},    {"Web", "GoTo"},          {"Web", "GoTo2"},              {"Web", "GoTo2Name"},
    {"Web", "Search"},         {"Upgrade", "Base"},      {"Upgrade", "GoTo"},           {"Upgrade", "MoTD"},
    {"Upgrade", "Prog"},       {"Banners", "DownloadFormat"}, {"Banners", "LinkFormat"}, {"Banners", "URL"},
    {"Banners", "Interval"},
};

}  // namespace

std::string JoinAddress(const std::string& base, const std::string& name) {
  if (!base.empty() && base.back() == '/') return base + name;
  return base + "/" + name;
}

TProviderUpdate ApplyProviderSettings(const TIniManager& downloaded, TIniManager& web) {
  // A copy: writing to `web` may parse files again, and `downloaded` may
  // be an accessor of the same file.
  const TIniContent content = downloaded.Content();
  return ApplyProviderSettings(content, web);
}

TProviderUpdate ApplyProviderSettings(const TIniContent& downloaded, TIniManager& web) {
  TProviderUpdate update;
  for (const TCopiedKey& k : kCopied) {
    const std::string value = downloaded.ReadString(k.section, k.key, "");
    // An empty downloaded value never overwrites the local one, so the provider can change these
    // keys but not blank them.
    if (value.empty()) continue;
    web.WriteString(k.section, k.key, value);
    ++update.keysCopied;
  }
  std::string installed = web.ReadString("Upgrade", "ProgDate", "0");
  // A key present but empty reads as "0", so any offered stamp above "0" counts as newer.
  if (installed.empty()) installed = "0";
  const std::string offered = downloaded.ReadString("Upgrade", "ProgDate", "0");
  // Compared as text, character by character: "20" > "19" holds, but "9" > "10" also holds.
  if (offered > installed) {
    update.newerVersion = true;
    // Built from the downloaded file's own Base and GoTo, not from the values just written to
    // `web`.
    update.newVersionAddress =
        JoinAddress(downloaded.ReadString("Upgrade", "Base", ""), downloaded.ReadString("Upgrade", "GoTo", ""));
  }
  return update;
}
