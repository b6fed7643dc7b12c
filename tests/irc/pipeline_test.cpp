#include <gtest/gtest.h>

#include <vector>

#include "irc/irc_events.h"
#include "support/link_fixture.h"

// The pipeline's translation, seen through the events it hands on.
class PipelineTest : public LinkFixture {
 protected:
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
  for (const TranslationCase& c : cases) EXPECT_EQ(Dispatched(c.line), c.dispatched) << c.line;
}

TEST_F(PipelineTest, HistoryKeepsTheLast2000Events) {
  link.Events().handler = nullptr;
  const std::int64_t before = link.Events().LastSequence();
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
  EXPECT_EQ(history.back()->Sequence(), history[history.size() - 2]->Sequence() + 1);
}
