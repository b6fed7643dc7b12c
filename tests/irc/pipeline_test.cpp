/*
 * Checks how the link's event pipeline rewrites incoming lines before handing them on: a MODE is
 * split into one event per change (OP, VOICE, BAN, CKEY, CLIMIT and the like), a CTCP in a PRIVMSG
 * or NOTICE becomes CTCP or CTCPREPLY, and a user mode becomes UMODE. The fixture's handler
 * records what is handed on, so it must be set before Recv feeds the raw line. Other tests cover
 * the history's bound, the numbering of synthetic events after their source and which events are
 * marked derived.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "irc/protocol/irc_events.h"
#include "support/link_fixture.h"

// The pipeline's translation, seen through the events it hands on.
class PipelineTest : public LinkFixture {
 protected:
  // Each call installs a fresh handler over the last one, so the result holds only what this one
  // line produced.
  std::vector<std::string> Dispatched(const std::string& line) {
    std::vector<std::string> seen;
    link.Events().handler = [&](TIRCEvent& e) { seen.push_back(e.Line()); };
    Recv(line);
    return seen;
  }
};

struct TranslationCase {
  const char* line;
  std::vector<std::string> dispatched;
};

TEST_F(PipelineTest, ModeAndCtcpTranslation) {
  // Signs carry over until the next one: in "+ov-b ann bob x!*@*" o takes ann, v takes bob, then
  // '-' turns b into UNBAN of x!*@*. A flag such as i takes no argument and goes out as CMODE; two
  // changes of the same kind, as in "+vv a b", become one VOICE with both nicks.
  const TranslationCase cases[] = {
      {":op!u@h MODE #x +ov-b ann bob x!*@*", {":op!u@h OP #x ann", ":op!u@h VOICE #x bob", ":op!u@h UNBAN #x x!*@*"}},
      {":op!u@h MODE #x +io ann", {":op!u@h CMODE #x +i", ":op!u@h OP #x ann"}},
      {":op!u@h MODE #x +l 10", {":op!u@h CLIMIT #x 10"}},
      {":op!u@h MODE #x -l", {":op!u@h CUNLIMIT #x"}},
      {":op!u@h MODE #x +qo ann", {":op!u@h OP #x ann"}},  // q takes no argument
      {":op!u@h MODE #x +k-k pw pw", {":op!u@h CKEY #x pw", ":op!u@h CUNKEY #x pw"}},
      {":op!u@h MODE &x +nt-m", {":op!u@h CMODE &x +nt-m"}},
      {":op!u@h MODE !ABCDEx +beI a!*@* b!*@* c!*@*",
       {":op!u@h BAN !ABCDEx a!*@*", ":op!u@h EXCEPTBAN !ABCDEx b!*@*", ":op!u@h PERMINVITE !ABCDEx c!*@*"}},
      {":op!u@h MODE #x +vv a b", {":op!u@h VOICE #x a b"}},
      {":op!u@h MODE #x +q", {":op!u@h MODE #x +q"}},  // nothing to translate: the MODE itself goes on
      {":me MODE me :+i", {":me UMODE me :+i"}},
      {":bob!u@h PRIVMSG #x :\x01" "ACTION waves\x01", {":bob!u@h CTCP #x ACTION waves"}},
      {":bob!u@h NOTICE me :\x01" "VERSION x 1\x01", {":bob!u@h CTCPREPLY me VERSION x 1"}},
      {":bob!u@h PRIVMSG #x :\x01", {":bob!u@h PRIVMSG #x :\x01"}},
      {":bob!u@h PRIVMSG #x :hi", {":bob!u@h PRIVMSG #x :hi"}},
  };
  // The raw line is streamed with a failure so the failing row is named.
  for (const TranslationCase& c : cases) EXPECT_EQ(Dispatched(c.line), c.dispatched) << c.line;
}

TEST_F(PipelineTest, HistoryKeepsTheLast2000Events) {
  link.Events().handler = nullptr;
  const std::int64_t before = link.Events().LastSequence();
  // 2001 notices into a history bounded at 2000: the one numbered "0" drops out, and each line
  // takes one sequence number, so the last is before + 2001.
  for (int i = 0; i < 2001; ++i) Recv(":s NOTICE me :" + std::to_string(i));
  const auto& history = link.Events().History();
  EXPECT_EQ(history.size(), 2000u);
  EXPECT_EQ(history.front()->Line(), ":s NOTICE me :1");  // the first one was freed
  EXPECT_EQ(history.back()->Sequence(), before + 2001);
  EXPECT_EQ(history.back()->Pipeline(), &link.Events());
}

TEST_F(PipelineTest, SyntheticEventsAreNumberedAfterTheirSource) {
  link.Events().handler = nullptr;
  Recv(":op!u@h MODE #x +o ann");
  const auto& history = link.Events().History();
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[history.size() - 2]->Line(), ":op!u@h MODE #x +o ann");
  EXPECT_EQ(history.back()->Line(), ":op!u@h OP #x ann");
  // The source MODE is stored first, and its translation gets the very next sequence number.
  EXPECT_EQ(history.back()->Sequence(), history[history.size() - 2]->Sequence() + 1);
}

// Only what the pipeline makes of a MODE or a CTCP message is derived, the
// user's own echoes included; a line that arrives with one of its words is not.
TEST_F(PipelineTest, OnlyTheTranslationsAreDerived) {
  struct Case {
    const char* line;
    bool selfGenerated;
    std::vector<bool> derived;  // of each event handed on
  };
  const Case cases[] = {
      {":op!u@h MODE #x +o-v ann bob", false, {true, true}},
      {":me MODE me :+i", false, {true}},
      {":bob!u@h PRIVMSG me :\x01VERSION\x01", false, {true}},
      {":bob!u@h NOTICE me :\x01VERSION x\x01", false, {true}},
      {":me!u@h PRIVMSG #x :\x01" "ACTION saluta\x01", true, {true}},
      {":op!u@h MODE #x +q", false, {false}},
      {":bob!u@h PRIVMSG #x :ciao", false, {false}},
      {":x OP #x bob", false, {false}},
      {":x CTCP me VERSION", false, {false}},
      {":x UMODE me +i", false, {false}},
      {":me OP #x bob", true, {false}},
  };
  for (const Case& c : cases) {
    std::vector<bool> derived;
    link.Events().handler = [&](TIRCEvent& e) { derived.push_back(e.Derived()); };
    // Post skips the socket and builds the event directly, so the second argument sets whether it
    // counts as the user's own echo.
    link.Events().Post(std::make_unique<TIRCEvent>(c.line, c.selfGenerated));
    EXPECT_EQ(derived, c.derived) << c.line;
  }
  // The source of a translation stays in the history as it arrived.
  link.Events().handler = nullptr;
  Recv(":op!u@h MODE #x +o ann");
  const auto& history = link.Events().History();
  // The MODE sits just before its OP translation in the history; only the translation is marked
  // derived.
  EXPECT_FALSE(history[history.size() - 2]->Derived());
  EXPECT_TRUE(history.back()->Derived());
}
