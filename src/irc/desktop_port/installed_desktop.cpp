/*
 * Hands the engine its desktop. If nothing is installed, the engine gets a behaviour-only desktop
 * that acts as its own main window and DCC dialogs, passes services and dialogs to the shared
 * recorder, and supplies plain factories whose views are null. SetDesktopPort stores a pointer and
 * does not take ownership, so an installed desktop must live for as long as it stays installed.
 */
#include "irc/desktop_port/installed_desktop.h"

namespace {

// Nothing to show: the main window's requests have no effect, dialogs and
// boxes are recorded and cancelled, DCC questions declined, so nothing
// starts that a user would have had to agree to.
class TBehaviourOnlyDesktop final : public TDesktopPort, private TMainWindowPort, private TDccDialogs {
 public:
  TMainWindowPort& MainWindow() override { return *this; }
  // Dialogs and Services both return the same recorder, so its lists and counters hold the
  // requests made through either one.
  TDialogsPort& Dialogs() override { return RecordedUIServices(); }
  TUIServices& Services() override { return RecordedUIServices(); }
  TWindowFactory& Windows() override { return windows_; }
  TDccWindowFactory& DccWindows() override { return dccWindows_; }
  TDccDialogs& DccDialogs() override { return *this; }

 private:
  void FlashChanged(bool) override {}
  void Cascade() override {}
  void Tile(bool) override {}
  void ArrangeIcons() override {}
  void Exit() override {}
  void Minimize() override {}
  void WebSearch() override {}
  void LinkCreated(TIRCServerLink&) override {}
  void LinkClosing(TIRCServerLink&) override {}
  void ShowServerWindow(TIRCServerLink&) override {}

  // Returning no file turns the offer down, so no transfer starts.
  std::optional<std::string> ConfirmFile(const TDccFileQuestion&) override { return std::nullopt; }
  bool ConfirmChat(const TDccPeer&, const TDccDeclineTime&) override { return false; }
  bool ConfirmConference(const TDccPeer&, const TDccDeclineTime&) override { return false; }
  TOverwriteAnswer AskOverwrite(const std::string&) override { return TOverwriteAnswer::Cancel; }
  std::optional<TFileAndNick> ChooseFileAndNick(const std::string&, const std::vector<std::string>&) override {
    return std::nullopt;
  }

  TWindowFactory windows_;
  TDccWindowFactory dccWindows_;
};

TDesktopPort* installed = nullptr;

}  // namespace

TDesktopPort& Desktop() {
  // The fallback is built on the first call. C++ makes that first construction thread-safe.
  static TBehaviourOnlyDesktop behaviourOnly;
  return installed ? *installed : behaviourOnly;
}

// Only the pointer changes. The previous desktop is neither deleted nor told.
void SetDesktopPort(TDesktopPort* desktop) { installed = desktop; }
