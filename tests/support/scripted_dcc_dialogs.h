#pragma once
// The DCC questions answered from a script, each question recorded, for
// tests of the negotiation without a display.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "irc/desktop_port/dcc_dialogs.h"

class ScriptedDccDialogs : public TDccDialogs {
 public:
  std::optional<std::string> ConfirmFile(const TDccFileQuestion& question) override {
    fileQuestions.push_back(question);
    Open();
    std::optional<std::string> answer;  // nothing scripted: declined
    if (!folders.empty()) {
      answer = folders.front();
      folders.pop_front();
    }
    return Closed(answer);
  }
  bool ConfirmChat(const TDccPeer& peer, const TDccDeclineTime& time) override {
    chatQuestions.push_back(peer);
    declineTimes.push_back(time);
    Open();
    return Closed(acceptChats);
  }
  bool ConfirmConference(const TDccPeer& peer, const TDccDeclineTime& time) override {
    conferenceQuestions.push_back(peer);
    declineTimes.push_back(time);
    Open();
    return Closed(acceptConferences);
  }
  TOverwriteAnswer AskOverwrite(const std::string& path) override {
    overwriteQuestions.push_back(path);
    if (overwriteAnswers.empty()) return TOverwriteAnswer::Cancel;
    TOverwriteAnswer answer = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return answer;
  }
  std::optional<TFileAndNick> ChooseFileAndNick(const std::string& nick,
                                                const std::vector<std::string>& recentNicks) override {
    fileChoices.push_back(nick);
    recentNicksSeen = recentNicks;
    return chosenFile;
  }

  // Runs while a dialog is open, as a modal dialog's own event loop would.
  std::function<void()> whileOpen;
  int open = 0;
  int mostOpenAtOnce = 0;

  std::deque<std::string> folders;  // the answers to ConfirmFile, in order
  bool acceptChats = true;
  bool acceptConferences = true;
  std::deque<TOverwriteAnswer> overwriteAnswers;
  std::optional<TFileAndNick> chosenFile;

  std::vector<TDccFileQuestion> fileQuestions;
  std::vector<TDccPeer> chatQuestions, conferenceQuestions;
  std::vector<TDccDeclineTime> declineTimes;  // of the chat and conference questions, in order
  std::vector<std::string> overwriteQuestions;
  std::vector<std::string> fileChoices;
  std::vector<std::string> recentNicksSeen;

 private:
  void Open() {
    ++open;
    if (open > mostOpenAtOnce) mostOpenAtOnce = open;
    if (whileOpen) whileOpen();
  }
  template <typename T>
  T Closed(T answer) {
    --open;
    return answer;
  }
};
