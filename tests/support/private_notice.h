#pragma once
// A private message's notice as the engine forms it, for the tests of what
// paces and sends notices.
#include <string>

#include "text/desktop_notice.h"

inline TDesktopNotice PrivateNotice(const std::string& from, const std::string& body) {
  TDesktopNotice notice;
  notice.from = from;
  notice.summary = "Messaggio privato da " + from;
  notice.body = body;
  return notice;
}
