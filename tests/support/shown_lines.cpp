/*
 * Turns what a server link's windows show into text that can be compared. LinkViews lists the
 * views, LinkTranscript and TLineWatch read their lines through AppendLines, and VisibleCodes
 * rewrites each text so control and high bytes read without ambiguity. TLineWatch keeps, per
 * window name, the view it saw and its line count, so Take returns only what was added since.
 */
#include "support/shown_lines.h"

#include <cstdio>

#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "text/irc_view.h"

std::string VisibleCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Example: 0x02 is 2 + 64 = 66, written "^B"; 0x1F gives "^_"; 0x7F gives "^?".
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte == 0x7F ? '?' : byte + 64);
    } else if (byte >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else if (c == '^' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const TShownLine& line) {
  return out << "{" << line.window << ", " << line.category << ", \"" << line.text << "\"}";
}

std::vector<std::pair<std::string, TIRCView*>> LinkViews(TIRCServerLink& link) {
  std::vector<std::pair<std::string, TIRCView*>> views;
  views.emplace_back(kServerWindowName, &link.ServerWindow().View());
  TIRCCommList& targets = link.Targets();
  for (int i = 0; i < targets.Count(); ++i) {
    TIRCCommChanUser& target = targets.Item(i);
    // Every conversation window the engine makes is a channel or a query window.
    auto* window = static_cast<TChatForm*>(target.Window());
    if (!window) continue;
    views.emplace_back(target.Name(), &window->View());
    if (TChannelForm* channel = AsChannelForm(window))
      views.emplace_back(target.Name() + kJoinPartSuffix, &channel->JoinPartView());
  }
  return views;
}

namespace {

// Lines [0, newest) of a view, oldest first.
void AppendLines(std::vector<TShownLine>& into, const std::string& window, const TIRCView& view, int newest) {
  // Index 0 is the newest line, so walking down from newest - 1 gives oldest first.
  for (int i = newest - 1; i >= 0; --i)
    into.push_back({window, view.Line(i).Category(), VisibleCodes(view.Line(i).Text())});
}

}  // namespace

std::vector<TShownLine> LinkTranscript(TIRCServerLink& link) {
  std::vector<TShownLine> lines;
  for (const auto& [name, view] : LinkViews(link)) AppendLines(lines, name, *view, view->Count());
  return lines;
}

std::string TranscriptText(const std::vector<TShownLine>& lines) {
  std::string text;
  for (const TShownLine& line : lines)
    text += line.window + "\t" + std::to_string(line.category) + "\t" + line.text + "\n";
  return text;
}

TLineWatch::TLineWatch(TIRCServerLink& link) : link_(link) { Take(); }

std::vector<TShownLine> TLineWatch::Take() {
  std::vector<TShownLine> lines;
  // Windows that are gone are forgotten: one made again later under the
  // same name, perhaps at the same address, starts from nothing.
  std::map<std::string, std::pair<const TIRCView*, int>> seen;
  for (const auto& [name, view] : LinkViews(link_)) {
    const auto known = seen_.find(name);
    // A window counts from zero when its name is new or its view sits at another address. Example:
    // 5 lines seen before and 8 now gives the 3 newest, indices 2, 1 and 0.
    const int before = known != seen_.end() && known->second.first == view ? known->second.second : 0;
    // At MaxNum the count stays fixed while old lines drop, so the count minus before can be 0
    // though lines came.
    if (view->Count() == view->MaxNum())
      lines.push_back({name, -1, "(full view: new lines cannot be told apart)"});
    AppendLines(lines, name, *view, view->Count() - before);
    seen[name] = {view, view->Count()};
  }
  seen_ = std::move(seen);
  return lines;
}
