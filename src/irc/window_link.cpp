/*
 * The window's link as a server link; null for another kind.
 */
#include "irc/window_link.h"

#include "irc/irc_form_base.h"
#include "irc/server_link.h"

TIRCServerLink* ServerLinkOf(TIRCFormBase& window) { return dynamic_cast<TIRCServerLink*>(window.GetLink()); }
