#pragma once
// The main window's behaviour: the ordered list of server links (the first
// is the current one), the two-step start-up that creates the first link and
// connects it, the idle turn that enables the menus and runs deferred
// commands, every command of the buttons and menus, the favourites popup and
// the taskbar flashing for private messages. What it needs of the screen it
// asks of the desktop it is given: the main window, the dialogs, the boxes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/irc_url.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/desktop_notices.h"
#include "irc/windows/main_menu.h"

class TIRCServerLink;
class TLinkContext;

// One item of the favourites popup.
struct TFavouriteItem {
  std::string caption;  // the channel or nick
  std::string hint;     // name and description
};

class TMainForm {
 public:
  // The program has one main window; it is known process-wide while it exists.
  explicit TMainForm(TDesktopPort& desktop = Desktop());
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Showing the window arms the start-up: the next idle turn creates the
  // first link, the one after connects it.
  void Shown() { startupStep_ = 2; }
  // What the application runs each time its event queue has drained.
  void IdleTurn();

  // "Apri IRC": reconnects the current link when it is not connected;
  // otherwise makes a new link from the default server settings, which
  // becomes the current one and connects at the next idle turn.
  void NewConnection();
  // Quits every link with the quit message, first to last.
  void CloseAll();

  // An irc:// or ircs:// link: the connection to its server (one already
  // open to that host, else a new one) becomes the current one and
  // connects unless it is on its way; once registered it joins the channel
  // or opens the conversation the link names.
  void OpenIrcUrl(const TIrcUrl& url);
  // The arguments the program was started with, opened at the start-up's
  // first turn: irc:// links among them take the place of the connection to
  // the default server.
  void OpenAtStart(std::vector<std::string> arguments);
  // The arguments a start of the program was given (this one's, or those a
  // second start handed over): each irc:// link is opened; one that cannot
  // be read is said in a box.
  void OpenArguments(const std::vector<std::string>& arguments);

  TIRCServerLink* CurrentLink() const { return links_.empty() ? nullptr : links_.front().get(); }
  const std::vector<std::unique_ptr<TIRCServerLink>>& Links() const { return links_; }
  int StartupStep() const { return startupStep_; }
  // The user turned to one of the link's windows: it becomes the current link.
  void MakeCurrent(const TLinkContext& link);

  // Appends a link to the list (after the desktop made its server window).
  TIRCServerLink& AddLink(std::unique_ptr<TIRCServerLink> link);
  // Takes the link out of the list now; at the next turn of the event loop
  // (the call may come from inside one of the link's own windows) the
  // desktop drops the link's server window, and the link is freed.
  void CloseLink(TIRCServerLink& link);
  // Runs a command line through every link's interpreter, in list order.
  void RunOnAllLinks(const std::string& command);
  // Every connected link asks the server about its notify list now: the
  // user list dialog closed and people may have joined or left it.
  void RecheckNotifyLists();

  // --- Buttons and menus ---------------------------------------------------
  void Run(TMainItem item);
  bool Enabled(TMainItem item) const;
  // The CTCP reply radio items carry a mark when they match the setting.
  bool Checked(TMainItem item) const;
  // A favourite was clicked: a channel is joined, a nick gets a query.
  void RunFavourite(const std::string& caption);
  // The favourites popup of the current link's network, rebuilt only when
  // that network changed or after the favourite links were edited.
  const std::vector<TFavouriteItem>& Favourites() const { return favourites_; }
  void FavouritesEdited() { favouritesNetwork_.reset(); }
  // The author item shows only for the secret key combination.
  static bool AuthorItemVisible(bool shift, bool ctrl, bool alt, bool scrollLock, bool capsLock, bool numLock);

  // The connection dialog for the current link (whole, or only the
  // identity fields), and what its answer does to the link.
  void OpenConnectionDialog(bool simplified);
  TConnectionValues ConnectionValuesOf(const TIRCServerLink* link) const;
  void ApplyConnectionDialog(TIRCServerLink* link, const TConnectionValues& values, TConnectionResult result);

  // --- Taskbar flashing ----------------------------------------------------
  // A private message arrived: the taskbar entry flashes while the program
  // is not the active one.
  void StartFlashing();
  void ApplicationActivated(bool active);
  bool IsFlashing() const { return flashing_; }
  // Whether one of the program's windows is the one the user works in.
  bool ApplicationActive() const { return ApplicationIsActive(); }

  // --- What the desktop carries out ----------------------------------------
  // Window arrangements and the end of the program.
  void Cascade() { desktop_.MainWindow().Cascade(); }
  void Tile(bool vertically) { desktop_.MainWindow().Tile(vertically); }
  void Exit() { desktop_.MainWindow().Exit(); }

 private:
  // With more than one link open, captions name the network.
  void NameNetworksInCaptions();
  // Asks with the input query dialog; empty when cancelled or left empty.
  std::string AskNick(const std::string& caption, const std::string& initial = "") const;
  void RunOnCurrent(const std::string& command);
  void RebuildFavouritesIfNeeded();
  // A changed encoding of a known network is saved with the table.
  void StoreNetworkCharset(const std::string& network, const std::string& charset);
  // A link as the settings make one for a server.
  std::unique_ptr<TIRCServerLink> MakeLink(const struct TServerDefaults& server, bool defaultServer) const;

  TDesktopPort& desktop_;
  std::vector<std::unique_ptr<TIRCServerLink>> links_;
  int startupStep_ = 0;
  bool flashing_ = false;
  // Hears every link's news for the desktop.
  TDesktopAttention attention_;
  std::optional<std::string> favouritesNetwork_;
  std::vector<TFavouriteItem> favourites_;
  std::vector<std::string> startArguments_;
};

// The program's main window; none before it exists (and in most tests).
TMainForm* MainForm();
