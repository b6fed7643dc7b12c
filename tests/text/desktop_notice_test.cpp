// The rules of the desktop's notices: which events are told at all, what a
// notice says, and what is done to the network's text before a notification
// shows it (formatting codes out, at most 200 characters, markup escaped),
// and how a burst of them is paced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "support/private_notice.h"
#include "text/desktop_notice.h"
#include "text/notice_pacer.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(DesktopNoticeTest, OnlyOthersLiveNewsWhileInTheBackgroundIsTold) {
  const struct {
    const char* what;
    bool own, replayed, notificationsOn, trayOn, active;
    bool told;
  } cases[] = {
      {"somebody else, live, in the background", false, false, true, true, false, true},
      {"the user's own line", true, false, true, true, false, false},
      {"replayed by a bouncer", false, true, true, true, false, false},
      {"the program is the active one", false, false, true, true, true, false},
      {"both settings off", false, false, false, false, false, false},
      {"only the tray on", false, false, false, true, false, true},
      {"only notifications on", false, false, true, false, false, true},
  };
  for (const auto& c : cases) {
    TNoticeEvent event{TNoticeKind::PrivateMessage, "bob", "", "ciao", c.own, c.replayed};
    const TNoticeCircumstances now{c.notificationsOn, c.trayOn, c.active};
    EXPECT_EQ(ShouldNotify(event, now), c.told) << c.what;
  }
}

TEST(DesktopNoticeTest, EachKindSaysWhoWhereAndWhat) {
  const struct {
    TNoticeKind kind;
    const char* nick;
    const char* place;
    const char* text;
    const char* summary;
    const char* body;
  } cases[] = {
      {TNoticeKind::PrivateMessage, "bob", "", "ciao, ci sei?", "Messaggio privato da bob", "ciao, ci sei?"},
      {TNoticeKind::PrivateAction, "bob", "", "saluta", "Messaggio privato da bob", "* bob saluta"},
      {TNoticeKind::Highlight, "bob", "#canale", "me: guarda qui", "Messaggio in evidenza su #canale da bob",
       "me: guarda qui"},
      {TNoticeKind::Invitation, "bob", "#canale", "", "Invito su #canale da bob", "bob ti invita su #canale"},
      {TNoticeKind::FileReceived, "bob", "foto.jpg", "", "Trasferimento completato: foto.jpg", "Ricevuto da bob"},
      {TNoticeKind::FileSent, "bob", "file.txt", "", "Trasferimento completato: file.txt", "Inviato a bob"},
      // Names come from the network as well: codes out of them too, and a
      // "%" in them is no placeholder.
      {TNoticeKind::Highlight, "\x02" "bob\x02", "#c\x03" "4x", "%1:s", "Messaggio in evidenza su #cx da bob", "%1:s"},
  };
  for (const auto& c : cases) {
    const TDesktopNotice notice = FormDesktopNotice({c.kind, c.nick, c.place, c.text}, {true, true, false});
    EXPECT_EQ(notice.summary, c.summary) << c.summary;
    EXPECT_EQ(notice.body, c.body) << c.summary;
    EXPECT_EQ(notice.kind, c.kind);
  }
}

TEST(DesktopNoticeTest, PopsUpOnlyWithNotificationsOn) {
  const TNoticeEvent event{TNoticeKind::PrivateMessage, "bob", "", "ciao"};
  EXPECT_TRUE(FormDesktopNotice(event, {true, false, false}).popup);
  EXPECT_FALSE(FormDesktopNotice(event, {false, true, false}).popup);
}

TEST(DesktopNoticeTest, TextLosesFormattingCodesAndControlCharacters) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x02grassetto\x02 e \x1fsottolineato\x1f", "grassetto e sottolineato"},
      {"\x03" "4rosso\x03 \x03" "12,1blu su nero\x0f fine", "rosso blu su nero fine"},
      // Digits after a colour code's own belong to the text.
      {"\x03" "12123 gatti", "123 gatti"},
      {"\x16invertito\x16 \x1d" "corsivo\x1d \x1e" "barrato\x1e \x11mono\x11", "invertito corsivo barrato mono"},
      {"\x04" "ff8800arancio\x04 \x04" "00FF00,000000verde", "arancio verde"},
      {"\x01" "ACTION\x01 a\x07" "b", "ACTION ab"},
      {"riga uno\nriga due\tcolonna", "riga uno riga due colonna"},
      {"  spazi attorno  ", "spazi attorno"},
      {"\x02\x03" "4\x0f", ""},
      {"città è già lì 😀", "città è già lì 😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(NoticeText(c.in), c.out) << c.in;
}

TEST(DesktopNoticeTest, CutsAtTwoHundredCharactersNotBytes) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"exactly 200 ASCII characters stay whole", Repeat("a", 200), Repeat("a", 200)},
      {"201 ASCII characters lose two for the ellipsis", Repeat("a", 201), Repeat("a", 199) + ellipsis},
      // 200 characters of two bytes each: 400 bytes, still whole.
      {"200 accented letters stay whole", Repeat("è", 200), Repeat("è", 200)},
      {"250 accented letters", Repeat("è", 250), Repeat("è", 199) + ellipsis},
      // Four bytes each: never cut inside one.
      {"emoji", Repeat("😀", 300), Repeat("😀", 199) + ellipsis},
      // The codes are not characters of the message.
      {"codes do not count", Repeat("\x02" "a\x02", 200), Repeat("a", 200)},
      {"a space before the cut goes", Repeat("a", 198) + "  bbb", Repeat("a", 198) + ellipsis},
  };
  for (const auto& c : cases) {
    const std::string out = NoticeText(c.in);
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_TRUE(utf8::IsValid(out)) << c.what;
    EXPECT_LE(utf8::CharCount(out), kNoticeMostCharacters) << c.what;
  }
}

TEST(DesktopNoticeTest, BodyOfALongMessageStaysWithinTheLimit) {
  // A private action puts the nick before the message: the whole body counts.
  const TDesktopNotice notice =
      FormDesktopNotice({TNoticeKind::PrivateAction, "bob", "", Repeat("ù", 400)}, {true, true, false});
  EXPECT_EQ(utf8::CharCount(notice.body), kNoticeMostCharacters);
  EXPECT_EQ(notice.body.rfind("* bob ù", 0), 0u);
}

TEST(DesktopNoticeTest, MarkupCharactersAreEscaped) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<b>grassetto</b>", "&lt;b&gt;grassetto&lt;/b&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"&amp; resta testo", "&amp;amp; resta testo"},
      {"<bob> ciao", "&lt;bob&gt; ciao"},
      {"nulla da fare", "nulla da fare"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeNoticeMarkup(c.in), c.out) << c.in;
}


// A burst: the first few pop up as they come, the rest are held and become
// one notice when the span allows another; what comes later, after a
// pause, pops up again as it comes.
TEST(NoticePacer, ABurstBecomesOneGatheredNotice) {
  TNoticePacer pacer;
  std::int64_t now = 1000;
  std::vector<std::string> shown;
  for (int i = 0; i < 1000; ++i) {
    const std::string from = i % 2 ? "bob" : std::string("anna") + (i > 10 ? std::to_string(i) : "");
    if (auto notice = pacer.Offer(PrivateNotice(from, "riga " + std::to_string(i)), now)) shown.push_back(notice->summary);
    now += 1;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Messaggio privato da anna", "Messaggio privato da bob",
                                             "Messaggio privato da anna"}));
  EXPECT_EQ(pacer.Held(), 997u);
  EXPECT_EQ(pacer.NextFlushMs(), 1000 + TNoticePacer::kSpanMs);
  EXPECT_FALSE(pacer.Flush(1000 + TNoticePacer::kSpanMs - 1));
  const auto gathered = pacer.Flush(1000 + TNoticePacer::kSpanMs);
  ASSERT_TRUE(gathered);
  EXPECT_EQ(gathered->summary, "997 messaggi privati da bob, anna, anna12\xE2\x80\xA6");
  EXPECT_EQ(gathered->body, "riga 999");
  EXPECT_EQ(pacer.Held(), 0u);
  EXPECT_EQ(pacer.NextFlushMs(), -1);
  EXPECT_FALSE(pacer.Flush(100000));

  // A single held notice comes out as it was.
  now = 100000;
  for (int i = 0; i < 4; ++i) pacer.Offer(PrivateNotice("carla", "ciao " + std::to_string(i)), now + i);
  const auto one = pacer.Flush(now + TNoticePacer::kSpanMs);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->summary, "Messaggio privato da carla");
  EXPECT_EQ(one->body, "ciao 3");
  // Kinds mixed: the gathered notice names no kind.
  now = 200000;
  for (int i = 0; i < 3; ++i) pacer.Offer(PrivateNotice("x", "x"), now);
  TDesktopNotice invite;
  invite.kind = TNoticeKind::Invitation;
  invite.from = "dario";
  pacer.Offer(PrivateNotice("x", "x"), now);
  pacer.Offer(invite, now);
  EXPECT_EQ(pacer.Flush(now + TNoticePacer::kSpanMs)->summary, "2 notifiche da x, dario");
  // After a quiet while, notices pop up as they come again.
  EXPECT_TRUE(pacer.Offer(PrivateNotice("elena", "di nuovo"), now + 10 * TNoticePacer::kSpanMs));
}
