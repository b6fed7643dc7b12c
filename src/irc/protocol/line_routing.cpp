/*
 * Puts a link's lines in its server window, the active window or both; ShowRouted passes toServer
 * as notIfServer, so a line meant for both appears only once when the server window is active.
 */
#include "irc/protocol/line_routing.h"

#include "irc/windows/server_form.h"

void TLineRouting::ShowInServerWindow(int category, const std::string& text) {
  serverWindow_.AddLine(category, text);
  if (!serverWindow_.IsActive() || serverWindow_.IsMinimized()) serverWindow_.SetNewsLevel(1);
}

void TLineRouting::ShowInActiveWindow(int category, const std::string& text, bool notIfServer) {
  TIRCFormBase* active = ActiveIRCForm();
  // With no active IRC window the line is dropped.
  if (!active) return;
  if (notIfServer && active == &serverWindow_) return;
  active->AddLine(category, text);
}

void TLineRouting::ShowRouted(int category, const std::string& text, bool toActive, bool toServer) {
  if (toServer) ShowInServerWindow(category, text);
  if (toActive) ShowInActiveWindow(category, text, toServer);
}
