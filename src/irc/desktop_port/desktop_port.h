#pragma once
// Everything the engine asks of the desktop, reached through one object:
// the main window, the main bar's dialogs, the boxes and dialogs the links
// and windows ask for, and the pixels of the conversation and DCC windows
// with the questions DCC asks. The Qt desktop implements it; tests give a
// recording one, and with none installed the engine runs behaviour only.
#include "irc/desktop_port/dcc_dialogs.h"
#include "irc/desktop_port/dcc_window_factory.h"
#include "irc/desktop_port/dialogs_port.h"
#include "irc/desktop_port/main_window_port.h"
#include "irc/desktop_port/ui_services.h"
#include "irc/desktop_port/window_factory.h"

class TDesktopPort {
 public:
  virtual ~TDesktopPort() = default;
  virtual TMainWindowPort& MainWindow() = 0;
  virtual TDialogsPort& Dialogs() = 0;
  virtual TUIServices& Services() = 0;
  virtual TWindowFactory& Windows() = 0;
  virtual TDccWindowFactory& DccWindows() = 0;
  virtual TDccDialogs& DccDialogs() = 0;
};
