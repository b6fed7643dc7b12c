/*
 * Splits a nick!user@host mask into its parts and joins the edited parts back, trimmed, with "*"
 * for an empty part.
 */
#include "dialogs/mask_edit.h"

#include "config/names.h"

TMaskEdit TMaskEdit::FromMask(const std::string& mask) {
  TMaskEdit edit;
  const std::size_t bang = mask.find('!');
  // With "nick@host" there is no "!": nick is "nick", user is empty and host is "host", and Result
  // gives "nick!*@host".
  const std::size_t at = mask.find('@', bang == std::string::npos ? 0 : bang + 1);
  edit.nick = mask.substr(0, std::min(bang, at));
  edit.user = bang == std::string::npos ? "" : mask.substr(bang + 1, at == std::string::npos ? std::string::npos : at - bang - 1);
  edit.host = at == std::string::npos ? "" : mask.substr(at + 1);
  return edit;
}

std::string TMaskEdit::Result() const {
  auto part = [](const std::string& text) {
    std::string trimmed = Trim(text);
    return trimmed.empty() ? std::string("*") : trimmed;
  };
  return part(nick) + "!" + part(user) + "@" + part(host);
}
