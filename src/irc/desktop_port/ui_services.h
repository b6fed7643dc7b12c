#pragma once
// What the engine asks of the desktop besides windows and dialogs: modal
// boxes and short questions, the version check, the desktop's shell and its
// notifications.
#include <optional>
#include <string>

#include "text/desktop_notice.h"

class TIRCServerLink;

class TUIServices {
 public:
  virtual ~TUIServices() = default;
  // A modal error box; returns when the user closed it.
  virtual void ErrorBox(const std::string& text) = 0;
  // A modal information box.
  virtual void InfoBox(const std::string& text) = 0;
  // An invitation: whether the user wants to join.
  virtual bool AcceptInvitation(TIRCServerLink& link, const std::string& channel, const std::string& nick) = 0;
  // The input query dialog: a caption, a prompt and a prefilled answer; no
  // answer when the user cancelled.
  virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;
  // "Motivo del Kick": the reason, or none when cancelled.
  virtual std::optional<std::string> AskKickReason() = 0;

  // A check for a newer version of the program, in the background.
  virtual void CheckForNewVersion() = 0;
  // Asks the desktop to open a file, or an address ("callto:..."), with the
  // program the user chose for its kind.
  virtual void OpenWithDesktop(const std::string& fileOrAddress) = 0;
  // A web address or a help file the user asked for from the main bar,
  // completed as a browser completes what is typed into its address field.
  virtual void OpenAddress(const std::string& address) = 0;
  // News while the program is in the background: a notification when the
  // notice asks for one, and the tray's mark of something unread. Never
  // waits, and never complains when the desktop has no notification service.
  virtual void Notify(const TDesktopNotice& notice) = 0;
};
