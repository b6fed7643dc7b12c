#pragma once
// "OK" and "Annulla" at the foot of a dialog, accepting and rejecting it.
class QDialog;
class QDialogButtonBox;

QDialogButtonBox* OkCancelButtons(QDialog* dialog);
