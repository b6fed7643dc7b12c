/*
 * Places a call by turning the offer's decimal address into dotted text and asking the desktop to
 * open it as a callto: address; empty dotted text fails the call.
 */
#include "dcc/conference_component.h"

#include "dcc/dcc_offer_text.h"
#include "irc/desktop_port/installed_desktop.h"

bool TDesktopCallComponent::CreateCall(const std::string& address) {
  const std::string dotted = DottedDccAddress(DecodeDccAddress(address));
  if (dotted.empty()) return false;
  UIServices().OpenWithDesktop("callto:" + dotted);
  return true;
}
