/*
 * Reads one network's favourite links from the networks table in use. FavouriteLinks walks the
 * numbered Net entries to the first name SameName matches, then passes each numbered Link value of
 * that section to ParseLink, which keeps only entries with three bars.
 */
#include "config/favourite_links.h"

#include "config/global_data.h"
#include "config/names.h"

namespace {

// Splits "name|target|description|flag"; false without three separators.
bool ParseLink(const std::string& text, TFavouriteLink& link) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) return false;
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  link.name = fields[0];
  link.target = fields[1];
  link.description = fields[2];
  link.onQuickBar = text.substr(start) == "1";
  return true;
}

}  // namespace

std::vector<TFavouriteLink> FavouriteLinks(const std::string& network) {
  TGlobalData& g = GlobalData();
  // An absent Count reads as -1, so a user table that never stored one falls back to the factory
  // table.
  const TIniManager& table = g.IniSrv.ReadInteger("Nets", "Count", -1) == -1 ? g.Servers0 : g.IniSrv;
  const std::int64_t nets = table.ReadInteger("Nets", "Count", 0);
  std::vector<TFavouriteLink> links;
  // The cap of 1000 bounds this loop and the one below, whatever a stored count claims.
  for (std::int64_t n = 1; n <= nets && n <= 1000; ++n) {
    const std::string name = table.ReadString("Nets", "Net" + std::to_string(n), "");
    if (name.empty() || !SameName(name, network)) continue;
    const std::int64_t count = table.ReadInteger(name, "CountLinks", 0);
    for (std::int64_t i = 1; i <= count && i <= 1000; ++i) {
      TFavouriteLink link;
      if (ParseLink(table.ReadString(name, "Link" + std::to_string(i), ""), link)) links.push_back(link);
    }
    break;
  }
  return links;
}
