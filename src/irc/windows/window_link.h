#pragma once
// The server link behind a window. Windows see their link only through its
// window interface, so that the two headers never include each other; the
// popups, which act on the whole link (CTCP, DCC, who-is), find it here.
class TIRCFormBase;
class TIRCServerLink;

// Null when no server link stands behind the window.
TIRCServerLink* ServerLinkOf(TIRCFormBase& window);
