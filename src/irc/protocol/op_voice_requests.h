#pragma once
// Op and voice on request: a person the user trusts writes privately
// "!DozyOP #channel password" (or "!DozyVOICE ...") and gets the mode when
// the user database allows it and the user is an operator there.
#include <string>

class TIRCServerLink;

// `address`: the sender's nick!user@host. Answers true when the text was a
// request and has been answered; it is then neither shown nor opens a window.
bool HandleOpVoiceRequest(TIRCServerLink& link, const std::string& address, const std::string& text);
