#pragma once
// Where the engine hands DCC work: offers the user makes and offers other
// users make. The DCC module installs the real desk; until then (and in the
// engine's own tests) the requests are only recorded.
#include <string>
#include <vector>

class TIRCServerLink;

// A DCC offer another user made: kind "send", "chat" or "conference", the
// sender's nick!user@host, and the offer's words as they came.
struct TIncomingDcc {
  std::string kind;
  std::string prefix;
  std::string address;
  std::string port;
  std::string size;
  std::string file;
};

class TDccDesk {
 public:
  virtual ~TDccDesk() = default;
  // An offer to the nick: kind "chat", "wboard", "mmind", "conference", or
  // "send" with the file (none: the desktop asks for file and nick).
  virtual void Offer(TIRCServerLink& link, const std::string& kind, const std::string& nick,
                     const std::string& file) = 0;
  // Another user's offers, from the idle turn. A file offer answers false
  // when it was refused without asking the user.
  virtual bool AcceptSend(TIRCServerLink& link, const TIncomingDcc& offer) = 0;
  virtual void AcceptChat(TIRCServerLink& link, const TIncomingDcc& offer) = 0;
  virtual void AcceptConference(TIRCServerLink& link, const TIncomingDcc& offer) = 0;
};

class TRecordingDccDesk : public TDccDesk {
 public:
  void Offer(TIRCServerLink&, const std::string& kind, const std::string& nick, const std::string& file) override {
    offers.push_back(kind + " " + nick + (file.empty() ? "" : " " + file));
  }
  bool AcceptSend(TIRCServerLink&, const TIncomingDcc& offer) override {
    incoming.push_back(offer);
    return acceptSends;
  }
  void AcceptChat(TIRCServerLink&, const TIncomingDcc& offer) override { incoming.push_back(offer); }
  void AcceptConference(TIRCServerLink&, const TIncomingDcc& offer) override { incoming.push_back(offer); }
  void Reset() { *this = TRecordingDccDesk(); }

  std::vector<std::string> offers;  // "kind nick [file]"
  std::vector<TIncomingDcc> incoming;
  bool acceptSends = true;
};

// Never null.
TDccDesk& DccDesk();
// nullptr puts the recorder back.
void SetDccDesk(TDccDesk* desk);
TRecordingDccDesk& RecordedDccDesk();
