// Typed lines into the command interpreter (ExecuteCommand), on a link
// registered on a scripted server, with a channel window (a few members, the
// user an operator) and a query window open, inside a main window that holds
// the link and a second one that never connects (for ASERVER and QUIT).
//
// An input is one selector byte and then the lines, cut at LF:
//   bits 0-1  the current target: none, the channel, the query's nick, or
//             the first line itself (arbitrary bytes)
//   bits 2-3  the time that passes after each line: none, 1 s, 61 s, a day
//   bits 4,7  the active window: none, the channel (4), the query (7), the
//             server window (both)
//   bit 5     lines go through the target window's typed-text handler when
//             the target has a window (as the user types them there)
//   bit 6     a line without a leading "/" gets one, so that most lines run
//             a row of the table; clear, lines go as they are
// ASCII letters set bit 6, so a readable seed starts with a letter: "A" is
// the channel with no time passing, "E" the same with a second per line.
//
// The clock is fake: the link's timer groups are ticked by hand after each
// line and a few times at the end, so timed bans and timed playbacks fire
// within the input that started them. Played files come from a temporary
// Murmel home ("~/" points there too).
//
// As in server_bytes_fuzz, the link is registered anew every kInputsPerLink
// inputs, and whenever an input ended the connection or closed the link.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "irc/commands/command_interpreter.h"
#include "irc/commands/text_playback.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/irc_form_base.h"
#include "irc/windows/main_form.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"

namespace {

constexpr int kInputsPerLink = 50;
constexpr const char* kChannel = "#murmel";
constexpr const char* kQuery = "anna";
constexpr int kIdleMs = 2000;
// Ticks after the last line: enough for the short files of the home folder
// to play to their end at one line per tick.
constexpr int kTrailingTicks = 6;
constexpr std::int64_t kSteps[] = {0, 1000, 61000, 24LL * 3600 * 1000};

struct Session {
  FakeIrcServer server;
  // After the server: the links go before the socket they talk to.
  TMainForm main;
  TIRCServerLink* link = nullptr;
  std::weak_ptr<int> alive;
  std::size_t linesSeen = 0;
  int syncs = 0;
  int inputs = 0;

  // The main window's requests (/cascade, /tile, /exit) reach the
  // behaviour-only desktop, which leaves them without effect.
  Session() {
    link = &main.AddLink(std::make_unique<TIRCServerLink>());
    alive = link->AliveToken();
    main.AddLink(std::make_unique<TIRCServerLink>());  // never connected
  }

  bool Register() { return RegisterLink(*link, server); }

  // The link is still in the main window and connected.
  bool Usable() const {
    if (alive.expired()) return false;
    for (const auto& l : main.Links())
      if (l.get() == link) return link->Connected();
    return false;
  }

  void OpenWindows() {
    const std::string me = link->CurrentNick();
    if (!link->Targets().TargetWindow(kChannel)) {
      ExecuteCommand(*link, "", std::string("/JOIN ") + kChannel);
      link->ReceiveBytes(":" + me + "!user@127.0.0.1 JOIN :" + kChannel + "\r\n:127.0.0.1 353 " + me + " = " +
                         kChannel + " :@" + me + " +bob carl @dora\r\n:127.0.0.1 366 " + me + " " + kChannel +
                         " :End of NAMES list.\r\n");
    }
    if (!link->Targets().TargetWindow(kQuery)) link->Targets().ShowInTarget(kQuery, 1, "ciao");
    platform::RunLoopUntilIdle(kIdleMs);
  }

  TIRCFormBase* Form(const std::string& name) const {
    return dynamic_cast<TIRCFormBase*>(link->Targets().TargetWindow(name));
  }

  void Activate(int choice) {
    TIRCFormBase* form = nullptr;
    if (choice == 1) form = Form(kChannel);
    else if (choice == 2) form = Form(kQuery);
    else if (choice == 3) form = &link->ServerWindow();
    if (form) form->SetActive(true);
    else if (TIRCFormBase* active = ActiveIRCForm()) active->SetActive(false);
  }

  // Time passes, and every timer group of the main window's links gets its
  // tick; a timer's callback may close a link, which is freed only at the
  // next turn of the loop.
  void Tick(std::int64_t step) {
    platform::AdvanceFakeClock(step);
    std::vector<std::pair<TIRCServerLink*, std::weak_ptr<int>>> links;
    for (const auto& l : main.Links()) links.emplace_back(l.get(), l->AliveToken());
    for (auto& [l, token] : links)
      if (!token.expired()) l->Timers().Tick(platform::TickMs());
    Settle();
  }

  void Settle() {
    platform::RunLoopUntilIdle(kIdleMs);
    main.IdleTurn();
  }

  // What must hold whatever was typed. A marker line first, when the link
  // can still write: TCP keeps the order, so once the server has it, it has
  // everything the input made the link write.
  void Check() {
    if (Usable() && link->SendLine("PING :sync-" + std::to_string(++syncs)))
      FUZZ_CHECK(server.WaitForLineAt("PING :sync-" + std::to_string(syncs), linesSeen) >= 0);
    const std::vector<std::string>& lines = server.Lines();
    for (; linesSeen < lines.size(); ++linesSeen)
      FUZZ_CHECK(lines[linesSeen].find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    for (const auto& l : main.Links())
      FUZZ_CHECK(l->Limits().RunningPlaybacks() >= 0 && l->Limits().RunningPlaybacks() <= kMaxPlaybacksPerLink);
  }
};

Session*& Current() {
  static Session* session = nullptr;
  return session;
}

void Replace(Session*& session) {
  delete session;
  session = nullptr;
  // Links closed by a QUIT are freed at the next turn of the loop, their
  // sockets' notifiers and timers after that.
  platform::RunLoopUntilIdle(kIdleMs);
  ReleaseDeferredDeletes();
  IdleCommands().Clear();
  session = new Session;
  if (!session->Register()) {
    std::fprintf(stderr, "command_fuzz: the link did not register on the loopback server\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnsureQtApp();
  static TempHome home;
  ::setenv("HOME", home.Path().c_str(), 1);
  // "#" alone is the current target: the file plays itself to the same place.
  home.WriteFile("a.txt", "ciao a tutti\n/me x\n/play # -c a.txt 0\nultima riga\n");
  home.WriteFile("b.txt", "uno\r\ndue\r\n/ban -u5 #murmel carl\r\ntre");
  home.WriteFile("q.txt", "/me va\n/quit ciao\n/me dopo\n/play # q.txt 1\n");
  home.WriteFile("w.txt", "/awin /achan ciao\n/aserver /names\n");
  // Plays itself three times per run: nesting multiplies.
  home.WriteFile("s.txt", "/play # -c s.txt 0\n/play # -c s.txt 0\n/play # -c s.txt 0\n/me s\n");
  platform::SetFakeClock(1'700'000'000, 1000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  Session*& session = Current();
  if (!session || session->inputs >= kInputsPerLink || !session->Usable()) Replace(session);
  ++session->inputs;
  RecordedUIServices().Reset();
  session->OpenWindows();
  session->Activate(((selector >> 4) & 1) | ((selector >> 6) & 2));

  std::string target;
  switch (selector & 3) {
    case 1: target = kChannel; break;
    case 2: target = kQuery; break;
    case 3: {
      const std::size_t end = rest.find('\n');
      target = std::string(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      break;
    }
    default: break;
  }
  const std::int64_t step = kSteps[(selector >> 2) & 3];
  const bool throughWindow = selector & 0x20;
  const bool addSlash = selector & 0x40;

  while (!rest.empty() && session->Usable()) {
    const std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (addSlash && (line.empty() || line[0] != '/')) line.insert(0, "/");
    TIRCServerLink& link = *session->link;
    TConversationWindow* window = throughWindow ? link.Targets().TargetWindow(target) : nullptr;
    if (window) window->SendText(line);
    else ExecuteCommand(link, target, line);
    session->Settle();
    session->Tick(step);
  }
  for (int i = 0; i < kTrailingTicks; ++i) session->Tick(step);
  session->Check();
  ReleaseDeferredDeletes();
  return 0;
}
