// "Proprietà del canale" against a real ngircd: a channel whose bans,
// exception and invitation were set through real MODE lines is shown as the
// server lists it, and the masks the dialog adds and removes come back from
// the server into its lists.
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/chan_opts.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"

namespace {

std::string Masks(const TChanOpts& d, TMaskList list) {
  std::string masks;
  for (const TMaskEntry& e : d.Entries(list)) masks += (masks.empty() ? "" : " ") + e.mask;
  return masks;
}

bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

}  // namespace

TEST(ChanOptsLive, ShowsTheServersListsAndFollowsWhatItAddsAndRemoves) {
  EnsureQtApp();
  RecordedUIServices().Reset();
  IdleCommands().Clear();
  TempHome home;
  NgircdServer server;
  ASSERT_TRUE(server.Start());

  RawClient alfa;
  ASSERT_TRUE(alfa.Connect(server.Port()) && alfa.Register("Alfa"));
  alfa.Send("JOIN #opzioni");
  ASSERT_FALSE(alfa.WaitFor(" JOIN ").empty());
  // The server throttles a burst: every step waits for its echo.
  const char* setup[][2] = {{"TOPIC #opzioni :Si parla di opzioni", "Si parla di opzioni"},
                            {"MODE #opzioni +b primo!*@*", "+b primo!*@*"},
                            {"MODE #opzioni +b *!*@spam.example", "+b *!*@spam.example"},
                            {"MODE #opzioni +e amico!*@*", "+e amico!*@*"},
                            {"MODE #opzioni +I ospite!*@*", "+I ospite!*@*"},
                            {"MODE #opzioni +nt", "+nt"}};
  for (const auto& [line, echo] : setup) {
    alfa.Send(line);
    ASSERT_FALSE(alfa.WaitFor(echo).empty()) << line;
  }

  auto link = std::make_unique<TIRCServerLink>();
  link->SetNetworkName("Prova");
  link->SetServerAddress("127.0.0.1");
  link->SetServerPort(server.Port());
  link->SetFirstNick("mario");
  link->SetSecondNick("mario_");
  link->SetUserName("murmel");
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  ExecuteCommand(*link, "", "/JOIN #opzioni");
  TChannelForm* window = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link->Targets().Find("#opzioni");
    window = t ? AsChannelForm(t->Window()) : nullptr;
    return window && window->UserList().Count() == 2;
  }));
  alfa.Send("MODE #opzioni +o mario");
  ASSERT_TRUE(WaitFor([&] { return window->State().HasOwnModes("o"); }));

  TChanOpts dialog;
  dialog.Open(*window);
  ASSERT_TRUE(WaitFor([&] {
    // ngircd lists the masks in an order of its own.
    return (Masks(dialog, TMaskList::Ban) == "primo!*@* *!*@spam.example" ||
            Masks(dialog, TMaskList::Ban) == "*!*@spam.example primo!*@*") &&
           Masks(dialog, TMaskList::Exception) == "amico!*@*" && Masks(dialog, TMaskList::Invite) == "ospite!*@*" &&
           dialog.WhoWhenEnabled();
  })) << Masks(dialog, TMaskList::Ban) << " | " << Masks(dialog, TMaskList::Exception) << " | "
      << Masks(dialog, TMaskList::Invite);
  EXPECT_TRUE(dialog.OpControlsEnabled());
  EXPECT_EQ(dialog.UserModeText(), "Sei un operatore di canale");
  EXPECT_EQ(dialog.Topic(), "Si parla di opzioni");
  EXPECT_EQ(dialog.WhoTopic().rfind("Alfa", 0), 0u) << dialog.WhoTopic();
  EXPECT_TRUE(dialog.Mode('n') && dialog.Mode('t'));
  // The server knows who set each mask and when.
  const int primo = dialog.Entries(TMaskList::Ban)[0].mask == "primo!*@*" ? 0 : 1;
  dialog.Select(TMaskList::Ban, primo);
  EXPECT_EQ(dialog.SetByText(TMaskList::Ban).rfind("Alfa", 0), 0u) << dialog.SetByText(TMaskList::Ban);
  EXPECT_NE(dialog.SetTimeText(TMaskList::Ban), "Non conosciuto");

  // "Aggiungi..." and "Elimina" go to the server, and the lists follow its echo.
  const std::size_t seen = Mark(alfa);
  dialog.AddMask(TMaskList::Ban, "nuovo!*@*");
  ASSERT_FALSE(alfa.WaitFor("MODE #opzioni +b nuovo!*@*", 10000, seen).empty());
  ASSERT_TRUE(WaitFor([&] { return dialog.Entries(TMaskList::Ban).size() == 3; })) << Masks(dialog, TMaskList::Ban);
  EXPECT_EQ(dialog.Entries(TMaskList::Ban)[2].mask, "nuovo!*@*");
  dialog.Select(TMaskList::Ban, primo);
  dialog.RemoveSelected(TMaskList::Ban);
  ASSERT_FALSE(alfa.WaitFor("MODE #opzioni -b primo!*@*", 10000, seen).empty());
  ASSERT_TRUE(WaitFor([&] { return Masks(dialog, TMaskList::Ban) == "*!*@spam.example nuovo!*@*"; }))
      << Masks(dialog, TMaskList::Ban);
  dialog.Select(TMaskList::Invite, 0);
  dialog.RemoveSelected(TMaskList::Invite);
  ASSERT_TRUE(WaitFor([&] { return dialog.Entries(TMaskList::Invite).empty(); }));
  EXPECT_EQ(Masks(dialog, TMaskList::Exception), "amico!*@*");

  // Hidden, the dialog leaves the link's replies to the windows again.
  dialog.Hide();
  EXPECT_EQ(link->Waiters().Count(), 0u);
  link.reset();
  IdleCommands().Clear();
}
