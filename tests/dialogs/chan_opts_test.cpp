// "Proprietà del canale" driven by server lines: what opening asks, how the
// replies fill the dialog and are kept from the windows, the op state and
// enabling, the mask lists following the server's mode changes.
#include "dialogs/chan_opts.h"

#include "platform/clock.h"
#include "support/link_fixture.h"
#include "text/time_texts.h"

// The dialog is a fixture member, so it lives as long as the test. OpenOn takes mark just before
// Open, so SentSince(mark) yields only what opening sent.
class ChanOptsTest : public LinkFixture {
 protected:
  // The dialog opened on a channel the user joined (as op or not).
  TChanOpts& OpenOn(const std::string& channel, bool op = true) {
    TChannelForm* window = JoinChannel(channel, op);
    EXPECT_NE(window, nullptr);
    mark = SentMark();
    dialog.Open(*window);
    return dialog;
  }
  // Ends the three lists as the server does after their entries.
  void EndLists(const std::string& channel) {
    // 368, 349 and 347 end the ban, exception and invite lists, in the order opening asked for
    // them.
    for (const char* end : {"368", "349", "347"}) Recv(":srv " + std::string(end) + " me " + channel + " :End");
  }
  static std::string Masks(const TChanOpts& d, TMaskList list) {
    std::string masks;
    // Joins the masks with single spaces so a whole list compares as one string. An empty list
    // gives an empty string.
    for (const TMaskEntry& e : d.Entries(list)) masks += (masks.empty() ? "" : " ") + e.mask;
    return masks;
  }

  TChanOpts dialog;
  std::size_t mark = 0;
};

TEST_F(ChanOptsTest, OpeningAsksForTheWholeStateAndWaitsDisabled) {
  TChanOpts& d = OpenOn("#c");
  EXPECT_TRUE(d.Bound());
  // Five requests, in this order: the channel modes, the topic, then the ban, exception and invite
  // lists.
  EXPECT_EQ(SentSince(mark), (std::vector<std::string>{"MODE #c", "TOPIC #c", "MODE #c +b", "MODE #c +e", "MODE #c +I"}));
  EXPECT_EQ(d.Header(), "Canale: #c");
  EXPECT_EQ(d.UserModeText(), "Attendere...");
  EXPECT_FALSE(d.UserModeWarning());
  EXPECT_EQ(d.Topic(), "Attendere...");
  EXPECT_FALSE(d.TopicEnabled());
  EXPECT_FALSE(d.WhoWhenEnabled());
  EXPECT_FALSE(d.OpControlsEnabled()) << "an op too waits for the first list";

  // The first list to end makes the controls usable.
  Recv(":srv 368 me #c :End of Channel Ban List");
  EXPECT_TRUE(d.OpControlsEnabled());
  EXPECT_TRUE(d.TopicEnabled());
  EXPECT_EQ(d.UserModeText(), "Sei un operatore di canale");
  EXPECT_TRUE(d.UserModeBold());
  EXPECT_FALSE(d.UserModeWarning());
}

TEST_F(ChanOptsTest, AWindowThatIsNoChannelLeavesTheDialogUnbound) {
  Recv(":bob!b@h PRIVMSG me :ciao");
  TChatForm* query = Window("bob");
  ASSERT_NE(query, nullptr);
  // The waiter count and sent mark are taken before Open, so the checks show that a query window
  // registers no waiter and sends nothing.
  const std::size_t waiters = link.Waiters().Count();
  const std::size_t from = SentMark();
  dialog.Open(*query);
  EXPECT_FALSE(dialog.Bound());
  EXPECT_EQ(link.Waiters().Count(), waiters);
  EXPECT_TRUE(SentSince(from).empty());
}

TEST_F(ChanOptsTest, TheModeReplyTicksItsLettersAndTakesTheirArgumentsInOrder) {
  struct Case {
    const char* params;  // of the 324 after "me #c"
    const char* ticked;  // in kModeLetters order
    const char* limit;
    const char* key;
  };
  // Ticked letters are collected in kModeLetters order, not the reply's. Arguments go to l and k
  // in the order those letters appear, so "+tnlk 10 key" and "+kl key 10" give the same limit and
  // key. In "+lk 5" the k finds no argument left.
  const Case cases[] = {
      {"+tnlk 10 key", "nt" "kl", "10", "key"},
      {"+kl key 10", "kl", "10", "key"},
      {"+aimnprst", "aimnprst", "", ""},
      {"+lk 5", "kl", "5", ""},      // the key was not shown to the user
      {"+qzk* secret", "k", "", "secret"},  // unknown letters take nothing
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    // The joined window is reused across cases, but each case opens a fresh dialog, so one reply's
    // modes never show in the next.
    TChannelForm* window = Channel("#c");
    if (!window) window = JoinChannel("#c");
    TChanOpts d;
    d.Open(*window);
    // The 324 goes to the dialog only; the channel window shows nothing of it.
    EXPECT_EQ(RecvShown(":srv 324 me #c " + std::string(c.params)), std::vector<TShownLine>{}) << c.params;
    std::string ticked;
    for (const char* l = TChanOpts::kModeLetters; *l; ++l)
      if (d.Mode(*l)) ticked += *l;
    EXPECT_EQ(ticked, c.ticked) << c.params;
    EXPECT_EQ(d.LimitNum(), c.limit) << c.params;
    EXPECT_EQ(d.Key(), c.key) << c.params;
    // The limited, keyAccess and opTopic flags of Result follow the ticked l, k and t.
    const TChannelOptionsResult r = d.Result();
    EXPECT_EQ(r.limited, d.Mode('l'));
    EXPECT_EQ(r.keyAccess, d.Mode('k'));
    EXPECT_EQ(r.opTopic, d.Mode('t'));
  }
}

TEST_F(ChanOptsTest, ANonOpSeesTheModesDisabledAndTheTopicOnlyWithoutPlusT) {
  // A non-op never gets the mode controls. He may edit the topic only when +t is absent.
  for (bool plusT : {true, false}) {
    JoinChannel("#n", false);
    TChanOpts d;
    d.Open(*Channel("#n"));
    Recv(":srv 324 me #n " + std::string(plusT ? "+nt" : "+n"));
    Recv(":srv 332 me #n :vecchio titolo");
    EndLists("#n");
    EXPECT_FALSE(d.OpControlsEnabled()) << plusT;
    EXPECT_EQ(d.TopicEnabled(), !plusT);
    EXPECT_EQ(d.UserModeText(), "Non sei un operatore di canale");
    EXPECT_TRUE(d.UserModeWarning());
    EXPECT_FALSE(d.UserModeBold());

    // Being opped while it is open makes everything usable; the event still
    // reaches the channel window.
    EXPECT_NE(RecvShown(":op!o@h MODE #n +o me"), std::vector<TShownLine>{});
    EXPECT_TRUE(d.Op());
    EXPECT_TRUE(d.OpControlsEnabled());
    EXPECT_TRUE(d.TopicEnabled());
    // Being deopped restores the non-op state, with the topic again depending on +t.
    Recv(":op!o@h MODE #n -o me");
    EXPECT_FALSE(d.OpControlsEnabled());
    EXPECT_EQ(d.TopicEnabled(), !plusT);
    // Somebody else's op changes nothing.
    Recv(":op!o@h MODE #n +o other");
    EXPECT_FALSE(d.Op());
  }
}

TEST_F(ChanOptsTest, TopicRepliesFillTheTopicGroupAndAreKeptFromTheWindow) {
  TChanOpts& d = OpenOn("#c");
  // The 332 text and the 333 setter and time both go to the dialog and are not shown in the
  // window.
  EXPECT_EQ(RecvShown(":srv 332 me #c :Benvenuti a tutti"), std::vector<TShownLine>{});
  EXPECT_EQ(RecvShown(":srv 333 me #c anna 1700000000"), std::vector<TShownLine>{});
  EXPECT_EQ(d.Topic(), "Benvenuti a tutti");
  EXPECT_EQ(d.TopicAtOpening(), "Benvenuti a tutti");
  EXPECT_EQ(d.WhoTopic(), "anna");
  EXPECT_EQ(d.WhenTopic(), DateTimeText(1700000000));
  EXPECT_TRUE(d.WhoWhenEnabled());

  d.SetTopic("Nuovo titolo");
  const std::size_t from = SentMark();
  // ApplyChannelOptions turns the result into commands. With the topic edited, the first line sent
  // is the TOPIC.
  Channel("#c")->ApplyChannelOptions(d.Result());
  EXPECT_EQ(SentSince(from)[0], "TOPIC #c :Nuovo titolo");
}

TEST_F(ChanOptsTest, AChannelWithoutTopicShowsNoneAndOkSendsNoTopic) {
  TChanOpts& d = OpenOn("#c");
  // 331 leaves the topic empty rather than the waiting text.
  EXPECT_EQ(RecvShown(":srv 331 me #c :No topic is set"), std::vector<TShownLine>{});
  Recv(":srv 324 me #c +n");
  EndLists("#c");
  EXPECT_EQ(d.Topic(), "");
  const std::size_t from = SentMark();
  Channel("#c")->ApplyChannelOptions(d.Result());
  // With the topic unchanged only a MODE goes out. It sets every letter explicitly: +n because the
  // reply had it, and a minus for the others.
  EXPECT_EQ(SentSince(from), (std::vector<std::string>{"MODE #c -i-l-p-s-k-m+n-t"}));
}

TEST_F(ChanOptsTest, OkBeforeAnyTopicReplySendsNoWaitingTextAsTopic) {
  TChanOpts& d = OpenOn("#c");
  EndLists("#c");
  EXPECT_EQ(d.Topic(), "Attendere...");
  // No topic reply came, so topic equals topicAtOpening, as in the unchanged case above where no
  // TOPIC was sent.
  EXPECT_EQ(d.Result().topic, d.Result().topicAtOpening);
}

TEST_F(ChanOptsTest, ListRepliesFillTheListsAndTheSelectedEntryShowsItsOrigin) {
  TChanOpts& d = OpenOn("#c");
  // 367, 348 and 346 carry ban, exception and invite entries. The setter and time may be missing,
  // and dora's x12 is not a number.
  for (const char* line : {":srv 367 me #c a!*@* anna 1700000000", ":srv 367 me #c b!*@*", ":srv 367 me #c c!*@* bob 0",
                           ":srv 348 me #c ok!*@* carl 1700000100", ":srv 346 me #c inv!*@* dora x12"})
    EXPECT_EQ(RecvShown(line), std::vector<TShownLine>{}) << line;
  EndLists("#c");
  EXPECT_EQ(Masks(d, TMaskList::Ban), "a!*@* b!*@* c!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Exception), "ok!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Invite), "inv!*@*");

  struct Case {
    TMaskList list;
    int index;
    const char* by;
    std::string when;
  };
  // A time of 0 shows as unknown, like no time at all. Indexes -1 and 7 select nothing and give
  // empty texts.
  const Case cases[] = {
      {TMaskList::Ban, 0, "anna", DateTimeText(1700000000)},
      {TMaskList::Ban, 1, "", "Non conosciuto"},  // no setter, no time
      {TMaskList::Ban, 2, "bob", "Non conosciuto"},
      {TMaskList::Exception, 0, "carl", DateTimeText(1700000100)},
      {TMaskList::Invite, 0, "dora", "Non conosciuto"},  // not a number
      {TMaskList::Ban, -1, "", ""},
      {TMaskList::Ban, 7, "", ""},
  };
  for (const Case& c : cases) {
    d.Select(c.list, c.index);
    EXPECT_EQ(d.SetByText(c.list), c.by) << c.index;
    EXPECT_EQ(d.SetTimeText(c.list), c.when) << c.index;
  }

  // The lists are complete: further list replies (a timed ban looking at the
  // list) are not the dialog's.
  EXPECT_NE(RecvShown(":srv 367 me #c z!*@* anna 1700000000"), std::vector<TShownLine>{});
  EXPECT_EQ(Masks(d, TMaskList::Ban), "a!*@* b!*@* c!*@*");
  // Nor are another channel's.
  TChannelForm* other = JoinChannel("#altro");
  Recv(":srv 324 me #altro +s");
  EXPECT_FALSE(d.Mode('s'));
  EXPECT_TRUE(other->State().HasChannelModes("s"));
}

TEST_F(ChanOptsTest, TheListsFollowTheServersModeChanges) {
  TChanOpts& d = OpenOn("#c");
  for (const char* line : {":srv 367 me #c a!*@x.it", ":srv 367 me #c b!*@y.it", ":srv 367 me #c keep!*@z.org",
                           ":srv 367 me #c c!*@x.it", ":srv 348 me #c e!*@x.it"})
    Recv(line);
  EndLists("#c");
  // Selects keep!*@z.org at index 2, to see the selection follow its entry when earlier entries
  // go.
  d.Select(TMaskList::Ban, 2);

  // A pattern removes every entry it matches, of its own list only; the
  // selection stays on its entry.
  Recv(":op!o@h MODE #c -b *!*@*.it");
  EXPECT_EQ(Masks(d, TMaskList::Ban), "keep!*@z.org");
  EXPECT_EQ(Masks(d, TMaskList::Exception), "e!*@x.it");
  // keep is now the only entry, so its index becomes 0. Its setter text is empty because its 367
  // named none.
  EXPECT_EQ(d.Selected(TMaskList::Ban), 0);
  EXPECT_EQ(d.SetByText(TMaskList::Ban), "");

  // A MODE with several letters takes its masks in order. Each new entry is appended at the end of
  // its own list.
  Recv(":op!o@h MODE #c +bbeI n1!*@* n2!*@* ex!*@* in!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Ban), "keep!*@z.org n1!*@* n2!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Exception), "e!*@x.it ex!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Invite), "in!*@*");
  d.Select(TMaskList::Ban, 2);
  // An entry added by a MODE carries no time, so it shows as unknown.
  EXPECT_EQ(d.SetTimeText(TMaskList::Ban), "Non conosciuto");

  // Removing the selected entry leaves no selection behind.
  Recv(":op!o@h MODE #c -b n2!*@*");
  EXPECT_EQ(d.Selected(TMaskList::Ban), -1);
  // Another channel's changes are not this dialog's.
  Recv(":op!o@h MODE #altro +b other!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Ban), "keep!*@z.org n1!*@*");
}

// The op state and the lists follow the words the pipeline makes of a MODE;
// the same words in a line from the server are an unknown command, which
// the dialog leaves alone and the server window shows.
TEST_F(ChanOptsTest, TheModeWordsOfAServerLineChangeNothing) {
  TChanOpts& d = OpenOn("#c", false);
  Recv(":srv 367 me #c keep!*@*");
  Recv(":srv 348 me #c ex!*@*");
  EndLists("#c");
  // Snapshots the op flag and the three lists, so any change from the lines below shows as a
  // difference.
  auto state = [&] {
    return std::vector<std::string>{d.Op() ? "op" : "", Masks(d, TMaskList::Ban), Masks(d, TMaskList::Exception),
                                    Masks(d, TMaskList::Invite)};
  };
  const std::vector<std::string> before = state();
  // Each line comes from another user, not from a MODE. It is shown once, in the server window,
  // and must leave the snapshot as it was.
  for (const char* line : {":op!o@h OP #c me", ":op!o@h BAN #c a!*@*", ":op!o@h UNBAN #c keep!*@*",
                           ":op!o@h EXCEPTBAN #c e!*@*", ":op!o@h UNEXCEPTBAN #c ex!*@*",
                           ":op!o@h PERMINVITE #c i!*@*"}) {
    SCOPED_TRACE(line);
    const std::vector<TShownLine> shown = RecvShown(line);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, kServerWindowName);
    EXPECT_EQ(state(), before);
  }
  Recv(":op!o@h MODE #c +o-b+bI-e me keep!*@* a!*@* i!*@* ex!*@*");
  EXPECT_EQ(state(), (std::vector<std::string>{"op", "a!*@*", "", "i!*@*"}));
}

TEST_F(ChanOptsTest, AddAndDeleteAskTheServerAndWaitForItsAnswer) {
  TChanOpts& d = OpenOn("#c");
  Recv(":srv 367 me #c old!*@*");
  EndLists("#c");
  const std::size_t from = SentMark();
  d.AddMask(TMaskList::Ban, "new!*@*");
  d.AddMask(TMaskList::Exception, "ex!u@h");
  d.AddMask(TMaskList::Invite, "in!*@*");
  d.RemoveSelected(TMaskList::Ban);  // nothing selected: nothing sent
  d.Select(TMaskList::Ban, 0);
  d.RemoveSelected(TMaskList::Ban);
  // One MODE per request. The lists are not changed locally: old!*@* stays until the server's own
  // MODE reports the removal.
  EXPECT_EQ(SentSince(from), (std::vector<std::string>{"MODE #c +b new!*@*", "MODE #c +e ex!u@h", "MODE #c +I in!*@*",
                                                       "MODE #c -b old!*@*"}));
  EXPECT_EQ(Masks(d, TMaskList::Ban), "old!*@*");
}

TEST_F(ChanOptsTest, HidingHandsTheRepliesBackToTheWindows) {
  // Opening registers exactly one waiter and Hide removes it. After that, the 332 and 367 replies
  // reach the windows again.
  const std::size_t waiters = link.Waiters().Count();
  TChanOpts& d = OpenOn("#c");
  EXPECT_EQ(link.Waiters().Count(), waiters + 1);
  d.Hide();
  EXPECT_FALSE(d.Bound());
  EXPECT_EQ(link.Waiters().Count(), waiters);
  EXPECT_NE(RecvShown(":srv 332 me #c :titolo"), std::vector<TShownLine>{});
  EXPECT_NE(RecvShown(":srv 367 me #c a!*@* anna 1700000000"), std::vector<TShownLine>{});
}

TEST_F(ChanOptsTest, TheDialogOutlivesTheWaitersLifetime) {
  platform::SetFakeClock(1'000'000, 0);
  TChanOpts& d = OpenOn("#c");
  EndLists("#c");
  // With the fake clock an hour past opening, a MODE still reaches the dialog's ban list.
  platform::SetFakeClock(1'000'000 + 3600, 0);
  Recv(":op!o@h MODE #c +b late!*@*");
  EXPECT_EQ(Masks(d, TMaskList::Ban), "late!*@*");
}

TEST_F(ChanOptsTest, TheLinkGoingFirstLeavesTheDialogHarmless) {
  TChanOpts& d = OpenOn("#c");
  // The link goes before the dialog. The later AddMask and Hide must still work, and the dialog
  // ends unbound.
  owned.reset();
  d.AddMask(TMaskList::Ban, "x!*@*");
  d.Hide();
  EXPECT_FALSE(d.Bound());
}
