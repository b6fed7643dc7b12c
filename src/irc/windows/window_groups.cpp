#include "irc/windows/window_groups.h"

#include <algorithm>

#include "irc/protocol/link_context.h"
#include "irc/windows/irc_form_base.h"

std::vector<TWindowGroup> WindowGroups(const std::vector<TIRCFormBase*>& forms) {
  // A server window stands for its connection; any other window joins the
  // group of the connection it talks through. DCC chats talk to a person
  // directly and have none.
  std::vector<TWindowGroup> groups;
  std::vector<const TLinkContext*> links;
  for (TIRCFormBase* form : forms) {
    if (form->AsConversation() || !form->GetLink()) continue;
    links.push_back(form->GetLink());
    const std::string& network = form->GetLink()->NetworkName();
    groups.push_back({network.empty() ? "Server" : network, {form}});
  }
  TWindowGroup dcc{"DCC", {}};
  for (TIRCFormBase* form : forms) {
    if (!form->AsConversation()) continue;
    const auto it = std::find(links.begin(), links.end(), form->GetLink());
    if (it == links.end()) dcc.windows.push_back(form);
    else groups[static_cast<std::size_t>(it - links.begin())].windows.push_back(form);
  }
  // Two connections to one network are told apart by the user's nick there.
  for (std::size_t i = 0; i < links.size(); ++i)
    for (std::size_t j = 0; j < links.size(); ++j)
      if (i != j && links[i]->NetworkName() == links[j]->NetworkName()) {
        groups[i].caption += " (" + links[i]->CurrentNick() + ")";
        break;
      }
  if (!dcc.windows.empty()) groups.push_back(std::move(dcc));
  return groups;
}

std::vector<TIRCFormBase*> WindowOrder(const std::vector<TWindowGroup>& groups) {
  std::vector<TIRCFormBase*> order;
  for (const TWindowGroup& group : groups) order.insert(order.end(), group.windows.begin(), group.windows.end());
  return order;
}

std::string NewsMark(int level) {
  switch (level) {
    case 1: return "*";
    case 2: return "**";
    case 3: return "!";
    default: return "";
  }
}
