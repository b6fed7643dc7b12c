/*
 * Tests for TMaskEdit, which builds a nick!user@host mask from three parts and splits an existing
 * mask back into them; each table of cases runs in a loop and a failure prints the inputs.
 */
#include "dialogs/mask_edit.h"

#include <gtest/gtest.h>

TEST(MaskEdit, PartsAreTrimmedAndEmptyOnesStandForAnybody) {
  struct Case {
    const char* nick;
    const char* user;
    const char* host;
    const char* result;
  };
  // Blanks around a part are dropped (" bob " gives "bob"), and a part that is empty or all blank
  // becomes "*", so "", "  ", "" gives "*!*@*"; blanks inside a part, as in "a b", stay.
  const Case cases[] = {
      {"*", "*", "*", "*!*@*"},
      {" bob ", "~b", "host.example.org", "bob!~b@host.example.org"},
      {"", "  ", "", "*!*@*"},
      {"a b", "u", "*.it", "a b!u@*.it"},
  };
  for (const Case& c : cases) {
    TMaskEdit edit;
    edit.nick = c.nick;
    edit.user = c.user;
    edit.host = c.host;
    EXPECT_EQ(edit.Result(), c.result) << c.nick << "|" << c.user << "|" << c.host;
  }
}

TEST(MaskEdit, AnExistingMaskIsSplitAtItsSeparators) {
  struct Case {
    const char* mask;
    const char* nick;
    const char* user;
    const char* host;
  };
  const Case cases[] = {
      {"bob!~b@h.org", "bob", "~b", "h.org"},
      {"bob", "bob", "", ""},
      {"bob@h.org", "bob", "", "h.org"},
      {"!u@", "", "u", ""},
      {"a!b!c@d@e", "a", "b!c", "d@e"},
  };
  for (const Case& c : cases) {
    const TMaskEdit edit = TMaskEdit::FromMask(c.mask);
    EXPECT_EQ(edit.nick, c.nick) << c.mask;
    EXPECT_EQ(edit.user, c.user) << c.mask;
    EXPECT_EQ(edit.host, c.host) << c.mask;
  }
}
