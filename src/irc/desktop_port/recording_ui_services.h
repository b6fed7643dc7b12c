#pragma once
// The desktop's services and dialogs as the engine runs them with no desktop
// installed (tests, benchmarks, the fuzzer): the requests are only recorded,
// so a test can see that a box or dialog would have opened; questions are
// answered from a script, the main bar's dialogs are cancelled.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "irc/desktop_port/dialogs_port.h"
#include "irc/desktop_port/ui_services.h"

class TRecordingUIServices : public TUIServices, public TDialogsPort {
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
  void OpenAddress(const std::string& address) override { addresses.push_back(address); }
  void Notify(const TDesktopNotice& notice) override { notices.push_back(notice); }
  TConnectionResult ConnectionDialog(TConnectionValues&, bool, bool) override { return TConnectionResult::Cancel; }
  std::optional<std::pair<std::string, std::string>> InviteDialog(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void Preferences(bool) override {}
  bool ServerLinks() override { return false; }
  void About() override {}
  void AboutAuthor() override {}
  TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question) override {
    certificateQuestions.push_back(question);
    return certificateAnswer;
  }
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
  std::vector<std::string> addresses;
  std::vector<TDesktopNotice> notices;
  std::vector<TCertificateQuestion> certificateQuestions;
  TCertificateAnswer certificateAnswer = TCertificateAnswer::Refuse;

 private:
  std::optional<std::string> NextAnswer() {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The recorder of the behaviour-only desktop.
TRecordingUIServices& RecordedUIServices();
