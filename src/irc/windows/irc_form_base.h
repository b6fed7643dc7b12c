#pragma once
// What every IRC window shares: the news level, 0 to 3, that says how much
// happened in it while the user looked elsewhere, the taskbar flashing that
// goes with it, and a line entry. Every IRC window of the process is known
// here, with the one the user has active.
#include <functional>
#include <string>
#include <vector>

class TConversationWindow;
class TLinkContext;

class TIRCFormBase {
 public:
  TIRCFormBase();
  virtual ~TIRCFormBase();
  TIRCFormBase(const TIRCFormBase&) = delete;
  TIRCFormBase& operator=(const TIRCFormBase&) = delete;

  // Shows a line of a message category.
  virtual void AddLine(int category, const std::string& text) = 0;
  // The link the window belongs to, if any.
  virtual TLinkContext* GetLink() = 0;
  // The window as a channel or query window; none for other windows.
  virtual TConversationWindow* AsConversation() { return nullptr; }

  int NewsLevel() const { return newsLevel_; }
  // A level is taken only when higher than the current one, or 0 to clear it.
  // The level is never lowered by anything else, so a window that once
  // reached a level flashes again only for a higher one.
  void SetNewsLevel(int level);
  bool Flashing() const { return flashing_; }

  // Kept up to date by the view.
  bool IsActive() const;
  bool IsMinimized() const { return minimized_; }
  void SetMinimized(bool minimized) { minimized_ = minimized; }
  // Activating the window makes it the active one and stops its flashing;
  // the level stays.
  void SetActive(bool active);

  // Told whenever the user turns to any IRC window (the main window makes
  // that window's link the current one).
  static std::function<void(TIRCFormBase&)>& ActivationListener();

  // The view flashes the taskbar entry while this says so.
  std::function<void(bool flashing)> OnFlashChanged;

 private:
  void SetFlashing(bool on);

  int newsLevel_ = 0;
  bool flashing_ = false;
  bool minimized_ = false;
};

// The IRC window the user has active, or none.
TIRCFormBase* ActiveIRCForm();
// Every IRC window that exists, oldest first.
const std::vector<TIRCFormBase*>& AllIRCForms();
