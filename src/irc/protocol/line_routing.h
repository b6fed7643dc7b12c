#pragma once
// Where the lines a link has to tell go: its server window, the window the
// user has active, or both. Handlers that only show text depend on this and
// not on the whole link.
#include <string>

class TServerForm;

class TLineRouting {
 public:
  explicit TLineRouting(TServerForm& serverWindow) : serverWindow_(serverWindow) {}

  // In the server window, raising its news level when the user is not
  // looking at it.
  void ShowInServerWindow(int category, const std::string& text);
  // In the window the user has active; not when that is this link's server
  // window and notIfServer is set.
  void ShowInActiveWindow(int category, const std::string& text, bool notIfServer);
  // Either or both; a line for both is shown once when the server window is
  // the active one.
  void ShowRouted(int category, const std::string& text, bool toActive, bool toServer);

 private:
  TServerForm& serverWindow_;
};
