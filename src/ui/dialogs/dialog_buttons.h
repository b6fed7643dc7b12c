#pragma once
// "OK" and "Annulla" at the foot of a dialog, accepting and rejecting it.
class QDialog;
class QDialogButtonBox;

// The small query dialogs (invite, mask, channel list) have always said
// "Cancel": `cancelText` keeps their wording.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, const char* cancelText = "Annulla");
