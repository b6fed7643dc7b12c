// Arbitrary bytes from the server into a registered link, by the path a
// socket read takes (TIRCServerLink::ReceiveBytes), with a channel window,
// the channel's options dialog, a query window and a who-is dialog about
// the query's partner open. The windows are behaviour only; the event loop
// runs until idle after each input, so every event the bytes posted is
// handled with that input.
//
// The link is registered on a scripted server on a loopback port, once per
// kInputsPerLink inputs (and again whenever an input ended the connection),
// so that what one input leaves behind (users, bans, waiters, lines sent)
// stays bounded and a crash reproduces from a few inputs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/global_data.h"
#include "dialogs/chan_opts.h"
#include "dialogs/whois_form.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/irc_form_base.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"

namespace {

constexpr int kInputsPerLink = 100;
constexpr const char* kChannel = "#murmel";
constexpr const char* kQuery = "anna";
// Long enough for everything an input posts; a loop that never drains is
// cut here and shows up as slow inputs, not as a hang.
constexpr int kIdleMs = 2000;

struct Session {
  FakeIrcServer server;
  TIRCServerLink link;
  int inputs = 0;

  bool Register() { return RegisterLink(link, server); }

  // Opens the channel (with a few members) and the query when an input
  // closed them, under whatever nick the link has now.
  void OpenWindows() {
    const std::string me = link.CurrentNick();
    if (!link.Targets().TargetWindow(kChannel)) {
      ExecuteCommand(link, "", std::string("/JOIN ") + kChannel);
      link.ReceiveBytes(":" + me + "!user@127.0.0.1 JOIN :" + kChannel + "\r\n:127.0.0.1 353 " + me + " = " +
                        kChannel + " :@" + me + " +bob carl @dora\r\n:127.0.0.1 366 " + me + " " + kChannel +
                        " :End of NAMES list.\r\n");
    }
    if (!link.Targets().TargetWindow(kQuery)) link.Targets().ShowInTarget(kQuery, 1, "ciao");
    platform::RunLoopUntilIdle(kIdleMs);
  }
};

// Replaced by hand, and left standing when the process ends: destroyed
// among the static objects at exit, its windows' timers would reach for the
// engine's shared timer group after that group is gone.
Session*& Current() {
  static Session* session = nullptr;
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnsureQtApp();
  static TempHome home;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session*& session = Current();
  if (!session || session->inputs >= kInputsPerLink || !session->link.Connected()) {
    delete session;
    ReleaseDeferredDeletes();
    IdleCommands().Clear();
    session = new Session;
    if (!session->Register()) {
      std::fprintf(stderr, "server_bytes_fuzz: the link did not register on the loopback server\n");
      std::abort();
    }
  }
  ++session->inputs;
  RecordedUIServices().Reset();
  session->OpenWindows();
  // Dialogs per input, so that every input finds their waiters listening.
  TWhoIsForm whois;
  whois.ShowWhois(session->link, kQuery);
  TChanOpts options;
  if (auto* channel = dynamic_cast<TIRCFormBase*>(session->link.Targets().TargetWindow(kChannel))) options.Open(*channel);

  session->link.ReceiveBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  // A last line without its CR LF is ended here, so that each input is
  // handled whole and none reaches into the next.
  if (session->link.Connected()) session->link.ReceiveBytes("\r\n");
  platform::RunLoopUntilIdle(kIdleMs);
  return 0;
}
