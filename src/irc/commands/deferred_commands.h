#pragma once
// Work the engine leaves for the idle turn: dialogs must not open inside a
// socket event. Each command holds its link weakly: a link that went away
// meanwhile is simply skipped.
#include <memory>
#include <string>

#include "irc/protocol/dcc_desk.h"
#include "platform/idle_queue.h"

class TIRCServerLink;

// Queues the command on the process-wide idle queue.
void QueueChannelList(TIRCServerLink& link);
void QueueProviderMessage();
void QueueStartTimers(TIRCServerLink& link);
// The start of a session: the commands of the link's network, then its
// channels to join (srv.dll), as if typed in the server window.
void QueueSessionStart(TIRCServerLink& link);
void QueueInviteRequest(TIRCServerLink& link, const std::string& channel, const std::string& nick);
// Another user's DCC offer: answered from the idle turn, where a dialog may
// open. At most kMostDccOffersWaiting offers of a link wait for their
// question (the one being asked included); the others are declined with a
// line in the server window.
void QueueDccOffer(TIRCServerLink& link, TIncomingDcc offer);
inline constexpr int kMostDccOffersWaiting = 5;
