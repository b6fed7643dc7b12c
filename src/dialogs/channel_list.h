#pragma once
// "Lista canali": the channels offered after connecting, taken from the
// favourite links of the network called IRCNet (in any letter case).
#include <functional>
#include <string>
#include <vector>

class TServerNetworks;

class TChannelList {
 public:
  struct TEntry {
    std::string channel;  // or a nick: whatever the link reaches
    std::string description;
  };

  explicit TChannelList(const TServerNetworks& table);

  // What the list offers after a connection's message of the day: the
  // channel picked in the list `show` displays (true for "Entra"), or ""
  // when none was. A list with nothing in it is not shown: only one
  // network's favourites are offered, and elsewhere there is nothing.
  static std::string Choose(const TServerNetworks& table, const std::function<bool(TChannelList&)>& show);

  const std::vector<TEntry>& Entries() const { return entries_; }
  // A click on an entry chooses its text; -1 (no selection) clears it. The
  // list opens with its first entry chosen, so that "Entra" at once joins
  // the row the list shows selected.
  void Choose(int index);
  const std::string& Chosen() const { return chosen_; }
  // The entry chosen, -1 for none.
  int ChosenIndex() const { return chosenIndex_; }

  // The list closes by itself after this long.
  static constexpr int kLifetimeMs = 60000;

 private:
  std::vector<TEntry> entries_;
  std::string chosen_;
  int chosenIndex_ = -1;
};
