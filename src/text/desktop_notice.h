#pragma once
// What the desktop is told when something happens that the user, busy in
// another program, would want to know: a private message, a line that names
// the user or holds one of the user's highlight words, an invitation, a file
// transfer that finished. The engine decides here whether to tell and what
// the notice says; the desktop only shows it (a notification, the tray).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

enum class TNoticeKind { PrivateMessage, PrivateAction, Highlight, Invitation, FileReceived, FileSent };

// What happened, as the engine saw it.
struct TNoticeEvent {
  TNoticeKind kind = TNoticeKind::PrivateMessage;
  std::string nick;   // the sender, the inviter, the other end of a transfer
  std::string place;  // the channel of a highlight or an invitation; the file of a transfer
  std::string text;   // the message as received, formatting codes and all
  // The user's own line (an echo, a line typed in another copy of the
  // program): nobody needs telling what they said themselves.
  bool own = false;
  // Replayed by a bouncer from before the session: old news, already seen
  // or not, never worth a notification now.
  bool replayed = false;
};

// What is true of the program when it happens.
struct TNoticeCircumstances {
  bool notificationsOn = true;  // "Notifiche sulla scrivania"
  bool trayOn = true;           // "Icona nell'area di notifica"
  // While the user is looking at the program, its own windows say it all.
  bool applicationActive = false;
};

// What the desktop shows. Summary and body are plain text without
// formatting codes; the body holds at most kNoticeMostCharacters characters
// of the message.
struct TDesktopNotice {
  TNoticeKind kind = TNoticeKind::PrivateMessage;
  // Who it is from, as the summary names them.
  std::string from;
  std::string summary;
  std::string body;
  // A notification pops up; otherwise only the tray marks the news.
  bool popup = true;
  // Brings the window the notice is about to the front (a click on it);
  // false when there is none (any more).
  std::function<bool()> bringUp;
};

// A notification is for reading at a glance: a long message is cut, the
// window holds the rest.
inline constexpr std::size_t kNoticeMostCharacters = 200;

// Whether the desktop hears of the event at all (a popup, the tray, or both).
bool ShouldNotify(const TNoticeEvent& event, const TNoticeCircumstances& now);
// The notice for an event that passed ShouldNotify; popup as the settings say.
TDesktopNotice FormDesktopNotice(const TNoticeEvent& event, const TNoticeCircumstances& now);

// Text from the network as a notification shows it: formatting codes and
// other control characters out (a notification paints no colours, and a
// stray control character shows as a box), cut to `most` characters, the
// last of them "…" when something was cut.
std::string NoticeText(std::string_view ircText, std::size_t most = kNoticeMostCharacters);
// Plain text for a notification body read as markup ("body-markup"): "<",
// ">" and "&" would otherwise be taken for tags, and a nick like "<bob>"
// would vanish or make the body invalid.
std::string EscapeNoticeMarkup(std::string_view plain);
