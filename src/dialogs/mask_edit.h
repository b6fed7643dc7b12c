#pragma once
// "Modifica maschera": an address mask built from its three parts. Each part
// is trimmed and an empty one stands for anybody ("*"), so the result is
// always a complete nick!user@host pattern.
#include <string>

class TMaskEdit {
 public:
  // All three parts start as "*".
  TMaskEdit() = default;
  // Splits an existing mask: the nick before "!", the user between "!" and
  // "@", the host after "@"; a part whose separator is missing is empty.
  static TMaskEdit FromMask(const std::string& mask);

  std::string nick = "*";
  std::string user = "*";
  std::string host = "*";

  std::string Result() const;
};
