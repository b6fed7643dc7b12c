#pragma once
// A desktop for tests without a display: every request of the main window,
// the dialogs and the window factories is written to one log in the order
// it came, dialogs answer from a script, and the boxes and questions go to
// the engine's recorder. A part can be swapped for another
// (a test with Qt windows gives its Qt factory), and TInstalledDesktop makes
// it the engine's desktop for a scope.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/chat_form.h"
#include "support/scripted_dcc_dialogs.h"

class TRecordingDesktop : public TDesktopPort,
                          private TMainWindowPort,
                          private TDialogsPort,
                          private TWindowFactory,
                          private TDccWindowFactory {
 public:
  TRecordingDesktop() = default;
  // With the pixels of the conversation, or of the DCC, windows from there.
  explicit TRecordingDesktop(TWindowFactory& windowViews) : windows(&windowViews) {}
  explicit TRecordingDesktop(TDccWindowFactory& dccWindowViews) : dccWindows(&dccWindowViews) {}

  TMainWindowPort& MainWindow() override { return *this; }
  TDialogsPort& Dialogs() override { return *this; }
  TUIServices& Services() override { return *services; }
  TWindowFactory& Windows() override { return windows ? *windows : *this; }
  TDccWindowFactory& DccWindows() override { return dccWindows ? *dccWindows : *this; }
  TDccDialogs& DccDialogs() override { return dccDialogs; }

  // What was asked, one entry a request: "Cascade", "Tile vertically",
  // "ConnectionDialog connect simplified", "CreateView channel" ...
  std::vector<std::string> calls;
  // The connection dialog's answer; cancelled when none is given.
  std::function<TConnectionResult(TConnectionValues& values, bool canConnect, bool simplified)> connectionAnswer;
  std::optional<std::pair<std::string, std::string>> inviteAnswer;
  bool serverLinksConfirmed = false;
  std::string channelToChoose;  // from the channel list; "" for none
  // The certificate questions asked, and the answer each one gets.
  std::vector<TCertificateQuestion> certificateQuestions;
  TCertificateAnswer certificateAnswer = TCertificateAnswer::Refuse;
  // The links whose server window was asked for, and dropped.
  std::vector<const TIRCServerLink*> linksCreated, linksClosing;

  TUIServices* services = &RecordedUIServices();
  // Null: the recording factory, windows without pixels.
  TWindowFactory* windows = nullptr;
  TDccWindowFactory* dccWindows = nullptr;
  ScriptedDccDialogs dccDialogs;

 private:
  void FlashChanged(bool flashing) override { calls.push_back(flashing ? "Flash on" : "Flash off"); }
  void Cascade() override { calls.push_back("Cascade"); }
  void Tile(bool vertically) override { calls.push_back(vertically ? "Tile vertically" : "Tile horizontally"); }
  void ArrangeIcons() override { calls.push_back("ArrangeIcons"); }
  void Exit() override { calls.push_back("Exit"); }
  void Minimize() override { calls.push_back("Minimize"); }
  void WebSearch() override { calls.push_back("WebSearch"); }
  void LinkCreated(TIRCServerLink& link) override {
    calls.push_back("LinkCreated");
    linksCreated.push_back(&link);
  }
  void LinkClosing(TIRCServerLink& link) override {
    calls.push_back("LinkClosing");
    linksClosing.push_back(&link);
  }
  void ShowServerWindow(TIRCServerLink&) override { calls.push_back("ShowServerWindow"); }

  TConnectionResult ConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified) override {
    calls.push_back(std::string("ConnectionDialog") + (canConnect ? " connect" : "") + (simplified ? " simplified" : ""));
    return connectionAnswer ? connectionAnswer(values, canConnect, simplified) : TConnectionResult::Cancel;
  }
  std::optional<std::pair<std::string, std::string>> InviteDialog(const std::string& nick,
                                                                 const std::string& channel) override {
    calls.push_back("InviteDialog " + nick + "|" + channel);
    return inviteAnswer;
  }
  void Preferences(bool protections) override { calls.push_back(protections ? "Protections" : "Options"); }
  bool ServerLinks() override {
    calls.push_back("ServerLinks");
    return serverLinksConfirmed;
  }
  void About() override { calls.push_back("About"); }
  void AboutAuthor() override { calls.push_back("AboutAuthor"); }
  void OpenWhoisDialog(TIRCServerLink&, const std::string& nick) override { calls.push_back("WhoisDialog " + nick); }
  void OpenChannelOptions(TChannelForm&) override { calls.push_back("ChannelOptions"); }
  void OpenUserList(const std::string& nick, const std::string& mask) override {
    calls.push_back("UserList " + nick + "|" + mask);
  }
  std::string ChooseChannel(TIRCServerLink&) override {
    calls.push_back("ChooseChannel");
    return channelToChoose;
  }
  void ShowProviderMessage() override { calls.push_back("ProviderMessage"); }
  TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question) override {
    calls.push_back("AskCertificateTrust " + question.server);
    certificateQuestions.push_back(question);
    return certificateAnswer;
  }

  std::unique_ptr<TFormView> CreateView(TChatForm& form) override {
    calls.push_back(form.IsChannelWindow() ? "CreateView channel" : "CreateView query");
    return nullptr;
  }
  std::unique_ptr<TFormView> CreateView(TDCCRecvForm&) override { return DccView("receive"); }
  std::unique_ptr<TFormView> CreateView(TDCCSendForm&) override { return DccView("send"); }
  std::unique_ptr<TFormView> CreateView(TDCCChatForm&) override { return DccView("chat"); }
  std::unique_ptr<TFormView> CreateView(TDCCConferenceForm&) override { return DccView("conference"); }
  std::unique_ptr<TFormView> DccView(const char* kind) {
    calls.push_back(std::string("CreateView dcc ") + kind);
    return nullptr;
  }
};

// The engine's desktop while it lives; the behaviour-only one again after.
class TInstalledDesktop {
 public:
  explicit TInstalledDesktop(TDesktopPort& desktop) { SetDesktopPort(&desktop); }
  ~TInstalledDesktop() { SetDesktopPort(nullptr); }
  TInstalledDesktop(const TInstalledDesktop&) = delete;
  TInstalledDesktop& operator=(const TInstalledDesktop&) = delete;
};
