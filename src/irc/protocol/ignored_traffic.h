#pragma once
// What the user hears of a person whose traffic is ignored, and the
// automatic answer the person's rule may give.
#include <string>

#include "config/user_rules.h"

class TIRCServerLink;

// The ignore line where the rule wants it: the active window or the server
// window; nowhere when the rule wants no word of it.
void ShowIgnored(TIRCServerLink& link, const TIgnoreAnswer& answer, const std::string& text);

// The rule's reply text to the nick only, the nick in place of "%s".
void SendAutoReply(TIRCServerLink& link, const TIgnoreAnswer& answer, const std::string& nick);
