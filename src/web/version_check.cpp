#include "web/version_check.h"

#include <filesystem>

#include "config/atomic_file.h"
#include "config/global_data.h"
#include "config/home.h"
#include "config/ini_file.h"
#include "web/provider_settings.h"

namespace {

std::string DownloadPath() { return HomeFolder() + "Orbnew.dll"; }

void RemoveDownload() {
  std::error_code ec;
  std::filesystem::remove(DownloadPath(), ec);
}

}  // namespace

TVersionCheck::TVersionCheck(TDesk desk, THTTPGet::TLimits limits) : desk_(std::move(desk)), download_(limits) {
  timer_.OnTimeout = [this] {
    timer_.Stop();
    Start();
  };
}

const char* TVersionCheck::QuestionText() {
  return "E' stata rilevata una versione più recente di Murmel disponibile per il prelievo.\nVuoi eseguirlo adesso?";
}

void TVersionCheck::ArmTimer() { timer_.Start(kTimerMs); }

void TVersionCheck::Start() {
  if (Running()) return;
  const std::string address = GlobalData().Read(settings::UpgradeSettingsFile);
  if (address.empty()) {
    ArmTimer();
    if (OnFinished) OnFinished(false);
    return;
  }
  RemoveDownload();
  download_.Get(address, [this](const THttpResult& result) { Downloaded(result); });
}

void TVersionCheck::Downloaded(const THttpResult& result) {
  if (!result.ok || !ReplaceFileAtomically(DownloadPath(), result.body)) {
    Failed();
    return;
  }
  NoteIniFileChanged(DownloadPath());
  const TIniManager downloaded(ilAbsolute, DownloadPath());
  const TProviderUpdate update = ApplyProviderSettings(downloaded, GlobalData().IniWeb);
  RemoveDownload();
  if (update.keysCopied > 0 && OnSettingsRefreshed) OnSettingsRefreshed();
  if (update.newerVersion && desk_.confirm && desk_.confirm(QuestionText()) && desk_.open)
    desk_.open(update.newVersionAddress);
  if (OnFinished) OnFinished(true);
}

void TVersionCheck::Failed() {
  RemoveDownload();
  ArmTimer();
  if (OnFinished) OnFinished(false);
}
