/*
 * Downcasts the window's reported link; a link of any other type gives null.
 */
#include "irc/windows/window_link.h"

#include "irc/protocol/server_link.h"
#include "irc/windows/irc_form_base.h"

TIRCServerLink* ServerLinkOf(TIRCFormBase& window) { return dynamic_cast<TIRCServerLink*>(window.GetLink()); }
