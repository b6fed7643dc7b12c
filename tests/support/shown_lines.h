#pragma once
// What the windows of a link show, as text a test can compare exactly: every
// stored line with the window it is in, its message category and its text,
// the formatting codes written so that they can be read ("^B" bold, "^C"
// colour, "^O" plain, ...).
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TIRCServerLink;
class TIRCView;

// Bytes below 0x20 and 0x7F as "^" and the character 64 above them (0x02
// "^B", 0x03 "^C", 0x0F "^O", 0x16 "^V", 0x1F "^_", 0x7F "^?"), bytes from
// 0x80 up as "\xHH", and "^" and "\" themselves as "\^" and "\\": every
// written line stands for exactly one stored text.
std::string VisibleCodes(std::string_view text);

struct TShownLine {
  std::string window;  // kServerWindowName, a target's name, or the name and kJoinPartSuffix
  int category = 0;
  std::string text;  // through VisibleCodes
  bool operator==(const TShownLine&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TShownLine& line);

// Neither can be part of a channel name or a nick.
inline constexpr const char* kServerWindowName = "(server)";
inline constexpr const char* kJoinPartSuffix = " (join/part)";

// The views of a link's windows in a fixed order: the server window, then the
// window of every target in the order of the target list, a channel's own
// join/part view right after the channel.
std::vector<std::pair<std::string, TIRCView*>> LinkViews(TIRCServerLink& link);

// Every stored line of every view, oldest first within a view, view after view.
std::vector<TShownLine> LinkTranscript(TIRCServerLink& link);

// One "window<TAB>category<TAB>text" line per shown line.
std::string TranscriptText(const std::vector<TShownLine>& lines);

// The lines the link's windows stored since the last Take (or since the
// watch was made), window after window in LinkViews order. A window made
// anew counts from its first line. A full view (TIRCView::MaxLines() lines)
// pushes old lines out, so what is new cannot be counted: Take then adds a
// line of its own (category -1) saying so, which no expectation matches.
class TLineWatch {
 public:
  explicit TLineWatch(TIRCServerLink& link);
  std::vector<TShownLine> Take();

 private:
  TIRCServerLink& link_;
  std::map<std::string, std::pair<const TIRCView*, int>> seen_;
};
