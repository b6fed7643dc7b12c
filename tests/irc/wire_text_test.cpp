// Cutting a message's text into pieces that fit one protocol line each, with
// the bytes counted as they go on the wire, and what the link sends and
// shows when the user types more than one line can carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/wire_text.h"
#include "irc/windows/server_form.h"
#include "support/link_fixture.h"

namespace {

using Pieces = std::vector<std::string>;

struct SplitCase {
  const char* text;
  std::size_t room;
  TWireCharset charset;
  Pieces pieces;
};

constexpr TWireCharset kUtf8 = TWireCharset::Utf8;
constexpr TWireCharset kCp1252 = TWireCharset::Windows1252;

TEST(WireText, PiecesFitAndAreCutAtSpacesNeverInsideACharacterOrACode) {
  const SplitCase cases[] = {
      {"ciao a tutti", 20, kUtf8, {"ciao a tutti"}},
      {"", 5, kUtf8, {""}},
      {"uno due tre", 7, kUtf8, {"uno due", "tre"}},
      {"abc d", 3, kUtf8, {"abc", "d"}},            // the space that does not fit is the cut
      {"a  b", 2, kUtf8, {"a ", "b"}},              // one space dropped per cut
      {"abcdefghij", 4, kUtf8, {"abcd", "efgh", "ij"}},  // no space: cut where it must
      // "é" is two bytes in UTF-8 and one in Windows-1252.
      {"perché è così", 7, kUtf8, {"perché", "è", "così"}},
      {"perché è così", 7, kCp1252, {"perché", "è così"}},
      {"èèèè", 3, kUtf8, {"è", "è", "è", "è"}},
      {"èèèè", 3, kCp1252, {"èèè", "è"}},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 5, kUtf8, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
      // A colour code with its numbers is one unit.
      {"\x03" "12,04rosso", 8, kUtf8, {"\x03" "12,04ro", "sso"}},
      {"ab\x03" "12,04cd", 4, kUtf8, {"ab", "\x03" "12,04", "cd"}},
      {"ab\x03" "4,x", 3, kUtf8, {"ab", "\x03" "4,", "x"}},  // a comma without a digit is text
      {"ab\x03" "4,x", 4, kUtf8, {"ab\x03" "4", ",x"}},
      {"\x02grassetto\x02 fine", 11, kUtf8, {"\x02grassetto\x02", "fine"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitForWire(c.text, c.room, c.charset), c.pieces)
        << c.text << " room " << c.room << (c.charset == kUtf8 ? " UTF-8" : " Windows-1252");
  }
}

TEST(WireText, WireBytesCountWhatTheEncodingWrites) {
  EXPECT_EQ(WireBytes("perché", kUtf8), 7u);
  EXPECT_EQ(WireBytes("perché", kCp1252), 6u);
  EXPECT_EQ(WireBytes("\xE2\x82\xAC", kCp1252), 1u);  // the euro sign is one byte there
}

// A long text with accented letters, spaces, colour codes and a long word:
// the pieces always fit, are valid UTF-8, and give the text back.
TEST(WireText, NothingIsLostWhateverTheRoom) {
  std::string text;
  for (int i = 0; i < 120; ++i)
    text += (i % 7 == 0 ? "\x03" "12,04" : "") + std::string("città perché ") + (i % 13 == 0 ? std::string(40, 'x') : "") + "è ";
  text += "fine";
  for (TWireCharset charset : {kUtf8, kCp1252}) {
    for (std::size_t room : {9u, 17u, 64u, 400u}) {
      const Pieces pieces = SplitForWire(text, room, charset);
      // Each piece follows the one before right away, or after the one
      // space the cut dropped; the last one ends the text.
      std::size_t at = 0;
      for (const std::string& piece : pieces) {
        EXPECT_LE(WireBytes(piece, charset), room) << piece;
        EXPECT_TRUE(utf8::IsValid(piece)) << piece;
        if (at > 0 && text.compare(at, piece.size(), piece) != 0 && text[at] == ' ') ++at;
        ASSERT_EQ(text.compare(at, piece.size(), piece), 0) << "room " << room << " at " << at << ": " << piece;
        at += piece.size();
      }
      EXPECT_EQ(at, text.size()) << "room " << room;
      EXPECT_GT(pieces.size(), 1u);
    }
  }
}

}  // namespace

namespace {

// About 2000 characters of short Italian words, accented letters included.
std::string LongItalianText() {
  std::string text;
  for (int i = 0; text.size() < 2000; ++i) text += "parola" + std::to_string(i) + " perché è così ";
  return text + "fine";
}

// The text again from the lines that carried it: each line is `head`, a
// piece and `tail`, and a piece follows the one before after the space the
// cut dropped.
std::string Rejoined(const std::vector<std::string>& lines, const std::string& head, const std::string& tail) {
  std::string text;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    EXPECT_GE(line.size(), head.size() + tail.size()) << line;
    if (line.size() < head.size() + tail.size()) continue;
    EXPECT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0) << line;
    if (!text.empty()) text += ' ';
    text += line.substr(head.size(), line.size() - head.size() - tail.size());
  }
  return text;
}

}  // namespace

class LongLinesTest : public LinkFixture {
 protected:
  std::vector<std::string> LinesOf(const std::string& target, const std::string& typed) {
    const std::size_t mark = SentMark();
    EXPECT_TRUE(ExecuteCommand(link, target, typed)) << typed;
    return SentSince(mark);
  }
  // Bytes of a line as the others get it, the sender's address in front.
  static std::size_t Relayed(const std::string& line, const std::string& address) {
    return 1 + address.size() + 1 + line.size() + 2;
  }
};

// Where the server says what it calls the user: the welcome, the user's own
// lines it sends back, a new displayed host.
TEST_F(LongLinesTest, TheOwnAddressIsLearntFromTheServer) {
  const std::pair<const char*, const char*> cases[] = {
      {":s 001 me :Welcome", ""},
      {":other!x@y.example PRIVMSG me :ciao", ""},
      {":s 001 me :Welcome to the Internet Relay Network me!~u@a.example", "~u@a.example"},
      {":me!~u@b.example JOIN :#x", "~u@b.example"},
      {":s 396 me c.example :is now your displayed host", "~u@c.example"},
      {":ME!~u@d.example MODE me :+i", "~u@d.example"},
      {":meno!~u@e.example PRIVMSG #x :non sono io", "~u@d.example"},
      {":s 001 me :Welcome to the Internet Relay Network other!~o@f.example", "~u@d.example"},
  };
  for (const auto& [line, address] : cases) {
    Recv(line);
    EXPECT_EQ(link.OwnUserHost(), address) << line;
  }
}

// What the user types, in every way a text goes to people: no line the
// others get is over 512 bytes with the address the server puts in front
// (learnt from the server), and the text arrives whole, in order.
TEST_F(LongLinesTest, LongMessagesGoInSeveralLinesThatFit) {
  TChannelForm* channel = JoinChannel("#c");
  ASSERT_NE(channel, nullptr);
  Recv(":s 001 me :Welcome to the Internet Relay Network me!~user@host.example");
  const std::string address = "me!~user@host.example";
  const std::string text = LongItalianText();
  struct Case {
    const char* target;
    std::string typed;
    const char* head;
    const char* tail;
  };
  const Case cases[] = {
      {"#c", "/say #c " + text, "PRIVMSG #c :", ""},
      {"#c", "/say :" + text, "PRIVMSG #c :", ""},
      {"#c", "/me " + text, "PRIVMSG #c :\x01" "ACTION ", "\x01"},
      {"", "/msg bob " + text, "PRIVMSG bob :", ""},
      {"bob", "/query bob " + text, "PRIVMSG bob :", ""},
      {"", "/notice bob " + text, "NOTICE bob :", ""},
      {"", "/ctcp bob ACTION " + text, "PRIVMSG bob :\x01" "ACTION ", "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 20));
    const std::vector<std::string> lines = LinesOf(c.target, c.typed);
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& line : lines) EXPECT_LE(Relayed(line, address), 512u) << line;
    // Filled up to the real address, not to the longest one.
    EXPECT_GE(Relayed(lines[0], address), 512u - 16) << lines[0];
    EXPECT_EQ(Rejoined(lines, c.head, c.tail), text);
  }
}

// The user's own lines are shown as sent: one line of the window per part.
TEST_F(LongLinesTest, EachPartIsShownAsItsOwnLine) {
  TChannelForm* channel = JoinChannel("#c");
  ASSERT_NE(channel, nullptr);
  const int before = channel->View().Count();
  const std::vector<std::string> lines = LinesOf("#c", "/say #c " + LongItalianText());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(channel->View().Count() - before, static_cast<int>(lines.size()));
  // Line 0 is the newest: the last part sent.
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const std::string& sent = lines[static_cast<std::size_t>(i)];
    EXPECT_NE(channel->View().Line(n - 1 - i).Text().find(sent.substr(sent.find(" :") + 2)), std::string::npos) << i;
  }
}

// Before the server has said the user's address, the longest one is
// assumed: "~" and the ident, and a host of 63 bytes.
TEST_F(LongLinesTest, AnUnknownAddressCountsAsTheLongest) {
  ASSERT_EQ(link.OwnUserHost(), "");
  const std::string longest = "me!~user@" + std::string(63, 'h');
  const std::vector<std::string> lines = LinesOf("", "/msg bob " + LongItalianText());
  ASSERT_GE(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_LE(Relayed(line, longest), 512u) << line;
  EXPECT_GE(Relayed(lines[0], longest), 512u - 16);
}

// A network in Windows-1252 takes one byte for "è": the lines are counted
// as they go on the wire, so fewer of them carry the same text.
TEST_F(LongLinesTest, BytesAreCountedInTheNetworksEncoding) {
  Recv(":me!~user@host.example JOIN :#c");
  const std::string address = "me!~user@host.example";
  std::string text;
  while (text.size() < 1500) text += "èèè ààà ";
  text += "fine";
  const std::vector<std::string> utf8Lines = LinesOf("", "/msg bob " + text);
  link.SetCharset(TWireCharset::Windows1252);
  const std::vector<std::string> cp1252Lines = LinesOf("", "/msg bob " + text);
  for (const std::string& line : cp1252Lines) EXPECT_LE(Relayed(line, address), 512u) << line;
  EXPECT_GE(Relayed(cp1252Lines[0], address), 512u - 8);
  EXPECT_LT(cp1252Lines.size(), utf8Lines.size());
  std::vector<std::string> read;
  for (const std::string& line : cp1252Lines) read.push_back(utf8::FromCp1252(line));
  EXPECT_EQ(Rejoined(read, "PRIVMSG bob :", ""), text);
}

// Typed in the server window, a long message is cut the same way; any other
// line too long for the server loses its end, never the connection.
TEST_F(LongLinesTest, ServerWindowLinesAndOtherCommandsStayWithinTheLimit) {
  link.ServerWindow().SetActive(true);
  const std::size_t mark = SentMark();
  link.ServerWindow().ConfirmInput("msg bob " + LongItalianText());
  const std::vector<std::string> lines = SentSince(mark);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(Rejoined(lines, "PRIVMSG bob :", ""), LongItalianText());

  const std::vector<std::string> topic = LinesOf("#c", "/topic #c " + LongItalianText());
  ASSERT_EQ(topic.size(), 1u);
  EXPECT_LE(topic[0].size(), 510u);
  EXPECT_TRUE(utf8::IsValid(topic[0]));
  EXPECT_EQ(topic[0].rfind("TOPIC #c :parola0 perché", 0), 0u);
  EXPECT_TRUE(ServerShows("*** Riga troppo lunga per il server (oltre 512 byte): inviata solo la prima parte"));
  EXPECT_TRUE(link.Connected());
}
