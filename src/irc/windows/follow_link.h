#pragma once
// What a click on a link in a window's text does: a web address opens in
// the desktop's browser, a channel name comes up or is joined on the
// window's link (a window without one leaves channel names as text).
#include "text/text_links.h"

class TLinkContext;

void FollowTextLink(const TTextLink& link, TLinkContext* windowLink);
