#include "text/desktop_notice.h"

#include "encoding/utf8.h"
#include "text/formatting.h"
#include "text/positional_format.h"

namespace {

// Every text a notice can say: %0:s is the nick, %1:s the place (channel or
// file), %2:s the message.
struct TNoticeTemplate {
  TNoticeKind kind;
  const char* summary;
  const char* body;
};
constexpr TNoticeTemplate kTemplates[] = {
    {TNoticeKind::PrivateMessage, "Messaggio privato da %0:s", "%2:s"},
    {TNoticeKind::PrivateAction, "Messaggio privato da %0:s", "* %0:s %2:s"},
    {TNoticeKind::Highlight, "Messaggio in evidenza su %1:s da %0:s", "%2:s"},
    {TNoticeKind::Invitation, "Invito su %1:s da %0:s", "%0:s ti invita su %1:s"},
    {TNoticeKind::FileReceived, "Trasferimento completato: %1:s", "Ricevuto da %0:s"},
    {TNoticeKind::FileSent, "Trasferimento completato: %1:s", "Inviato a %0:s"},
};

const TNoticeTemplate& TemplateOf(TNoticeKind kind) {
  for (const TNoticeTemplate& t : kTemplates)
    if (t.kind == kind) return t;
  return kTemplates[0];
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Up to six hex digits from `at`: how many there are.
std::size_t HexRun(std::string_view text, std::size_t at) {
  std::size_t n = 0;
  while (n < 6 && at + n < text.size() && IsHexDigit(text[at + n])) ++n;
  return n;
}

// Formatting codes the text view does not paint (italics, strike-through,
// monospace, the hex colours with their digits) and other control
// characters, which a notification would show as boxes; a line break or tab
// becomes a space so that words stay apart.
std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t c = utf8::Decode(text, i);
    if (c == 0x04) {  // hex colour: "\x04RRGGBB[,RRGGBB]"
      i += HexRun(text, i);
      if (i + 1 < text.size() && text[i] == ',' && IsHexDigit(text[i + 1])) i += 1 + HexRun(text, i + 1);
      continue;
    }
    if (c == '\t' || c == '\n' || c == '\r') {
      out.push_back(' ');
      continue;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ShouldNotify(const TNoticeEvent& event, const TNoticeCircumstances& now) {
  if (event.own || event.replayed || now.applicationActive) return false;
  return now.notificationsOn || now.trayOn;
}

TDesktopNotice FormDesktopNotice(const TNoticeEvent& event, const TNoticeCircumstances& now) {
  const TNoticeTemplate& t = TemplateOf(event.kind);
  TDesktopNotice notice;
  notice.kind = event.kind;
  // Names come from the network too: cleaned like the message.
  const std::string nick = NoticeText(event.nick), place = NoticeText(event.place);
  const std::string message = NoticeText(event.text);
  notice.from = nick;
  notice.summary = NoticeText(FormatPositional(t.summary, {nick, place, message}));
  notice.body = NoticeText(FormatPositional(t.body, {nick, place, message}));
  notice.popup = now.notificationsOn;
  return notice;
}

std::string NoticeText(std::string_view ircText, std::size_t most) {
  const std::string plain = WithoutControls(StripFormatting(ircText));
  const std::string_view text = Trimmed(plain);
  if (most == 0) return {};
  // Characters, not bytes: an accented letter or an emoji is one.
  std::size_t end = 0, count = 0;
  while (end < text.size() && count < most) {
    end = utf8::Next(text, end);
    ++count;
  }
  if (end >= text.size()) return std::string(text);
  // One character short, for the "…" that says the rest is in the window.
  std::size_t cut = utf8::Previous(text, end);
  return std::string(Trimmed(text.substr(0, cut))) + "\xE2\x80\xA6";
}

std::string EscapeNoticeMarkup(std::string_view plain) {
  std::string out;
  out.reserve(plain.size());
  for (char c : plain) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}
