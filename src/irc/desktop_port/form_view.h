#pragma once
// The pixels of a window: the Qt side attaches one to a behaviour class
// and the behaviour class owns it, so both go together.
class TFormView {
 public:
  virtual ~TFormView() = default;
  // Shows the window, minimised when asked. Only a window the user asked
  // for is activated: one that the network opens (a stranger's private
  // message) must never take the keyboard from the window the user types in.
  virtual void ShowWindow(bool minimized, bool activate) = 0;
  // Hides the window without closing it.
  virtual void HideWindow() = 0;
};
