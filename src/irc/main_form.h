#pragma once
// The main window's behaviour: the ordered list of server links (the first
// is the current one), the two-step start-up that creates the first link and
// connects it, and the idle turn that runs deferred commands.
#include <functional>
#include <memory>
#include <vector>

class TIRCServerLink;

class TMainForm {
 public:
  // The program has one main window; it is known process-wide while it exists.
  TMainForm();
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // Showing the window arms the start-up: the next idle turn creates the
  // first link, the one after connects it.
  void Shown() { startupStep_ = 2; }
  // What the application runs each time its event queue has drained.
  void IdleTurn();

  // "Apri IRC": connects the current link, or creates the first one from the
  // default server settings and connects it at the next idle turn.
  void NewConnection();
  // Quits every link with the quit message, first to last.
  void CloseAll();

  TIRCServerLink* CurrentLink() const { return links_.empty() ? nullptr : links_.front().get(); }
  const std::vector<std::unique_ptr<TIRCServerLink>>& Links() const { return links_; }
  int StartupStep() const { return startupStep_; }

  // Appends a link to the list (after the view was told, OnLinkCreated).
  TIRCServerLink& AddLink(std::unique_ptr<TIRCServerLink> link);
  // Takes the link out of the list now; at the next turn of the event loop
  // (the call may come from inside one of the link's own windows) the view
  // is told, OnLinkClosing, and the link is freed.
  void CloseLink(TIRCServerLink& link);

  // Window arrangements and the end of the program, carried out by the view.
  void Cascade() { if (OnCascade) OnCascade(); }
  void Tile(bool vertically) { if (OnTile) OnTile(vertically); }
  void Exit() { if (OnExit) OnExit(); }
  std::function<void()> OnCascade;
  std::function<void(bool vertically)> OnTile;
  std::function<void()> OnExit;

  // The view makes a window for each new link here.
  std::function<void(TIRCServerLink&)> OnLinkCreated;
  // ... and drops it here, just before the link goes.
  std::function<void(TIRCServerLink&)> OnLinkClosing;
  // Opened when no nick is configured at start-up.
  std::function<void(TIRCServerLink&)> OnConnectionDialog;

 private:
  std::vector<std::unique_ptr<TIRCServerLink>> links_;
  int startupStep_ = 0;
};

// The program's main window; none before it exists (and in most tests).
TMainForm* MainForm();
