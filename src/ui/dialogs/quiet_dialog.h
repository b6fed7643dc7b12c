#pragma once
// Dialogs the network opens (an invitation, a DCC offer, a who-is answer, the
// provider's message, the channel list) come on screen beside the window the
// user is typing in without taking its keyboard: the keys and the Return
// typed next still go where the user was typing. Their default button only
// becomes one once the user has turned to the dialog, so no keystroke meant
// for a conversation can answer it.
class QDialog;

// Shows the dialog without activating it, over the active window.
void ShowQuietly(QDialog& dialog);
// Shows it quietly, not modal, and waits in a local event loop until it is
// answered (or the program ends, which reads as "Rejected"); every other
// window keeps working meanwhile. The dialog must have no parent that could
// be closed while it waits.
int ExecQuietly(QDialog& dialog);
