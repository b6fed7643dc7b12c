// Arbitrary bytes as the provider's settings file, as a download brings it:
// applied to a web settings file, it may only set the keys the provider is
// allowed to change, only to its non-empty values, and never the installed
// version stamp.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/ini_file.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "web/provider_settings.h"

namespace {

const char* const kWebFile =
    "[Upgrade]\nProgDate=20260101\nSettingsFile=http://127.0.0.1/orb.ini\n[Web]\nGoTo=https://www.example.org/\n"
    "[Altro]\nChiave=valore\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIniManager web(ilApplication, "Orb.dll");
  TIniManager downloaded(ilApplication, "Orbnew.dll");
  ReplaceFuzzFile(web.IniCompletePath(), kWebFile);
  ReplaceFuzzFile(downloaded.IniCompletePath(), std::string_view(reinterpret_cast<const char*>(data), size));

  const TProviderUpdate update = ApplyProviderSettings(downloaded, web);
  FUZZ_CHECK(web.ReadString("Upgrade", "ProgDate", "") == "20260101");
  FUZZ_CHECK(web.ReadString("Upgrade", "SettingsFile", "") == "http://127.0.0.1/orb.ini");
  FUZZ_CHECK(web.ReadString("Altro", "Chiave", "") == "valore");
  const std::string goTo = downloaded.ReadString("Web", "GoTo", "");
  FUZZ_CHECK(web.ReadString("Web", "GoTo", "") == (goTo.empty() ? "https://www.example.org/" : goTo));
  if (update.newerVersion) FUZZ_CHECK(downloaded.ReadString("Upgrade", "ProgDate", "0") > "20260101");
  return 0;
}
