/*
 * Runs the version check. Start fetches the address read from the settings. Downloaded hands the
 * body to a worker thread, which stores the body, decodes it and removes the file. Parsed then
 * runs back on the loop, applies the keys and may ask the user. A missing address or any failure
 * re-arms the timer and reports OnFinished(false). parsing_ covers the gap between the end of the
 * download and the posted result, so Running stays true across it.
 */
#include "web/version_check.h"

#include <filesystem>

#include "config/atomic_file.h"
#include "config/file_text.h"
#include "config/global_data.h"
#include "config/home.h"
#include "config/ini_file.h"
#include "platform/event_loop.h"
#include "web/provider_settings.h"

namespace {

std::string DownloadPath() { return HomeFolder() + "Orbnew.dll"; }

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void RemoveDownload() { RemoveFile(DownloadPath()); }

}  // namespace

struct TVersionCheck::TParsed {
  bool stored = false;  // the download could be written to its file
  TIniContent content;
};

TVersionCheck::TVersionCheck(TDesk desk, THTTPGet::TLimits limits) : desk_(std::move(desk)), download_(limits) {
  // The timer fires once for each arming: it stops itself before the check, so only a failing
  // check arms it anew.
  timer_.OnTimeout = [this] {
    timer_.Stop();
    Start();
  };
}

const char* TVersionCheck::QuestionText() {
  return "E' stata rilevata una versione più recente di Murmel disponibile per il prelievo.\nVuoi eseguirlo adesso?";
}

TVersionCheck::~TVersionCheck() {
  // Dropping the strong reference makes any result already posted find its `owner` expired; the
  // join then waits for the worker itself.
  alive_.reset();
  if (parser_.joinable()) parser_.join();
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
  if (!result.ok) {
    Failed();
    return;
  }
  if (parser_.joinable()) parser_.join();  // the last parse has posted its result
  parsing_ = true;
  std::weak_ptr<int> owner = alive_;
  parser_ = std::thread([this, owner, path = DownloadPath(), body = result.body] {
    auto parsed = std::make_shared<TParsed>();
    // The file is removed whether or not it was stored, so the home folder keeps no copy of the
    // download.
    parsed->stored = ReplaceFileAtomically(path, body);
    if (parsed->stored) parsed->content = TIniContent(filetext::Decode(body));
    RemoveFile(path);
    platform::PostToLoop([this, owner, parsed] {
      if (owner.expired()) return;
      parsing_ = false;
      Parsed(*parsed);
    });
  });
}

void TVersionCheck::Parsed(const TParsed& parsed) {
  if (!parsed.stored) {
    Failed();
    return;
  }
  const TProviderUpdate update = ApplyProviderSettings(parsed.content, GlobalData().IniWeb);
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
