#include "text/highlight.h"

#include <string>

#include "config/global_data.h"
#include "config/names.h"
#include "platform/beep.h"

bool IsHighlighted(std::string_view text) {
  const TGlobalData& data = GlobalData();
  if (!data.Read(settings::EvidenceActive)) return false;
  std::string words = data.Read(settings::EvidenceWords);
  std::string_view list(words);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view word = list.substr(start, comma - start);
    // An empty item would be found in every text.
    if (!word.empty() && ContainsText(text, word) != 0) {
      if (data.Read(settings::EvidenceBeep)) platform::Beep();
      return true;
    }
    start = comma + 1;
  }
  return false;
}
