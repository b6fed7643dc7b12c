#pragma once
// The favourite links of a network (a channel or a person reached with one
// click), as the networks table stores them: the user's srv.dll once it was
// saved, the factory srvzero.dll before.
#include <string>
#include <vector>

struct TFavouriteLink {
  std::string name;
  std::string target;  // channel or nick
  std::string description;
  bool onQuickBar = false;
};

// In stored order; entries without their three separators are skipped.
std::vector<TFavouriteLink> FavouriteLinks(const std::string& network);
