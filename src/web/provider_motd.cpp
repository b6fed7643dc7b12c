/*
 * Waits kDelayMs after Start, then makes one attempt to download the message named by the web
 * settings. OnReady receives the text, with carriage returns removed. A missing address, a failed
 * download or a page holding HTML markers leads to OnGone instead.
 */
#include "web/provider_motd.h"

#include "config/global_data.h"
#include "config/names.h"
#include "encoding/utf8.h"
#include "web/provider_settings.h"

TProviderMotd::TProviderMotd(THTTPGet::TLimits limits) : download_(limits) {
  delay_.OnTimeout = [this] {
    // Stopped before fetching so the timer does not tick again and start a second attempt.
    delay_.Stop();
    Fetch();
  };
}

void TProviderMotd::Start() { delay_.Start(kDelayMs); }

bool TProviderMotd::IsErrorPage(const std::string& text) {
  return ContainsText(text, "<HTML>") > 0 || ContainsText(text, "<TITLE>") > 0;
}

std::string TProviderMotd::MessageText(const std::string& bytes) {
  std::string text = utf8::FromBytes(bytes);
  std::erase(text, '\r');
  return text;
}

void TProviderMotd::Fetch() {
  const TGlobalData& g = GlobalData();
  const std::string base = g.Read(settings::UpgradeBase);
  const std::string file = g.Read(settings::UpgradeMoTD);
  // No address, no message: nobody is contacted.
  if (base.empty() || file.empty()) {
    Gone();
    return;
  }
  download_.Get(JoinAddress(base, file), [this](const THttpResult& result) {
    // A download that succeeded but returned the server's HTML is treated the same as a failure.
    if (!result.ok || IsErrorPage(result.body)) {
      Gone();
      return;
    }
    if (OnReady) OnReady(MessageText(result.body));
  });
}

void TProviderMotd::Gone() {
  if (OnGone) OnGone();
}
