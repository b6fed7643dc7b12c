#pragma once
// The questions DCC asks the user, as the engine needs them answered. The
// desktop installs the dialogs; tests answer with a script.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Who makes an offer, as the confirmation dialogs show it.
struct TDccPeer {
  std::string nick;
  std::string userHost;       // user@host
  std::string dottedAddress;  // the offer's address, as a hint
};

// "Conferma DCC file".
struct TDccFileQuestion {
  TDccPeer peer;
  std::string fileName;
  std::uint64_t kilobytes = 0;
  std::string folder;  // ends with "/"
  // The dialog declines by itself after `cancelSeconds` when this is on.
  bool timedCancel = true;
  int cancelSeconds = 60;
  // Invisible characters were taken out of the offered name: the question
  // says so, since the name is not quite the one the sender wrote.
  bool nameCleaned = false;
};

// The clock of the chat and conference questions, set as the file
// question's is: an unanswered question declines by itself.
struct TDccDeclineTime {
  bool timedCancel = true;
  int cancelSeconds = 60;
};

enum class TOverwriteAnswer { Yes, No, Cancel };

struct TFileAndNick {
  std::string file;
  std::string nick;
};

class TDccDialogs {
 public:
  virtual ~TDccDialogs() = default;
  // The folder to save in (the question's, or one the user browsed to,
  // ending with "/"), or nothing when declined, by the user or the clock.
  virtual std::optional<std::string> ConfirmFile(const TDccFileQuestion& question) = 0;
  // "Conferma DCC chat" and "Conferma chat audio/video": whether accepted
  // (declined by the user or the clock: false).
  virtual bool ConfirmChat(const TDccPeer& peer, const TDccDeclineTime& time) = 0;
  virtual bool ConfirmConference(const TDccPeer& peer, const TDccDeclineTime& time) = 0;
  // "Il file esiste già. Sovrascrivere?"
  virtual TOverwriteAnswer AskOverwrite(const std::string& path) = 0;
  // "Scegli file e nick destinazione", the nick prefilled and the nicks of
  // earlier sends offered; nothing when cancelled.
  virtual std::optional<TFileAndNick> ChooseFileAndNick(const std::string& nick,
                                                        const std::vector<std::string>& recentNicks) = 0;
};
