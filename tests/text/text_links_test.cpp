/*
 * Runs FindTextLinks on the plain text a TIRCString leaves once colour and bold codes are removed.
 * A table of lines checks, for each link, the characters it covers, its kind and the target it
 * would open. A second test checks how LinkAtOffset maps a byte offset back to the link under it.
 */
#include "text/text_links.h"

#include <gtest/gtest.h>

#include "text/irc_string.h"

namespace {

struct Found {
  std::string text;
  TLinkKind kind;
  std::string target;
};

// The begin and end offsets index into PlainText(), so the span is cut from that same plain text;
// in the colour case the bytes of "\x03" "4,8" are gone before any offset counts.
std::vector<Found> LinksOf(std::string_view formatted) {
  // As the view sees a line: its codes taken out first.
  const TIRCString line(0, formatted);
  std::vector<Found> found;
  for (const TTextLink& link : FindTextLinks(line.PlainText()))
    found.push_back({line.PlainText().substr(link.begin, link.end - link.begin), link.kind, link.target});
  return found;
}

// Short aliases keep each case of the table on one line.
constexpr auto W = TLinkKind::Web;
constexpr auto C = TLinkKind::Channel;

TEST(TextLinks, FindsAddressesAndChannelsAsOtherClientsDo) {
  struct Case {
    const char* text;
    std::vector<Found> links;
  };
  // Expected links are listed in the order they appear in the line, and an empty list means
  // nothing may be found.
  const Case cases[] = {
      {"ciao a tutti", {}},
      {"", {}},
      {"guarda http://example.org/a?b=1&c=2#x qui",
       {{"http://example.org/a?b=1&c=2#x", W, "http://example.org/a?b=1&c=2#x"}}},
      {"HTTPS://Example.org", {{"HTTPS://Example.org", W, "HTTPS://Example.org"}}},
      {"ftp://ftp.debian.org/debian/", {{"ftp://ftp.debian.org/debian/", W, "ftp://ftp.debian.org/debian/"}}},
      {"www.comune.roma.it.", {{"www.comune.roma.it", W, "http://www.comune.roma.it"}}},
      // What a sentence puts after an address is not part of it.
      {"vedi http://a.it/b, poi http://c.it/d; ok? http://e.it!",
       {{"http://a.it/b", W, "http://a.it/b"}, {"http://c.it/d", W, "http://c.it/d"}, {"http://e.it", W, "http://e.it"}}},
      {"(vedi http://a.it/b)", {{"http://a.it/b", W, "http://a.it/b"}}},
      {"http://it.wikipedia.org/wiki/Roma_(citt%C3%A0).",
       {{"http://it.wikipedia.org/wiki/Roma_(citt%C3%A0)", W, "http://it.wikipedia.org/wiki/Roma_(citt%C3%A0)"}}},
      {"[http://a.it/x]", {{"http://a.it/x", W, "http://a.it/x"}}},
      {"\"http://a.it/q\"", {{"http://a.it/q", W, "http://a.it/q"}}},
      {"<http://a.it/q>", {{"http://a.it/q", W, "http://a.it/q"}}},
      {"http://[::1]:8080/", {{"http://[::1]:8080/", W, "http://[::1]:8080/"}}},
      // A colour or bold inside the address does not cut it.
      {"\x03" "4,8http://a.\x02it\x02/z\x0f fine", {{"http://a.it/z", W, "http://a.it/z"}}},
      // Other schemes, and a scheme with nothing after it, stay text.
      {"mailto:a@b.it file:///etc/passwd javascript:alert(1) irc://x", {}},
      {"http:// e www. soli", {}},
      {"nowww.a.it xhttp://a.it", {}},
      {"entra su #murmel, o su #roma.", {{"#murmel", C, "#murmel"}, {"#roma", C, "#roma"}}},
      {"(#canale) e #città!", {{"#canale", C, "#canale"}, {"#città", C, "#città"}}},
      {"il punto #3 e ## e # e a#b", {}},
      {"\x02#grassetto\x02 finito", {{"#grassetto", C, "#grassetto"}}},
  };
  for (const Case& c : cases) {
    const std::vector<Found> found = LinksOf(c.text);
    // The size is asserted before indexing, so a wrong count stops here rather than reading past
    // the expected list; the streamed text names the failing line.
    ASSERT_EQ(found.size(), c.links.size()) << c.text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].text, c.links[i].text) << c.text;
      EXPECT_EQ(found[i].kind, c.links[i].kind) << c.text;
      EXPECT_EQ(found[i].target, c.links[i].target) << c.text;
    }
  }
}

TEST(TextLinks, OffsetsNameTheLinkUnderACharacter) {
  const std::string text = "a http://b.it c";
  const auto links = FindTextLinks(text);
  EXPECT_EQ(LinkAtOffset(links, 1), nullptr);
  ASSERT_NE(LinkAtOffset(links, 2), nullptr);
  ASSERT_NE(LinkAtOffset(links, 12), nullptr);
  EXPECT_EQ(LinkAtOffset(links, 12)->target, "http://b.it");
  EXPECT_EQ(LinkAtOffset(links, 13), nullptr);
}

}  // namespace
