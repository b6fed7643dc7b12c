/*
 * Checks the users list that the IRC client consults about a remote nick!user@host address. It
 * covers the defaults of a new TIRCUser, the trimming of names, the splitting of mask text, and
 * list editing by index, name and pointer. Each rule query picks as owner the first entry with a
 * matching mask and reads only that entry, so an inactive entry hides active ones below it. The
 * notify check differs and scans every entry. AddAnna and AllQueries build a fully switched-on
 * entry and a table of yes/no probes on "#chan" that several tests share.
 */
#include "config/users_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kAnna = "anna!~anna@host.example.it";

// An entry that recognises anna, with every rule of hers switched on.
TIRCUser& AddAnna(TIRCUsersList& list, bool active = true) {
  // Add takes ownership and returns a reference to the stored entry, so the caller can go on
  // setting fields after the unique_ptr has been moved in. Tests also use the returned reference
  // to override single fields after the call.
  TIRCUser& u = list.Add(std::make_unique<TIRCUser>());
  u.SetName("Anna");
  u.Active = active;
  u.Masks = {"anna!*@*.example.it"};
  // All four automatic rules are switched on at once; the channel lists keep a new entry's values,
  // under which the probes on "#chan" are expected to apply.
  u.AutoOp = u.AutoVoice = u.AutoBan = u.AutoHi = true;
  u.AutoBanMessage = "via %s";
  u.AutoHiMessage = "ciao %s";
  u.IgnoreChannels = u.IgnoreQuery = u.IgnoreDCCChat = u.IgnoreDCCFiles = true;
  u.OpRequest.Active = u.VoiceRequest.Active = true;
  // With OnChannels false the requests are not restricted by channel, so any channel is granted
  // once the password matches.
  u.OpRequest.OnChannels = u.VoiceRequest.OnChannels = false;
  // The op probe in AllQueries sends "SEGRETO" and is still expected to succeed, so the password
  // check ignores case.
  u.OpRequest.Password = u.VoiceRequest.Password = "segreto";
  u.Notify = true;
  u.NotifyNicks = "anna";
  return u;
}

// Every rule query as a yes/no question about one address on "#chan".
struct NamedQuery {
  const char* name;
  // Reduces a rule's answer to one bool: the applies flag, the ignored flag or has_value(),
  // depending on what the rule returns.
  std::function<bool(const TIRCUsersList&, const std::string&)> ask;
};

const std::vector<NamedQuery>& AllQueries() {
  // A function-local static, built on the first call and then shared by every test that loops over
  // it.
  static const std::vector<NamedQuery> queries = {
      {"AutoOp", [](auto& l, auto& a) { return l.AutoOp(a, "#chan"); }},
      {"AutoVoice", [](auto& l, auto& a) { return l.AutoVoice(a, "#chan"); }},
      {"AutoBan", [](auto& l, auto& a) { return l.AutoBan(a, "#chan").applies; }},
      {"AutoHi", [](auto& l, auto& a) { return l.AutoHi(a, "#chan").applies; }},
      {"IgnoreOnChannel", [](auto& l, auto& a) { return l.IgnoreOnChannel(a, "#chan").ignored; }},
      {"IgnoreQuery", [](auto& l, auto& a) { return l.IgnoreQuery(a).ignored; }},
      {"IgnoreDCCChat", [](auto& l, auto& a) { return l.IgnoreDCCChat(a).ignored; }},
      {"IgnoreDCCFiles", [](auto& l, auto& a) { return l.IgnoreDCCFiles(a).ignored; }},
      {"OpRequest", [](auto& l, auto& a) { return l.OpRequest(a, "#chan", "SEGRETO"); }},
      {"VoiceRequest", [](auto& l, auto& a) { return l.VoiceRequest(a, "#chan", "segreto"); }},
      {"Greeting", [](auto& l, auto& a) { return l.Greeting(a, "#chan").has_value(); }},
      {"AutoBanReason", [](auto& l, auto& a) { return l.AutoBanReason(a, "#chan").has_value(); }},
  };
  return queries;
}

}  // namespace

TEST(IRCUserTest, NewEntryValues) {
  const TIRCUser u;
  // A default entry is named User1; both request passwords copy this name when the entry is built.
  EXPECT_EQ(u.Name, "User1");
  EXPECT_FALSE(u.Active);
  EXPECT_TRUE(u.Masks.empty());
  EXPECT_FALSE(u.Notify || u.AutoOp || u.AutoDeOp || u.AutoVoice || u.AutoDeVoice || u.AutoBan || u.AutoHi);
  // Only the notices of private messages and DCC chats start switched on.
  EXPECT_FALSE(u.IgnoreChannels || u.CHN_UserIgnoredAdvise || u.CHN_AdviseOnActWnd);
  EXPECT_FALSE(u.IgnoreQuery || u.QUERY_AdviseOnActWnd || u.IgnoreQueryReply);
  EXPECT_TRUE(u.QUERY_UserIgnoredAdvise);
  EXPECT_FALSE(u.IgnoreDCCChat || u.DCC_Chat_AdviseOnActWnd);
  EXPECT_TRUE(u.DCC_Chat_UserIgnoredAdvise);
  EXPECT_FALSE(u.IgnoreDCCFiles || u.DCC_Send_UserIgnoredAdvise || u.DCC_Send_AdviseOnActWnd);
  // Both request blocks start alike: off, needing a password, and restricted to channels, with an
  // empty channel list.
  for (const TOpVoiceRequestFlags* r : {&u.OpRequest, &u.VoiceRequest}) {
    EXPECT_FALSE(r->Active);
    EXPECT_TRUE(r->PasswordNeeded);
    EXPECT_TRUE(r->OnChannels);
    EXPECT_EQ(r->Password, "User1");  // the name the entry had when it was made
    EXPECT_EQ(r->Channels, "");
  }
}

TEST(IRCUserTest, NamesAreTrimmedAndMasksTextSplitsAtAnyLineEnd) {
  TIRCUser u;
  // Spaces, tabs and line ends are stripped from both ends only.
  u.SetName(" \t Anna \r\n");
  EXPECT_EQ(u.Name, "Anna");
  EXPECT_EQ(u.OpRequest.Password, "User1");  // renaming leaves the password alone

  // CRLF, a lone CR and a lone LF each end a mask. After c, "\n\r\n" reads as LF and then CRLF, so
  // an empty mask between c and d is produced and kept.
  u.SetMasksText("a!*@*\r\nb!*@*\rc!*@*\n\r\nd!*@*");
  EXPECT_EQ(u.Masks, (std::vector<std::string>{"a!*@*", "b!*@*", "c!*@*", "", "d!*@*"}));
  // MasksText joins with CRLF and also ends the last mask with CRLF, so the text differs from the
  // one given.
  EXPECT_EQ(u.MasksText(), "a!*@*\r\nb!*@*\r\nc!*@*\r\n\r\nd!*@*\r\n");
  // Empty text gives no masks at all, not a single empty mask.
  u.SetMasksText("");
  EXPECT_TRUE(u.Masks.empty());
}

TEST(UsersListTest, ListOperations) {
  TIRCUsersList list;
  auto named = [](const char* name) {
    auto u = std::make_unique<TIRCUser>();
    u->SetName(name);
    return u;
  };
  list.Add(named("B"));
  list.Insert(0, named("A"));
  // A position past the end appends: after A at 0 the order is AB, and D at 99 gives ABD. C at 2
  // then gives ABCD.
  list.Insert(99, named("D"));
  list.Insert(2, named("C"));
  auto names = [&] {
    std::string all;
    for (const auto& u : list.Entries()) all += u->Name;
    return all;
  };
  EXPECT_EQ(names(), "ABCD");
  // Name lookups trim and fold case, so "  c " finds C at index 2.
  EXPECT_EQ(list.IndexOfName("  c "), 2);
  EXPECT_TRUE(list.NameExists("d"));
  EXPECT_EQ(list.IndexOfName("E"), -1);

  // Move takes the entry at 0 out and puts it at 3, so ABCD becomes BCDA. A target equal to the
  // count is refused with false.
  EXPECT_TRUE(list.Move(0, 3));
  EXPECT_EQ(names(), "BCDA");
  EXPECT_FALSE(list.Move(0, 4));
  // RemoveAt gives ownership back to the caller; an index outside the list yields nullptr.
  std::unique_ptr<TIRCUser> c = list.RemoveAt(1);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Name, "C");
  EXPECT_EQ(list.RemoveAt(3), nullptr);
  // Remove by pointer looks the pointer up among the listed entries and returns nullptr when it is
  // not found.
  EXPECT_EQ(list.Remove(c.get()), nullptr);  // no longer listed
  TIRCUser* d = list.At(1);
  // Remove returns the very object it was given, now owned by the caller.
  EXPECT_EQ(list.Remove(d).get(), d);
  EXPECT_EQ(names(), "BA");
  EXPECT_EQ(list.At(2), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);
}

TEST(UsersListTest, OwnerIsTheFirstEntryWithAMatchingMask) {
  TIRCUsersList list;
  // Even with nullptr, Add yields an entry whose fields the test can fill in.
  list.Add(nullptr).Masks = {"bob!*@*"};
  list.Add(nullptr).Masks = {"x!*@*", "*!*@*.EXAMPLE.IT"};
  list.Add(nullptr).Masks = {"anna!*@*"};
  // Entry 0 needs the nick bob. Entry 1's second mask matches anna's host in another case, so
  // index 1 is found before entry 2, which would match too.
  EXPECT_EQ(list.IndexOfAddress(kAnna), 1);  // masks fold case
  EXPECT_EQ(list.Owner(kAnna), list.At(1));
  EXPECT_EQ(list.IndexOfAddress("carl!c@elsewhere.org"), -1);
  EXPECT_EQ(list.Owner("carl!c@elsewhere.org"), nullptr);
}

// The first entry whose mask matches decides alone: an inactive one hides
// an active one further down, for every rule.
TEST(UsersListTest, OnlyTheFirstMatchingEntryDecidesEvenWhenInactive) {
  TIRCUsersList list;
  // The inactive entry comes first and matches only anna; the active one below matches every host
  // under example.it, anna's included.
  AddAnna(list, false).Masks = {"anna!*@*"};  // matches only anna
  AddAnna(list, true).Masks = {"*!*@*.example.it"};
  const std::string bob = "bob!b@pc.example.it";
  for (const NamedQuery& q : AllQueries()) {
    SCOPED_TRACE(q.name);
    // anna is owned by the inactive first entry, so every probe answers no, although the second
    // entry would say yes.
    EXPECT_FALSE(q.ask(list, kAnna));
    EXPECT_TRUE(q.ask(list, bob));  // owned by the second, active entry
    // An address that no entry matches gets no from every rule.
    EXPECT_FALSE(q.ask(list, "carl!c@elsewhere.org"));
  }
}

TEST(UsersListTest, ChannelListsAreTrimmedCaseFreeAndEmptyMeansEveryChannel) {
  struct Case {
    const char* list;
    const char* channel;
    bool in;
  } cases[] = {
      {"", "#any", true},
      {"  ", "#any", true},
      {"#alfa, #Beta ", "#beta", true},
      {"#alfa,#beta", " #ALFA ", true},
      {"#alfa,#beta", "#gamma", false},
      {"#{x}", "#[X]", true},
      {"#alfa", "", false},
  };
  // Both sides are trimmed and entries are split at commas. A blank list admits every channel,
  // while an empty channel name matches no listed one. Braces fold like letters, so "#{x}" admits
  // "#[X]".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.channel);
    EXPECT_EQ(InChannelList(c.list, c.channel), c.in);
  }
}

// Each rule reads its own channel list.
TEST(UsersListTest, EachRuleUsesItsOwnChannelList) {
  TIRCUsersList list;
  TIRCUser& u = AddAnna(list);
  u.AutoOpChannels = "#op";
  u.AutoVoiceChannels = "#voice";
  u.AutoBanChannels = "#ban";
  u.AutoHiChannels = "#hi";
  u.IgnoreChnList = "#ignore";
  // Request channel lists count only with OnChannels set; AddAnna left it off.
  u.OpRequest.OnChannels = u.VoiceRequest.OnChannels = true;
  u.OpRequest.Channels = "#oprq";
  u.VoiceRequest.Channels = "#voicerq";
  const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> rules = {
      {"#op", [&](auto& c) { return list.AutoOp(kAnna, c); }},
      {"#voice", [&](auto& c) { return list.AutoVoice(kAnna, c); }},
      {"#ban", [&](auto& c) { return list.AutoBan(kAnna, c).applies; }},
      {"#hi", [&](auto& c) { return list.AutoHi(kAnna, c).applies; }},
      {"#ignore", [&](auto& c) { return list.IgnoreOnChannel(kAnna, c).ignored; }},
      {"#oprq", [&](auto& c) { return list.OpRequest(kAnna, c, "segreto"); }},
      {"#voicerq", [&](auto& c) { return list.VoiceRequest(kAnna, c, "segreto"); }},
  };
  for (const auto& [own, ask] : rules) {
    SCOPED_TRACE(own);
    // Each rule is probed on all seven channels and must say yes only on its own. For example,
    // auto-op answers no on "#voice".
    for (const auto& [other, unused] : rules) EXPECT_EQ(ask(other), other == own) << other;
  }
}

TEST(UsersListTest, MessagesComeWithAnActiveOwnerWhetherOrNotTheRuleApplies) {
  TIRCUsersList list;
  TIRCUser& u = AddAnna(list);
  // With the ban rule off and greetings moved to "#other", neither rule applies on "#chan", yet
  // both message texts still come back.
  u.AutoBan = false;
  u.AutoHiChannels = "#other";
  const TMessageRule ban = list.AutoBan(kAnna, "#chan");
  EXPECT_FALSE(ban.applies);
  EXPECT_EQ(ban.message, "via %s");
  const TMessageRule hi = list.AutoHi(kAnna, "#chan");
  // The rule tests as false here because it does not apply on "#chan".
  EXPECT_FALSE(hi);
  EXPECT_EQ(hi.message, "ciao %s");
  // What the engine asks on JOIN has a text only when the rule applies.
  EXPECT_EQ(list.AutoBanReason(kAnna, "#chan"), std::nullopt);
  EXPECT_EQ(list.Greeting(kAnna, "#chan"), std::nullopt);
  // The greeting list "#other" admits "#OTHER", because channel names are compared without case.
  EXPECT_EQ(list.Greeting(kAnna, "#OTHER"), "ciao %s");
  u.AutoBan = true;
  EXPECT_EQ(list.AutoBanReason(kAnna, "#chan"), "via %s");

  // Once the owner is inactive, the message texts come back empty.
  u.Active = false;
  EXPECT_EQ(list.AutoBan(kAnna, "#chan").message, "");
  EXPECT_EQ(list.AutoHi(kAnna, "#other").message, "");
}

// Each kind of traffic reports its own pair of notice flags, taken from the
// owner even when nothing is ignored.
TEST(UsersListTest, IgnoreAnswersCarryTheOwnersFlagsEvenWhenNotIgnored) {
  TIRCUsersList list;
  TIRCUser& u = AddAnna(list);
  // Four different pairs, so that a pair read from the wrong kind shows.
  u.CHN_UserIgnoredAdvise = true;
  u.CHN_AdviseOnActWnd = false;
  u.QUERY_UserIgnoredAdvise = false;
  u.QUERY_AdviseOnActWnd = true;
  u.DCC_Chat_UserIgnoredAdvise = true;
  u.DCC_Chat_AdviseOnActWnd = true;
  u.DCC_Send_UserIgnoredAdvise = false;
  u.DCC_Send_AdviseOnActWnd = false;
  u.IgnoreQueryReply = true;
  u.IgnoreQueryReplyText = "non ci sono, %s";
  struct Kind {
    const char* name;
    std::function<TIgnoreAnswer(const std::string&)> ask;
    bool* ignoreSwitch;
    bool advise, inActive;
  } kinds[] = {
      {"channel", [&](auto& a) { return list.IgnoreOnChannel(a, "#chan"); }, &u.IgnoreChannels, true, false},
      {"query", [&](auto& a) { return list.IgnoreQuery(a); }, &u.IgnoreQuery, false, true},
      {"dcc chat", [&](auto& a) { return list.IgnoreDCCChat(a); }, &u.IgnoreDCCChat, true, true},
      {"dcc files", [&](auto& a) { return list.IgnoreDCCFiles(a); }, &u.IgnoreDCCFiles, false, false},
  };
  // Each kind is tried with the owner active or not and with its switch on or off. ignored is true
  // only when both are, while the notice flags come from the owner in all four runs.
  for (Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    for (bool active : {true, false}) {
      for (bool on : {true, false}) {
        u.Active = active;
        *k.ignoreSwitch = on;
        const TIgnoreAnswer answer = k.ask(kAnna);
        EXPECT_EQ(answer.ignored, active && on);
        EXPECT_EQ(answer.advise, k.advise);
        EXPECT_EQ(answer.adviseInActiveWindow, k.inActive);
        // Only the query answer carries the auto reply and its text; the other kinds report none.
        const bool query = k.ignoreSwitch == &u.IgnoreQuery;
        EXPECT_EQ(answer.reply, query);
        EXPECT_EQ(answer.replyText, query ? "non ci sono, %s" : "");
      }
    }
    // With no owner, every field of the answer is false.
    const TIgnoreAnswer nobody = k.ask("carl!c@elsewhere.org");
    EXPECT_FALSE(nobody.ignored || nobody.advise || nobody.adviseInActiveWindow || nobody.reply);
  }
}

TEST(UsersListTest, OpAndVoiceRequests) {
  struct Case {
    const char* what;
    bool active, passwordNeeded, onChannels;
    const char* channels;
    const char* channel;
    const char* password;
    bool granted;
  } cases[] = {
      {"right password", true, true, false, "", "#c", "Segreto", true},
      {"password in another case", true, true, false, "", "#c", "SEGRETO", true},
      {"wrong password", true, true, false, "", "#c", "segret", false},
      {"no password needed", true, false, false, "", "#c", "", true},
      {"requests off", false, false, false, "", "#c", "segreto", false},
      {"listed channel", true, true, true, "#a, #C", "#c", "segreto", true},
      {"channel not listed", true, true, true, "#a,#b", "#c", "segreto", false},
      {"channels not restricted", true, true, false, "#a,#b", "#c", "segreto", true},
      {"restricted to an empty list", true, true, true, "", "#c", "segreto", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool voice : {false, true}) {
      TIRCUsersList list;
      TIRCUser& u = AddAnna(list);
      TOpVoiceRequestFlags& asked = voice ? u.VoiceRequest : u.OpRequest;
      TOpVoiceRequestFlags& other = voice ? u.OpRequest : u.VoiceRequest;
      // Aggregate assignment in member order: Active, PasswordNeeded, Password, OnChannels,
      // Channels.
      asked = {c.active, c.passwordNeeded, "segreto", c.onChannels, c.channels};
      // The other block is switched off, so a grant can only come from the block under test, and
      // the other request must always be refused.
      other.Active = false;
      auto ask = [&](bool forVoice) {
        return forVoice ? list.VoiceRequest(kAnna, c.channel, c.password) : list.OpRequest(kAnna, c.channel, c.password);
      };
      EXPECT_EQ(ask(voice), c.granted) << (voice ? "voice" : "op");
      EXPECT_FALSE(ask(!voice));
    }
  }
}

// Unlike the rules, the notify check goes past a matching entry that does
// not notify.
TEST(UsersListTest, NotifyCheckLooksAtEveryEntry) {
  TIRCUsersList list;
  // quiet owns anna by matching first, but does not notify.
  TIRCUser& quiet = AddAnna(list);
  quiet.Notify = false;
  // off is inactive, so its "*" nick mask must not count.
  TIRCUser& off = AddAnna(list, false);
  off.NotifyNicks = "*";
  TIRCUser& friendOf = list.Add(nullptr);
  friendOf.Active = friendOf.Notify = true;
  friendOf.Masks = {"*!*@*.it"};
  friendOf.NotifyNicks = "carlo, ann?";
  // quiet does not notify and off is inactive, so the check goes on to friendOf, whose nick mask
  // ann? matches anna.
  EXPECT_TRUE(list.OnNotifyList(kAnna));
  // Nick masks match without case: "Carlo" is covered by "carlo".
  EXPECT_TRUE(list.OnNotifyList("Carlo!c@x.it"));
  EXPECT_FALSE(list.OnNotifyList("carla!c@x.it"));       // nick not among the masks
  EXPECT_FALSE(list.OnNotifyList("carlo!c@x.example"));  // address matches no entry
  friendOf.Active = false;
  // With friendOf inactive, no entry is at once active, notifying and covering anna.
  EXPECT_FALSE(list.OnNotifyList(kAnna));

  friendOf.Active = true;
  quiet.Notify = true;
  quiet.NotifyNicks = "anna,annina";
  // Returns the raw NotifyNicks of the active, notifying entries in list order; off is left out
  // because it is inactive.
  EXPECT_EQ(list.NotifyNickFields(), (std::vector<std::string>{"anna,annina", "carlo, ann?"}));
}

TEST(UsersListTest, IgnoreNickAddsItsMaskToIgnoratiOnce) {
  TIRCUsersList list;
  AddAnna(list);
  // True means a mask was added. The first call also appends an active entry named Ignorati after
  // anna's.
  EXPECT_TRUE(list.IgnoreNick("Molesto"));
  ASSERT_EQ(list.Count(), 2);
  const TIRCUser& ignorati = *list.At(1);
  EXPECT_EQ(ignorati.Name, "Ignorati");
  EXPECT_TRUE(ignorati.Active);
  EXPECT_TRUE(ignorati.IgnoreChannels && ignorati.IgnoreQuery && ignorati.IgnoreDCCChat && ignorati.IgnoreDCCFiles);
  EXPECT_FALSE(ignorati.CHN_AdviseOnActWnd || ignorati.QUERY_AdviseOnActWnd || ignorati.DCC_Chat_AdviseOnActWnd ||
               ignorati.DCC_Send_AdviseOnActWnd || ignorati.IgnoreQueryReply);
  // The other flags keep the values of a new entry.
  EXPECT_TRUE(ignorati.QUERY_UserIgnoredAdvise && ignorati.DCC_Chat_UserIgnoredAdvise);
  EXPECT_FALSE(ignorati.AutoOp || ignorati.Notify || ignorati.OpRequest.Active);

  // Nicks compare without case, so MOLESTO is already covered and false is returned.
  EXPECT_FALSE(list.IgnoreNick("MOLESTO"));
  EXPECT_TRUE(list.IgnoreNick("altro"));
  // Each mask is the nick as first given, followed by !*@*.
  EXPECT_EQ(list.At(1)->Masks, (std::vector<std::string>{"Molesto!*@*", "altro!*@*"}));
  // The new entry ignores private messages from that nick at any user and host.
  EXPECT_TRUE(list.IgnoreQuery("molesto!m@somewhere.net").ignored);

  // An existing entry of that name is used as it is, and a mask that one of
  // its masks already covers is not added.
  TIRCUsersList other;
  TIRCUser& own = other.Add(nullptr);
  // The name lookup folds case, so IGNORATI is taken to be the Ignorati entry.
  own.SetName("IGNORATI");
  own.Masks = {"mol*!*@*"};
  // mol*!*@* already covers molesto!*@*, so nothing is added and no entry is created. The existing
  // entry stays inactive because IgnoreNick does not switch it on.
  EXPECT_FALSE(other.IgnoreNick("molesto"));
  EXPECT_EQ(other.Count(), 1);
  EXPECT_FALSE(own.Active);
}
