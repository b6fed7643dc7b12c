// What may reach Qt's rich text from a page off the network: ordinary pages
// pass as they are, deep, crowded or huge ones are flattened to their text.
#include "web/rich_text_guard.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A passed page comes back unchanged in html; a flattened one has empty html, a reason containing
// the expected words and text no longer than maxBytes.
TEST(RichTextGuard, OrdinaryPagesPassAndHostileOnesAreFlattenedWithTheReason) {
  struct Case {
    const char* name;
    std::string page;
    bool rich;
    const char* why;  // part of the reason when flattened
  };
  // The bounds sit in pairs: three nested tables pass and four do not, sixteen nested divs pass
  // and seventeen do not, and nine tables side by side are too many. 300 unclosed cells and
  // paragraphs pass, so those add no depth, and 500 closed groups of three divs pass, so depth
  // counts only open elements.
  const Case cases[] = {
      {"a usual banner", "<html><body><table><tr><td><b>Offerta</b></td><td><a href=x>vai</a></td></tr>"
                         "<tr><td>due</td></tr></table><p>uno<p>due<ul><li>a<li>b</ul></body></html>",
       true, ""},
      {"many unclosed paragraphs and cells", "<table><tr>" + Repeat("<td>x", 300) + "</table>" + Repeat("<p>riga", 300),
       true, ""},
      {"3000 nested tables, never closed", Repeat("<table><tr><td>", 3000), false, "tabelle"},
      {"4 tables inside one another", Repeat("<table><tr><td>", 4) + "x", false, "tabelle"},
      {"9 tables", Repeat("<table><tr><td>x</td></tr></table>", 9), false, "troppe tabelle (oltre 8)"},
      {"3 tables inside one another", Repeat("<table><tr><td>", 3) + "x" + Repeat("</td></tr></table>", 3), true, ""},
      {"17 nested divs", Repeat("<div>", 17) + "x", false, "livelli"},
      {"16 nested divs", Repeat("<div>", 16) + "x" + Repeat("</div>", 16), true, ""},
      {"nesting in closed siblings", Repeat("<div><div><div></div></div></div>", 500), true, ""},
      {"too many elements", Repeat("<b>x</b>", 5000), false, "elementi"},
      {"too many bytes", std::string(200 * 1024, 'a'), false, "grande"},
      {"a '>' inside an attribute", "<a title=\"<div><div>\">x</a>" + Repeat("<i>", 10), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TGuardedPage g = GuardRichText(c.page);
    EXPECT_EQ(g.rich, c.rich) << g.why;
    if (c.rich) {
      EXPECT_EQ(g.html, c.page);
      continue;
    }
    EXPECT_TRUE(g.html.empty());
    EXPECT_NE(g.why.find(c.why), std::string::npos) << g.why;
    EXPECT_LE(g.text.size(), TRichTextLimits{}.maxBytes);
  }
}

TEST(RichTextGuard, TheTextOfAPageKeepsWordsAndDropsMarkupScriptsAndStyles) {
  const std::string page =
      "<html><head><style>b{color:red}</style><script>alert('no')</script></head>"
      "<body><h1>Titolo</h1><p>caff&egrave; &amp; t&#232; &#x263A; <b>forte</b><br>riga&nbsp;due"
      "<!-- commento <b> --><img src=\"file:///etc/passwd\"> 3 &lt; 4</body></html>";
  // Style, script and comment text go; headings, paragraphs and br break lines; &amp;, &#232; and
  // &#x263A; become UTF-8 and &nbsp; a space, while &egrave; is left as written.
  EXPECT_EQ(PageText(page, 1000), "Titolo\ncaff&egrave; & t\xC3\xA8 \xE2\x98\xBA forte\nriga due 3 < 4");
  // Cut at a whole character, and never invalid UTF-8 whatever came.
  EXPECT_EQ(PageText("<p>\xC3\xA8\xC3\xA8\xC3\xA8</p>", 5), "\xC3\xA8\xC3\xA8");
  // A lone 0xE8 byte, not valid UTF-8, comes out as è, and code points 0, past 0x10FFFF or
  // surrogates are dropped.
  EXPECT_EQ(PageText("caff\xE8", 100), "caff\xC3\xA8");
  EXPECT_EQ(PageText("&#0;&#x110000;&#xD800;ok", 100), "ok");
}

}  // namespace
