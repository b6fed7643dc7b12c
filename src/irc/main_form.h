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
  TMainForm();
  ~TMainForm();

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

  // The view makes a window for each new link here.
  std::function<void(TIRCServerLink&)> OnLinkCreated;
  // Opened when no nick is configured at start-up.
  std::function<void(TIRCServerLink&)> OnConnectionDialog;

 private:
  std::vector<std::unique_ptr<TIRCServerLink>> links_;
  int startupStep_ = 0;
};
