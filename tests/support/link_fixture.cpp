/*
 * Drives a link registered with a scripted FakeIrcServer: Recv posts server lines into the link,
 * and the other helpers read what the server received. Sync sends a numbered PING marker through
 * the link and waits up to 3000 ms for it among the lines that arrive after the call; SentNow,
 * SentSince and SentMark rely on its position to know every earlier line has arrived. SetUp clears
 * the shared recorders and idle queue before registering, and TearDown destroys the link before
 * clearing the queue and fake clock.
 */
#include "support/link_fixture.h"

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/state/target_list.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/view_text.h"

void LinkFixture::SetUp() {
  RecordedUIServices().Reset();
  RecordedDccDesk().Reset();
  IdleCommands().Clear();
  // The scripted server says nothing unless told, while tests move the fake
  // clock on by minutes: the watch over a silent line would close the link
  // in the middle of them. It is tested on its own.
  GlobalData().Write(settings::PingTimeout, 0);
  link.SetListener(&attention);
  ASSERT_TRUE(RegisterLink(link, server));
}

void LinkFixture::TearDown() {
  // `link` refers into `owned` and must not be used after this.
  owned.reset();
  IdleCommands().Clear();
  platform::ClearFakeClock();
}

void LinkFixture::Recv(const std::string& line) { link.Post(std::make_unique<TIRCEvent>(line, false)); }

bool LinkFixture::SentNow(const std::string& text, std::size_t first) {
  const int marker = Sync();
  // Sync has already recorded the test failure.
  if (marker < 0) return true;  // unknown: never let an absence check pass
  const std::vector<std::string>& lines = server.Lines();
  for (std::size_t i = first; i < static_cast<std::size_t>(marker); ++i)
    if (lines[i].find(text) != std::string::npos) return true;
  return false;
}

int LinkFixture::Sync() {
  // Incremented first, so each marker is unique ("PING :sync-1", then "PING :sync-2") and an
  // earlier one cannot match.
  const std::string marker = "PING :sync-" + std::to_string(++syncs_);
  // Only lines arriving after this count are searched.
  const std::size_t from = server.Lines().size();
  int at = -1;
  if (link.SendLine(marker)) at = server.WaitForLineAt(marker, from, 3000);
  // A line that merely contains the marker is not enough; the found line must be the marker
  // itself.
  if (at < 0 || server.Lines()[static_cast<std::size_t>(at)] != marker) {
    ADD_FAILURE() << "the link's marker \"" << marker << "\" never reached the server";
    return -1;
  }
  return at;
}

std::vector<std::string> LinkFixture::SentSince(std::size_t mark) {
  // After a failed Sync `end` is -1, so no lines are taken and the answer is empty.
  const int end = Sync();
  std::vector<std::string> lines;
  for (int i = static_cast<int>(mark); i < end; ++i) {
    const std::string& line = server.Lines()[static_cast<std::size_t>(i)];
    // A prefix test that drops the markers of earlier Syncs lying in the range.
    if (line.rfind("PING :sync-", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<TShownLine> LinkFixture::RecvShown(const std::string& line) {
  // The watch starts before the line is posted, so it takes only what this line stores.
  TLineWatch watch(link);
  Recv(line);
  return watch.Take();
}

TChannelForm* LinkFixture::Channel(const std::string& name) {
  TIRCCommChanUser* t = link.Targets().Find(name);
  // Null when the link has no target of that name.
  return t ? AsChannelForm(t->Window()) : nullptr;
}

// Every conversation window the engine makes is a channel or a query window.
TChatForm* LinkFixture::Window(const std::string& name) {
  return static_cast<TChatForm*>(link.Targets().TargetWindow(name));
}

bool LinkFixture::Shows(TIRCView& view, const std::string& text) { return ViewShows(view, text); }

bool LinkFixture::ServerShows(const std::string& text) { return Shows(link.ServerWindow().View(), text); }

std::string LinkFixture::Names(TChannelForm& window) {
  std::string names;
  const TIRCUserList& list = window.UserList();
  // Names are joined by single spaces with none before the first.
  for (int i = 0; i < list.Count(); ++i) names += (i ? " " : "") + TIRCUserList::DisplayText(list.Item(i));
  return names;
}

TChannelForm* LinkFixture::JoinChannel(const std::string& channel, bool op) {
  // The command goes out first, then the server's answer is played: the JOIN echo, a 353 NAMES
  // reply with "@" when op, and the 366 end.
  ExecuteCommand(link, "", "/JOIN " + channel);
  Recv(":me!user@127.0.0.1 JOIN :" + channel);
  Recv(":127.0.0.1 353 me = " + channel + " :" + (op ? "@" : "") + "me");
  Recv(":127.0.0.1 366 me " + channel + " :End of NAMES list.");
  return Channel(channel);
}
