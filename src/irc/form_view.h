#pragma once
// The pixels of a window: the Qt side attaches one to a behaviour class
// and the behaviour class owns it, so both go together.
class TFormView {
 public:
  virtual ~TFormView() = default;
  // Shows the window, minimised when asked; activates it when it can.
  virtual void ShowWindow(bool minimized) = 0;
  // Hides the window without closing it.
  virtual void HideWindow() = 0;
};
