// The channel window's menus, operator tools and options as the user meets
// them: which items can be chosen, and exactly what each one sends.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "config/user_database.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_menus.h"
#include "support/link_fixture.h"

// Each test gets a linked client from LinkFixture plus its own users list, installed as the
// current one so that ignore entries land where the test can read them; Room builds `menus` over
// the channel it joins.
class ChannelWindowTest : public LinkFixture {
 protected:
  // The list is handed over to SetUsersList and only a raw pointer is kept, so `users` is valid
  // until TearDown replaces the list.
  void SetUp() override {
    LinkFixture::SetUp();
    auto list = std::make_unique<TIRCUsersList>();
    users = list.get();
    SetUsersList(std::move(list));
  }
  // The menus go first because they were built over a channel form the link owns; the installed
  // users list is cleared before the base fixture tears the link down.
  void TearDown() override {
    menus.reset();
    SetUsersList(nullptr);
    LinkFixture::TearDown();
  }

  // "#c" with the user (op when asked) and anna (a@anna.example), bob and
  // carla; anna is selected unless asked otherwise.
  TChannelForm& Room(bool op, bool select = true) {
    // JoinChannel puts the user in "#c", with op status when `op` is true; the three JOIN lines
    // then add the other members in this order.
    TChannelForm* w = JoinChannel("#c", op);
    Recv(":anna!a@anna.example JOIN :#c");
    Recv(":bob!b@bob.example JOIN :#c");
    Recv(":carla!c@carla.example JOIN :#c");
    // Checks that the last JOIN was handled before the menus are built over the member list.
    EXPECT_TRUE(w->State().Members().Find("carla"));
    // Menus are rebuilt for every room, replacing any left from an earlier case in the same test.
    menus = TChannelMenus::For(*w);
    // With `select` false nothing is selected, which gives the first test its "op, nothing
    // selected" case.
    if (select) SelectOnly(*w, "anna");
    return *w;
  }

  // A press on the row of `nick` with the second argument true; the tests rely on it leaving that
  // nick as the only selection, for example moving from anna to bob.
  static void SelectOnly(TChannelForm& w, const std::string& nick) {
    w.UserList().MousePress(w.UserList().IndexOf(nick), true);
  }

  // Runs the popup item and answers exactly the lines the link wrote for it.
  std::vector<std::string> Choose(const std::string& name) {
    // The popup is fetched again on each call, so its items reflect the current op status and
    // selection.
    const std::vector<TPopupItem> popup = menus->UsersPopup();
    const TPopupItem* item = FindPopupItem(popup, name);
    // A missing item fails the test with its name and returns no lines instead of dereferencing
    // null.
    EXPECT_NE(item, nullptr) << name;
    if (!item) return {};
    const std::size_t mark = SentMark();
    item->action();
    return SentSince(mark);
  }

  // Borrowed from the list handed to SetUsersList in SetUp; never owned here.
  TIRCUsersList* users = nullptr;
  std::unique_ptr<TChannelMenus> menus;
};

using Lines = std::vector<std::string>;

// Three cases cover the grid: op with nothing selected, selected without op, and both. Member
// items need only a selection, operator items need a selection and op, and a few items ignore
// both.
TEST_F(ChannelWindowTest, MemberItemsNeedASelectionAndOperatorItemsNeedOp) {
  const char* memberItems[] = {"USER_WhoIs", "USER_Query", "USER_AddToList", "CTCP", "CTCP_Ping", "CTCP_UserInfo"};
  const char* opItems[] = {"USER_Op",   "USER_Deop",    "USER_Voice", "USER_Devoice",
                           "USER_Kick", "USER_KickWhy", "USER_Ban",   "USER_TimedBan"};
  const struct {
    bool op;
    bool selection;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op ? "op" : "not op") + (c.selection ? ", selected" : ", nothing selected"));
    // Each pass joins "#c" again; the window is closed and the PART received at the end, so the
    // next Room starts from a new join.
    TChannelForm& w = Room(c.op, c.selection);
    ASSERT_EQ(w.UserList().SelCount(), c.selection ? 1 : 0);
    const std::vector<TPopupItem> popup = menus->UsersPopup();
    for (const char* name : memberItems) {
      ASSERT_NE(FindPopupItem(popup, name), nullptr) << name;
      EXPECT_EQ(FindPopupItem(popup, name)->enabled, c.selection) << name;
    }
    for (const char* name : opItems) {
      ASSERT_NE(FindPopupItem(popup, name), nullptr) << name;
      EXPECT_EQ(FindPopupItem(popup, name)->enabled, c.selection && c.op) << name;
    }
    // Ignore and DCC chat stay enabled in all three cases, even with nothing selected.
    EXPECT_TRUE(FindPopupItem(popup, "USER_Ignore")->enabled);
    EXPECT_TRUE(FindPopupItem(popup, "DCC_InitiateChat")->enabled);
    EXPECT_TRUE(FindPopupItem(popup, "USER_Query")->isDefault);
    // Only visibility is checked for the DCC kinds: whiteboard and MMind are hidden while
    // conference stays visible.
    EXPECT_FALSE(FindPopupItem(popup, "DCC_InitiateWBoard")->visible);
    EXPECT_FALSE(FindPopupItem(popup, "DCC_InitiateMMind")->visible);
    EXPECT_TRUE(FindPopupItem(popup, "DCC_InitiateConf")->visible);
    // Closing and then receiving the server's PART drops the target, so the next JoinChannel makes
    // a new window.
    w.Close();
    Recv(":me!user@127.0.0.1 PART #c");
  }
}

// Op is needed because the list mixes operator items with CTCP ones; every item acts on anna, the
// only member selected.
TEST_F(ChannelWindowTest, EachItemSendsItsLineForTheSelectedMember) {
  Room(true);
  const struct {
    const char* item;
    Lines sent;
  } cases[] = {
      {"USER_Op", {"MODE #c +o anna"}},
      {"USER_Deop", {"MODE #c -o anna"}},
      {"USER_Voice", {"MODE #c +v anna"}},
      {"USER_Devoice", {"MODE #c -v anna"}},
      {"USER_Kick", {"KICK #c anna :Pedata veloce!"}},
      {"CTCP_Version", {"PRIVMSG anna :\x01VERSION\x01"}},
      {"CTCP_Finger", {"PRIVMSG anna :\x01" "FINGER\x01"}},
      {"CTCP_Time", {"PRIVMSG anna :\x01TIME\x01"}},
      {"CTCP_ClientInfo", {"PRIVMSG anna :\x01" "CLIENTINFO\x01"}},
      {"CTCP_UserInfo", {"PRIVMSG anna :\x01USERINFO\x01"}},
  };
  // Each item writes exactly one line; the kick with no reason asked for carries the default
  // reason "Pedata veloce!".
  for (const auto& c : cases) EXPECT_EQ(Choose(c.item), c.sent) << c.item;

  // PING carries a time value, so only its start is compared: rfind at position 0 is a starts-with
  // test.
  const Lines ping = Choose("CTCP_Ping");
  ASSERT_EQ(ping.size(), 1u);
  EXPECT_EQ(ping[0].rfind("PRIVMSG anna :\x01PING ", 0), 0u) << ping[0];
}

TEST_F(ChannelWindowTest, ActionsRunOncePerSelectedMemberInListOrder) {
  TChannelForm& w = Room(true);
  // carla is voiced before bob is selected, so the list may have moved since the selection of
  // anna.
  Recv(":127.0.0.1 MODE #c +v carla");
  SelectOnly(w, "bob");
  // bob stays selected while carla is voiced above him: the popup acts on
  // whoever is selected when it runs, in the list's order.
  ASSERT_TRUE(link.Targets().IsUserVoicedIn("#c", "carla"));
  // Only bob is acted on: the selection at the moment the item runs, not anna's from Room.
  EXPECT_EQ(Choose("USER_Op"), Lines{"MODE #c +o bob"});
}

// WhoIs both opens the dialog through the UI services and sends WHOIS to the server.
TEST_F(ChannelWindowTest, ChiEOpensTheDialogAndAsksTheServerQuietly) {
  Room(false);
  EXPECT_EQ(Choose("USER_WhoIs"), Lines{"WHOIS anna"});
  EXPECT_EQ(RecordedUIServices().whoisDialogs, std::vector<std::string>{"anna"});
}

// Query sends nothing; it only creates the window named after the nick.
TEST_F(ChannelWindowTest, QueryOpensAPrivateWindowWithoutSendingAnything) {
  Room(false);
  EXPECT_EQ(Choose("USER_Query"), Lines{});
  EXPECT_NE(Window("anna"), nullptr);
}

// The first add uses the default ban type and records the full address; after the setting changes,
// the second records the mask "*!*@*.example". Each entry reads "nick mask".
TEST_F(ChannelWindowTest, AddingToThePeopleListBuildsTheMaskOfTheDefaultBanType) {
  Room(false);
  Choose("USER_AddToList");
  // The setting is read when the item runs, so only the second add sees it.
  GlobalData().Write(settings::DefaultBanMask, 3 | 3 << 2 | 3 << 4);  // *!*@*.domain
  Choose("USER_AddToList");
  EXPECT_EQ(RecordedUIServices().userLists,
            (std::vector<std::string>{"anna anna!a@anna.example", "anna *!*@*.example"}));
}

// anna once and bob twice: the repeated bob adds no second mask and no second entry.
TEST_F(ChannelWindowTest, IgnoreMakesTheIgnoredEntryOnceAndAddsTheNick) {
  TChannelForm& w = Room(false);
  Choose("USER_Ignore");
  SelectOnly(w, "bob");
  Choose("USER_Ignore");
  Choose("USER_Ignore");
  // A single entry, named "Ignorati", is created on the first ignore and reused for the later
  // ones.
  ASSERT_EQ(users->Count(), 1);
  const TIRCUser& ignored = *users->At(0);
  EXPECT_EQ(ignored.Name, "Ignorati");
  EXPECT_TRUE(ignored.Active);
  // Masks of the form nick!*@* match the nick from any address, as the check on "anna!x@elsewhere"
  // shows.
  EXPECT_EQ(ignored.Masks, (std::vector<std::string>{"anna!*@*", "bob!*@*"}));
  EXPECT_TRUE(ignored.IgnoreChannels && ignored.IgnoreQuery && ignored.IgnoreDCCChat && ignored.IgnoreDCCFiles);
  EXPECT_TRUE(users->IgnoreQuery("anna!x@elsewhere").ignored);
}

// Each DCC item hands the desk one offer written as "kind nick", including the whiteboard and
// MMind kinds that the popup hides.
TEST_F(ChannelWindowTest, DccItemsOfferEachKindToTheMember) {
  Room(false);
  for (const char* item : {"DCC_SendFile", "DCC_InitiateChat", "DCC_InitiateWBoard", "DCC_InitiateMMind",
                           "DCC_InitiateConf"})
    Choose(item);
  EXPECT_EQ(RecordedDccDesk().offers,
            (std::vector<std::string>{"send anna", "chat anna", "wboard anna", "mmind anna", "conference anna"}));
}

// Answers are consumed one per question; when none is left the question counts as cancelled and
// nothing is sent.
TEST_F(ChannelWindowTest, KickWithAReasonAsksOnceAndCancelSendsNothing) {
  Room(true);
  RecordedUIServices().answers = {"Fuori tema"};
  EXPECT_EQ(Choose("USER_KickWhy"), Lines{"KICK #c anna :Fuori tema"});
  EXPECT_EQ(RecordedUIServices().questions, std::vector<std::string>{"Motivo del Kick"});
  EXPECT_EQ(Choose("USER_KickWhy"), Lines{});  // no answer left: cancelled
}

// Trace: "0", "x" and "-5" are each refused with a message and asked again, giving 3 messages; "
// 30 " is taken despite its spaces, after 4 questions in all.
TEST_F(ChannelWindowTest, TimedBanAsksAgainUntilTheTimeIsAPositiveNumber) {
  Room(true);
  RecordedUIServices().answers = {"0", "x", "-5", " 30 "};
  const Lines sent = Choose("USER_TimedBan");
  EXPECT_EQ(RecordedUIServices().questions.size(), 4u);
  // The first question is the text the dialog is opened with.
  EXPECT_EQ(RecordedUIServices().questions.front(), "Tempo di ban|Secondi|60");
  EXPECT_EQ(RecordedUIServices().messages,
            std::vector<std::string>(3, "Inserire un valore valido maggiore di 0"));
  // The lines sent at once are the same ban and kick that a plain Ban sends.
  EXPECT_EQ(sent, (Lines{"MODE #c +b anna!a@anna.example", "KICK #c anna :Pedata veloce!"}));
  // All four queued answers were used up by this one choice.
  EXPECT_EQ(RecordedUIServices().answers.size(), 0u);

  // "abc" is refused, then the empty queue cancels the question, so nothing goes out.
  RecordedUIServices().answers = {"abc"};  // then cancel
  EXPECT_EQ(Choose("USER_TimedBan"), Lines{});
}

// The ban mask is the member's full address, followed by a kick with the default reason.
TEST_F(ChannelWindowTest, BanBansAndKicksTheMember) {
  Room(true);
  EXPECT_EQ(Choose("USER_Ban"), (Lines{"MODE #c +b anna!a@anna.example", "KICK #c anna :Pedata veloce!"}));
}

// Seven buttons: the first opens the channel options and sends nothing; each other one acts as its
// popup item, so Ban writes two lines.
TEST_F(ChannelWindowTest, ToolButtonsActAsTheirPopupItems) {
  Room(true);
  const std::vector<TOpToolButton> buttons = menus->OpToolButtons();
  std::vector<std::string> captions;
  for (const TOpToolButton& b : buttons) captions.push_back(b.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Opzioni", "Op", "Deop", "+Voice", "DeVoice", "Kick", "Ban"}));
  const std::size_t mark = SentMark();
  for (const TOpToolButton& b : buttons) b.action();
  EXPECT_EQ(SentSince(mark), (Lines{"MODE #c +o anna", "MODE #c -o anna", "MODE #c +v anna", "MODE #c -v anna",
                                    "KICK #c anna :Pedata veloce!", "MODE #c +b anna!a@anna.example",
                                    "KICK #c anna :Pedata veloce!"}));
  // Counted once, by the "Opzioni" button.
  EXPECT_EQ(RecordedUIServices().channelOptions, 1);
}

// A log path makes logging possible; OPToolsNoShow false lets the tools panel appear when op is
// granted.
TEST_F(ChannelWindowTest, ConversationPopupFollowsOpStatusToolsAndLogging) {
  GlobalData().WriteLogPath(home.Path() + "logs/");
  GlobalData().Write(settings::OPToolsNoShow, false);
  TChannelForm& w = Room(false);
  // The popup is read again on each call and the item copied, so each check sees the current
  // state.
  auto item = [&](const char* name) { return *FindPopupItem(menus->ChannelPopup(), name); };
  EXPECT_TRUE(item("CHN_Options").isDefault);
  // Not yet op: the tools item is disabled and unchecked.
  EXPECT_FALSE(item("CHN_OpTools").enabled);
  EXPECT_FALSE(item("ChnLogging").checked);

  // Op granted by the server enables the item and shows the panel, so it is checked too.
  Recv(":127.0.0.1 MODE #c +o me");
  EXPECT_TRUE(item("CHN_OpTools").enabled);
  EXPECT_TRUE(item("CHN_OpTools").checked);  // the panel follows op status
  // The item toggles the panel by hand; its check mark follows the panel.
  item("CHN_OpTools").action();
  EXPECT_FALSE(w.OpToolsVisible());
  EXPECT_FALSE(item("CHN_OpTools").checked);

  // Logging toggles on and off, with the check mark following it.
  item("ChnLogging").action();
  EXPECT_TRUE(w.IsLogging());
  EXPECT_TRUE(item("ChnLogging").checked);
  item("ChnLogging").action();
  EXPECT_FALSE(w.IsLogging());

  item("CHN_Options").action();
  EXPECT_EQ(RecordedUIServices().channelOptions, 1);
}

TEST_F(ChannelWindowTest, ClearingTheWindowEmptiesBothViews) {
  // With SeparateMsgs on, join and part lines go to a second view; the JOINs from Room fill it and
  // the PRIVMSG fills the main view.
  GlobalData().Write(settings::SeparateMsgs, true);
  TChannelForm& w = Room(false);
  Recv(":anna!a@anna.example PRIVMSG #c :ciao");
  ASSERT_GT(w.View().Count(), 0);
  ASSERT_GT(w.JoinPartView().Count(), 0);
  // One clear empties the main view and the join/part view.
  FindPopupItem(menus->ChannelPopup(), "CHN_Clear")->action();
  EXPECT_EQ(w.View().Count(), 0);
  EXPECT_EQ(w.JoinPartView().Count(), 0);
}

// OPToolsNoShow is not written here, so its default keeps the panel hidden when op is granted.
TEST_F(ChannelWindowTest, ToolsPanelStaysHiddenOnOpUntilAskedForByDefault) {
  TChannelForm& w = Room(false);
  Recv(":127.0.0.1 MODE #c +o me");
  EXPECT_FALSE(w.OpToolsVisible());
  w.ToggleOpTools();
  EXPECT_TRUE(w.OpToolsVisible());
  Recv(":127.0.0.1 MODE #c -o me");  // shown by hand, it follows op status from now on
  EXPECT_FALSE(w.OpToolsVisible());
}

// Shown by op status until the user hides it; shown again by hand, it
// follows op status once more.
TEST_F(ChannelWindowTest, ToolsPanelFollowsOpStatusUnlessHiddenByHand) {
  // Panel shown automatically on op.
  GlobalData().Write(settings::OPToolsNoShow, false);
  TChannelForm& w = Room(false);
  int changes = 0;
  // Counts each time the panel's visibility changes.
  w.OnOpToolsChanged = [&] { ++changes; };
  EXPECT_FALSE(w.OpToolsVisible());
  Recv(":127.0.0.1 MODE #c +o me");
  EXPECT_TRUE(w.OpToolsVisible());
  EXPECT_EQ(changes, 1);
  // Hidden by hand while op: the following deop and op leave it hidden.
  w.ToggleOpTools();
  Recv(":127.0.0.1 MODE #c -o me");
  Recv(":127.0.0.1 MODE #c +o me");
  EXPECT_FALSE(w.OpToolsVisible());
  // Shown by hand again, it follows op status once more, so the deop hides it.
  w.ToggleOpTools();
  EXPECT_TRUE(w.OpToolsVisible());
  Recv(":127.0.0.1 MODE #c -o me");
  EXPECT_FALSE(w.OpToolsVisible());

  // MoveOpTools flips the panel between its two places.
  const bool top = w.OpToolsOnTop();
  w.MoveOpTools();
  EXPECT_NE(w.OpToolsOnTop(), top);
  // Cleared because the callback captures the local `changes`, which must not be reached after the
  // test returns.
  w.OnOpToolsChanged = nullptr;
}

// A TOPIC goes out whenever the topic differs from the one at opening, op or not; modes go only as
// op, always as one MODE line that sets or clears every flag.
TEST_F(ChannelWindowTest, OptionsOkSendsAChangedTopicAndTheModesOnlyAsOp) {
  TChannelOptionsResult o;
  o.topicAtOpening = "vecchio";
  o.topic = "nuovo titolo";
  // Trace: i, l, k, n and t are set and p, s and m are not, giving "+i+l-p-s+k-m+n+t", then the
  // limit "10" and the key "segreto" in flag order.
  o.inviteOnly = o.limited = o.keyAccess = o.noExternalMsgs = o.opTopic = true;
  o.limitNum = "10";
  o.key = "segreto";
  TChannelOptionsResult unchanged;
  unchanged.topicAtOpening = unchanged.topic = "uguale";
  // Same topic as at opening, so no TOPIC; only moderated is set, giving "+m" among cleared flags.
  unchanged.moderated = true;

  const struct {
    bool op;
    // References to `o` and `unchanged`, which outlive the array.
    const TChannelOptionsResult& options;
    Lines sent;
  } cases[] = {
      {true, o, {"TOPIC #c :nuovo titolo", "MODE #c +i+l-p-s+k-m+n+t 10 segreto"}},
      {false, o, {"TOPIC #c :nuovo titolo"}},
      {true, unchanged, {"MODE #c -i-l-p-s-k+m-n-t"}},
      {false, unchanged, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op ? "op" : "not op");
    TChannelForm& w = Room(c.op);
    const std::size_t mark = SentMark();
    // Applies the options as the dialog's OK would, capturing only what it writes.
    w.ApplyChannelOptions(c.options);
    EXPECT_EQ(SentSince(mark), c.sent);
    w.Close();
    Recv(":me!user@127.0.0.1 PART #c");
  }
}
