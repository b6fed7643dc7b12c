#pragma once
// "Certificato non verificato": a secure server's certificate that failed
// the check, with why, whom it names, who signed it, how long it is valid
// and its fingerprint; the user refuses (the default, also on Esc or on
// closing the window), accepts it this once, or trusts it from now on.
#include "irc/desktop_port/dialogs_port.h"

class QWidget;

TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question, QWidget* parent);
