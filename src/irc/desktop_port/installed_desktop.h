#pragma once
// The desktop the engine was given. It is process-wide, like the main
// window: the program installs its one desktop at start. With none
// installed (tests, benchmarks, the fuzzer) the engine runs behaviour only:
// windows without pixels, dialogs that are cancelled, services recorded.
#include "irc/desktop_port/desktop_port.h"
#include "irc/desktop_port/recording_ui_services.h"

// Never null.
TDesktopPort& Desktop();
// nullptr puts the behaviour-only desktop back.
void SetDesktopPort(TDesktopPort* desktop);

// The parts the engine asks for most, by their own names.
inline TUIServices& UIServices() { return Desktop().Services(); }
inline TWindowFactory& WindowFactory() { return Desktop().Windows(); }
inline TDccWindowFactory& DccWindowFactory() { return Desktop().DccWindows(); }
