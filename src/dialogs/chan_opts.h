#pragma once
// "Proprietà del canale": the state of one channel while the user looks at
// it. Opening asks the server for the modes, the topic and the three mask
// lists and fills the dialog from the replies; the lists then follow the
// mode changes the server reports. The mask lists change at once through
// MODE commands; the modes and the topic are the channel window's to send
// when the dialog closes with OK.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "irc/windows/channel_form.h"

class TIRCEvent;
class TIRCFormBase;
class TIRCServerLink;
class TChanOptsPerformer;

// The three lists of masks a channel keeps, in the order of the pages.
enum class TMaskList { Ban, Exception, Invite };

struct TMaskEntry {
  std::string mask;
  std::string setBy;    // may be empty
  std::string setTime;  // decimal Unix seconds as the server sent them; may be empty
};

class TChanOpts {
 public:
  // The mode boxes, in the order their letters are looked up.
  static constexpr const char* kModeLetters = "aimnprstkl";

  TChanOpts();
  ~TChanOpts();
  TChanOpts(const TChanOpts&) = delete;
  TChanOpts& operator=(const TChanOpts&) = delete;

  // Binds a channel window and asks its server about the channel; any other
  // window (or one without a link) leaves the dialog unbound.
  void Open(TIRCFormBase& window);
  // The dialog went away: its replies are the dispatcher's again.
  void Hide();
  bool Bound() const { return link_ != nullptr; }
  const std::string& Channel() const { return channel_; }

  // Header.
  std::string Header() const { return "Canale: " + channel_; }
  const std::string& UserModeText() const { return userModeText_; }
  // White on the header while waiting and for an op, yellow for anybody else.
  bool UserModeWarning() const { return userModeWarning_; }
  bool UserModeBold() const { return userModeBold_; }
  bool Op() const { return op_; }

  // Page "Opzioni".
  bool Mode(char letter) const;
  void SetMode(char letter, bool on);
  const std::string& LimitNum() const { return limitNum_; }
  void SetLimitNum(const std::string& text) { limitNum_ = text; }
  const std::string& Key() const { return key_; }
  void SetKey(const std::string& text) { key_ = text; }
  const std::string& Topic() const { return topic_; }
  void SetTopic(const std::string& text) { topic_ = text; }
  const std::string& TopicAtOpening() const { return topicAtOpening_; }
  const std::string& WhoTopic() const { return whoTopic_; }
  const std::string& WhenTopic() const { return whenTopic_; }
  bool TopicEnabled() const { return topicEnabled_; }
  bool WhoWhenEnabled() const { return whoWhenEnabled_; }
  // The mode boxes, the limit and key fields and the six list buttons.
  bool OpControlsEnabled() const { return opControlsEnabled_; }

  // The mask list pages.
  const std::vector<TMaskEntry>& Entries(TMaskList list) const { return lists_[Index(list)].entries; }
  // -1 for none.
  int Selected(TMaskList list) const { return lists_[Index(list)].selected; }
  void Select(TMaskList list, int index);
  // "Impostata da:" and "Il:" of the selected entry; empty without one.
  const std::string& SetByText(TMaskList list) const { return lists_[Index(list)].setByText; }
  const std::string& SetTimeText(TMaskList list) const { return lists_[Index(list)].setTimeText; }
  // "Aggiungi..." after the mask editor's OK: asks the server to add the mask.
  void AddMask(TMaskList list, const std::string& mask);
  // "Elimina": asks the server to remove the selected entry; nothing without one.
  void RemoveSelected(TMaskList list);

  // What the channel window sends on OK.
  TChannelOptionsResult Result() const;

  // Something the view shows changed because of the server.
  std::function<void()> OnChanged;

  // The performer's half: answers whether the event was one of this
  // dialog's replies, to be kept from everybody else.
  bool Take(const TIRCEvent& event);

 private:
  struct ListState {
    std::vector<TMaskEntry> entries;
    int selected = -1;
    std::string setByText;
    std::string setTimeText;
    // The list asked for at opening has not ended yet: its replies are ours.
    bool pending = false;
  };
  static std::size_t Index(TMaskList list) { return static_cast<std::size_t>(list); }

  void ApplyOp();
  void Send(const std::string& line);
  void TakeModes(const TIRCEvent& event);
  void ChannelEvent(const TIRCEvent& event);
  void RemoveMatching(ListState& list, const std::string& pattern);
  static void ClearSelection(ListState& list);

  TIRCServerLink* link_ = nullptr;
  std::weak_ptr<int> linkAlive_;
  TChanOptsPerformer* performer_ = nullptr;
  // What the performer reaches the dialog through; gone when it hides.
  std::shared_ptr<TChanOpts*> self_;
  std::string channel_;
  bool op_ = false;
  std::string userModeText_;
  bool userModeWarning_ = false;
  bool userModeBold_ = false;
  std::string modes_;  // letters of kModeLetters that are ticked
  std::string limitNum_;
  std::string key_;
  std::string topic_;
  std::string topicAtOpening_;
  // Whether a topic reply arrived: until then the field shows the waiting
  // text, which is nothing the user meant to set.
  bool topicKnown_ = false;
  std::string whoTopic_;
  std::string whenTopic_;
  bool topicEnabled_ = false;
  bool whoWhenEnabled_ = false;
  bool opControlsEnabled_ = false;
  bool modesPending_ = false;
  bool topicPending_ = false;
  std::array<ListState, 3> lists_;
};

// "Non conosciuto" for a time that is missing, not a number or below 1;
// else the local date and time.
std::string MaskEntryTimeText(const std::string& unixSeconds);
