/*
 * Builds the channel list from the links of the network named IRCNet in any letter case, keeping
 * only links that have a target. The static Choose builds the list, hands it to the dialog
 * callback and returns its pick.
 */
#include "dialogs/channel_list.h"

#include "config/names.h"
#include "config/server_networks.h"

TChannelList::TChannelList(const TServerNetworks& table) {
  for (const TNetInfo& net : table.Networks()) {
    if (IRCUpperCase(net.name) != "IRCNET") continue;
    for (const TLinkInfo& link : net.links)
      if (!link.target.empty()) entries_.push_back({link.target, link.description});
  }
  // On an empty list, index 0 is out of range, so nothing is chosen and the chosen index stays -1.
  Choose(0);
}

std::string TChannelList::Choose(const TServerNetworks& table, const std::function<bool(TChannelList&)>& show) {
  TChannelList list(table);
  // When the callback is missing or answers false, the result is "", whatever was chosen in the
  // list.
  if (list.Entries().empty() || !show || !show(list)) return "";
  return list.Chosen();
}

void TChannelList::Choose(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
    chosen_.clear();
    chosenIndex_ = -1;
  } else {
    chosen_ = entries_[index].channel;
    chosenIndex_ = index;
  }
}
