#pragma once
// Which characters the identity fields take as the user types: a nick
// starts with "-", "A".."_" or "a".."}" and may go on with digits too; a
// user name takes printable ASCII without spaces. Anything else is dropped
// at the key, so that the server never refuses the registration for them.
#include <string>

bool NickCharacterAllowed(char c, bool first);
bool UserNameCharacterAllowed(char c);
// The text with every character the field would have refused dropped (for
// pasted text).
std::string FilterNick(const std::string& text);
std::string FilterUserName(const std::string& text);
