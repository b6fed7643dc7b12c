#pragma once
// What the engine asks of the desktop besides its windows: modal boxes and
// the dialogs that deferred commands open. The Qt front end installs its
// own; until then (and in tests) the requests are only recorded, so a test
// can see that one would have opened.
#include <deque>
#include <optional>
#include <string>
#include <vector>

class TChannelForm;
class TIRCServerLink;

class TUIServices {
 public:
  virtual ~TUIServices() = default;
  // A modal error box; returns when the user closed it.
  virtual void ErrorBox(const std::string& text) = 0;
  // The channel list after the message of the day: the channel picked, or "".
  virtual std::string ChooseChannel(TIRCServerLink& link) = 0;
  // The provider's message window.
  virtual void ShowProviderMessage() = 0;
  // A check for a newer version of the program, in the background.
  virtual void CheckForNewVersion() = 0;
  // An invitation: whether the user wants to join.
  virtual bool AcceptInvitation(TIRCServerLink& link, const std::string& channel, const std::string& nick) = 0;
  // A who-is dialog for the nick, filled by the replies of the WHOIS that
  // the caller sends next.
  virtual void OpenWhoisDialog(TIRCServerLink& link, const std::string& nick) = 0;

  // The input query dialog: a caption, a prompt and a prefilled answer; no
  // answer when the user cancelled.
  virtual std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;
  // "Motivo del Kick": the reason, or none when cancelled.
  virtual std::optional<std::string> AskKickReason() = 0;
  // A modal information box.
  virtual void InfoBox(const std::string& text) = 0;
  // The channel options dialog of a channel window.
  virtual void OpenChannelOptions(TChannelForm& channel) = 0;
  // The user list dialog, adding a person under the mask when one is given.
  virtual void OpenUserList(const std::string& nick, const std::string& mask) = 0;
  // Asks the desktop to open a file, or an address ("callto:..."), with the
  // program the user chose for its kind.
  virtual void OpenWithDesktop(const std::string& fileOrAddress) = 0;
};

class TRecordingUIServices : public TUIServices {
 public:
  void ErrorBox(const std::string& text) override { errorBoxes.push_back(text); }
  std::string ChooseChannel(TIRCServerLink&) override {
    ++channelLists;
    return channelToChoose;
  }
  void ShowProviderMessage() override { ++providerMessages; }
  void CheckForNewVersion() override { ++versionChecks; }
  bool AcceptInvitation(TIRCServerLink&, const std::string& channel, const std::string& nick) override {
    invitations.push_back(channel + " " + nick);
    return acceptInvitations;
  }
  void OpenWhoisDialog(TIRCServerLink&, const std::string& nick) override { whoisDialogs.push_back(nick); }
  // Answers are taken from the front of `answers`; none left is a cancel.
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override {
    questions.push_back(caption + "|" + prompt + "|" + initial);
    return NextAnswer();
  }
  std::optional<std::string> AskKickReason() override {
    questions.push_back("Motivo del Kick");
    return NextAnswer();
  }
  void InfoBox(const std::string& text) override { messages.push_back(text); }
  void OpenChannelOptions(TChannelForm&) override { ++channelOptions; }
  void OpenUserList(const std::string& nick, const std::string& mask) override {
    userLists.push_back(nick + " " + mask);
  }
  void OpenWithDesktop(const std::string& fileOrAddress) override { opened.push_back(fileOrAddress); }
  void Reset() { *this = TRecordingUIServices(); }

  std::vector<std::string> errorBoxes;
  int channelLists = 0;
  std::string channelToChoose;
  int providerMessages = 0;
  int versionChecks = 0;
  std::vector<std::string> invitations;
  bool acceptInvitations = false;
  std::vector<std::string> whoisDialogs;
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> questions;  // "caption|prompt|initial"
  std::vector<std::string> messages;
  int channelOptions = 0;
  std::vector<std::string> userLists;  // "nick mask"
  std::vector<std::string> opened;

 private:
  std::optional<std::string> NextAnswer() {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Never null.
TUIServices& UIServices();
// nullptr puts the recorder back.
void SetUIServices(TUIServices* services);
// The recorder in use while no front end is installed.
TRecordingUIServices& RecordedUIServices();
